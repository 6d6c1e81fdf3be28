#pragma once

// One owner per FFmpeg object. Each is a std::unique_ptr whose deleter calls
// the library's own free function, so an object is released on every path,
// including early returns. Out-parameter FFmpeg calls are adopted only after
// they succeeded (FFmpeg leaves the pointer null when they fail).

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// A buffer from av_malloc or av_samples_alloc (FFmpeg's alignment and padding).
struct FfBufferDeleter {
    void operator()(uint8_t* buffer) const { av_free(buffer); }
};
struct FfFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FfPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FfCodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FfCodecParametersDeleter {
    void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
struct FfFilterGraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FfFilterInOutDeleter {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
struct FfAudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct FfDictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
struct FfScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct FfResamplerDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
// An input container opened by avformat_open_input.
struct FfInputDeleter {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
// An output container: its file (when the format writes one) is closed
// before the container is freed.
struct FfOutputDeleter {
    void operator()(AVFormatContext* output) const {
        if (output->oformat && !(output->oformat->flags & AVFMT_NOFILE))
            avio_closep(&output->pb);
        avformat_free_context(output);
    }
};

using FfBufferPtr = std::unique_ptr<uint8_t, FfBufferDeleter>;
using FfFramePtr = std::unique_ptr<AVFrame, FfFrameDeleter>;
using FfPacketPtr = std::unique_ptr<AVPacket, FfPacketDeleter>;
using FfCodecContextPtr = std::unique_ptr<AVCodecContext, FfCodecContextDeleter>;
using FfCodecParametersPtr = std::unique_ptr<AVCodecParameters, FfCodecParametersDeleter>;
using FfFilterGraphPtr = std::unique_ptr<AVFilterGraph, FfFilterGraphDeleter>;
using FfFilterInOutPtr = std::unique_ptr<AVFilterInOut, FfFilterInOutDeleter>;
using FfAudioFifoPtr = std::unique_ptr<AVAudioFifo, FfAudioFifoDeleter>;
using FfDictionaryPtr = std::unique_ptr<AVDictionary, FfDictionaryDeleter>;
using FfScalerPtr = std::unique_ptr<SwsContext, FfScalerDeleter>;
using FfResamplerPtr = std::unique_ptr<SwrContext, FfResamplerDeleter>;
using FfInputPtr = std::unique_ptr<AVFormatContext, FfInputDeleter>;
using FfOutputPtr = std::unique_ptr<AVFormatContext, FfOutputDeleter>;

// Allocating helpers: null when the allocation failed.
inline FfFramePtr FfAllocFrame() { return FfFramePtr(av_frame_alloc()); }
inline FfPacketPtr FfAllocPacket() { return FfPacketPtr(av_packet_alloc()); }
inline FfAudioFifoPtr FfAllocAudioFifo(AVSampleFormat format, int channels, int samples) {
    return FfAudioFifoPtr(av_audio_fifo_alloc(format, channels, samples));
}
