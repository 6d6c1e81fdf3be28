#pragma once

// Decoders, encoders and the audio FIFO that regroups decoded samples into
// encoder-sized frames.
//
// Plain functions over FFmpeg objects that the caller owns and uses from one
// thread; none keeps state between calls. Results follow FfCommon.h.

#include <functional>

#include "media/FfOwners.h"

// Opens a decoder for `parameters`; `options` (may be null) are passed to
// avcodec_open2 through a private copy. Null on any failure.
FfCodecContextPtr FfOpenDecoder(const AVCodecParameters* parameters, const AVDictionary* options);

// Opens an encoder for `parameters`: `extraFlags` are OR-ed into the codec
// flags, and the time base and frame rate are set before opening. Null on
// any failure (also when no encoder exists for the codec).
FfCodecContextPtr FfOpenEncoder(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate,
                                int extraFlags, const AVDictionary* options);
FfCodecContextPtr FfOpenVideoEncoder(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate,
                                     int extraFlags, const AVDictionary* options);
FfCodecContextPtr FfOpenAudioEncoder(const AVCodecParameters* parameters, AVRational timeBase, int extraFlags,
                                     const AVDictionary* options);

// Frees the context now (the owner would at the end of its scope).
inline void FfFreeCodecContext(FfCodecContextPtr& context) { context.reset(); }

// Receives each frame (packet) a codec hands out, in order. The object is
// borrowed for the call; move its reference out (av_frame_move_ref,
// av_packet_move_ref) to keep it. Return 0 to go on, or a negative code to
// stop: the codec operation then returns that code.
using FfFrameHandler = std::function<int(AVFrame* frame)>;
using FfPacketHandler = std::function<int(AVPacket* packet)>;

// Sends `packet` to the decoder (null: end of stream) and hands every frame
// the decoder then has ready to `onFrame` (empty: frames are dropped).
// A decoder may yield several frames per packet; when it is still full the
// frames it holds are taken first and the packet is sent again.
// Result: 0 when the packet was taken and the ready frames were handed out;
// AVERROR_EOF once the decoder is drained after the end of stream;
// otherwise a negative code.
int FfDecodePacket(AVCodecContext* decoder, const AVPacket* packet, const FfFrameHandler& onFrame);

// The same for an encoder: sends `frame` (null: end of stream) and hands
// every ready packet to `onPacket`.
int FfEncodeFrame(AVCodecContext* encoder, const AVFrame* frame, const FfPacketHandler& onPacket);

// An audio FIFO together with the sample layout it was made for, which
// FFmpeg's FIFO does not reveal.
struct FfAudioFifo {
    FfAudioFifoPtr queue;
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
};

// A FIFO for `channels` channels of `format`, room for `samples` to start
// with (it grows). Its queue is null when the allocation failed.
FfAudioFifo FfMakeAudioFifo(AVSampleFormat format, int channels, int samples);

// Appends all samples of `frame`. The frame must have the FIFO's sample
// format and channel count (-22 otherwise). Result: the number written.
int FfFifoWrite(FfAudioFifo* fifo, const AVFrame* frame);

// Takes up to `wanted` samples into `frame` (its content is replaced; it gets
// the FIFO's format and the default layout for its channel count, no rate
// and no time stamp). Result: the number read; 0 when fewer than 1 was
// wanted; a negative code from an empty FIFO.
int FfFifoRead(FfAudioFifo* fifo, int wanted, AVFrame* frame);
