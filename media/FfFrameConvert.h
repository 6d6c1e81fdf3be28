#pragma once

// Frame-level conversions: pixel format and size (libswscale), audio
// resampling (libswresample), the size rules they use, and generated frames
// (silence, one colour).
//
// Frames belong to the caller. An operation that produces a frame replaces
// the content of the caller's destination frame only on success; the
// allocating forms return a new frame or null. Converted frames keep the
// source's presentation time stamp, packet decoding time stamp and packet
// duration. Results follow FfCommon.h.

#include <string>

#include "media/FfOwners.h"

// Video frames: a missing frame gives -22, a frame that holds audio
// AVERROR_INVALIDDATA.
int FfConvertPixelFormat(const AVFrame* source, AVFrame* destination, AVPixelFormat pixelFormat);
int FfScaleFrame(const AVFrame* source, AVFrame* destination, int width, int height);
// Scales to the largest even size that fits the box, keeping the aspect.
int FfScaleFrameToFit(const AVFrame* source, AVFrame* destination, int boxWidth, int boxHeight);

// Resamples all of `source` to the given layout. The destination holds the
// source's whole length at the new rate, rounded up to a whole sample, however
// short the source. Result: that count, or a negative code.
int FfResampleAudioFrame(const AVFrame* source, AVFrame* destination, int channels, int sampleRate,
                         AVSampleFormat sampleFormat);

// Size rules. Every side is rounded down to an even number of pixels; a null
// address skips that side; sizes or divisors that are not positive give 0.
void FfFitInside(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int* width, int* height);
void FfFitLongSide(int sourceWidth, int sourceHeight, int length, int* width, int* height);
void FfDivideSize(int width, int height, int divisor, int* dividedWidth, int* dividedHeight);
// The height for `width` at `ratio` (height over width); with `evenWidth`
// the width is first made even and stored there.
void FfEvenSizeForRatio(int width, AVRational ratio, int* height, int* evenWidth);

// Silence of `samples` samples in the given layout.
int FfFillSilence(AVFrame* destination, int channels, int sampleRate, AVSampleFormat sampleFormat, int samples);
FfFramePtr FfMakeSilentFrame(int channels, int sampleRate, AVSampleFormat sampleFormat, int samples);

// A picture of one colour (an FFmpeg colour text, "white" when empty).
int FfFillColorFrame(AVFrame* destination, int width, int height, AVPixelFormat pixelFormat, const std::string& colour);
FfFramePtr FfMakeColorFrame(int width, int height, AVPixelFormat pixelFormat, const std::string& colour);
// The generator description FfFillColorFrame runs.
std::string FfColorDescription(int width, int height, AVPixelFormat pixelFormat, const std::string& colour);

// -22 or AVERROR_INVALIDDATA as described above, 0 for a usable video frame.
int FfCheckVideoFrames(const AVFrame* source, const AVFrame* destination);
