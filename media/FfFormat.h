#pragma once

// Containers, streams and packets: opening and reading an input, creating
// and writing an output, adding streams with their encoders, time stamps and
// the codec chosen for an output name.
//
// Paths are narrow UTF-8 local paths. They are opened as files only: every
// path goes through the "file" protocol and no other protocol is allowed, so
// a name can never reach a network address. Results follow FfCommon.h.

#include <cstdint>
#include <string>

#include "media/FfOwners.h"

// Opens the regular file at `path` (not a pipe, device or folder); `format`
// null probes the container. Null on failure.
// `interrupt` (may be null) is asked between reads, during the opening and
// for as long as the container lives: when it answers non-zero, the read
// under way fails with AVERROR_EXIT. It must outlive the container.
FfInputPtr FfOpenInput(const std::string& path, const AVInputFormat* format, const AVDictionary* options,
                       const AVIOInterruptCB* interrupt = nullptr);
// Closes the container now (the owner would at the end of its scope).
inline void FfCloseInput(FfInputPtr& input) { input.reset(); }
int FfFindStreamInfo(AVFormatContext* input);
// The first stream whose parameters are of `kind` (AVMediaType), or null.
AVStream* FfFindStream(AVFormatContext* input, int kind);
// Reads the next packet into `packet` (replaced only on success);
// AVERROR_EOF at the end of the input.
int FfReadPacket(AVFormatContext* input, AVPacket* packet);

// An output container for `path` with its file open for writing. The
// container comes from `outputFormat`, else `formatName` (empty: none), else
// the name. Null on failure (an unknown container, a file that cannot be made).
FfOutputPtr FfCreateOutput(const std::string& path, const std::string& formatName, const AVOutputFormat* outputFormat);
// Closes the file and frees the container, e.g. before the file is used.
inline void FfCloseOutput(FfOutputPtr& output) { output.reset(); }
int FfWriteHeader(AVFormatContext* output, const AVDictionary* options);
int FfWriteTrailer(AVFormatContext* output);
// Writes a new reference of `packet` (the caller keeps it) through the
// interleaving queue; null flushes the queue.
int FfWritePacket(AVFormatContext* output, const AVPacket* packet);

// Adds a stream for `parameters`. For video and audio an encoder is opened
// (with a global header when the container wants one) and, when `encoder` is
// given, handed out through it; other kinds get no encoder (null is handed
// out). Null on failure; the stream belongs to the container.
AVStream* FfAddStream(AVFormatContext* output, FfCodecContextPtr* encoder, const AVCodecParameters* parameters,
                      AVRational frameRate, AVRational timeBase, const AVDictionary* options);
AVStream* FfAddAudioStream(AVFormatContext* output, FfCodecContextPtr* encoder, AVCodecID codec, uint64_t channelLayout,
                           AVSampleFormat sampleFormat, int sampleRate, int64_t bitRate, AVRational timeBase,
                           const AVDictionary* options);
AVStream* FfAddVideoStream(AVFormatContext* output, FfCodecContextPtr* encoder, AVCodecID codec, int width, int height,
                           AVPixelFormat pixelFormat, int64_t bitRate, AVRational sampleAspect, AVRational frameRate,
                           AVRational timeBase, const AVDictionary* options);

// Time stamps from one time base to another; false for a null object. A
// frame's unset time stamps and a duration that is not positive stay as they are.
bool FfRescalePacketTs(AVPacket* packet, AVRational from, AVRational to);
bool FfRescaleFrameTs(AVFrame* frame, AVRational from, AVRational to);

// The container an output name implies, or null.
const AVOutputFormat* FfGuessOutputFormat(const std::string& name);
// The codec to write `kind` (0 video, 1 audio) with into an output of that
// name; AV_CODEC_ID_NONE when the name implies no container.
AVCodecID FfCodecForOutput(const std::string& name, int kind);
// The first pixel (sample) format of the encoder FfCodecForOutput picks, or -1.
int FfEncoderPixelFormat(const std::string& name);
int FfEncoderSampleFormat(const std::string& name);
