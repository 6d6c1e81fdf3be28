/*
 * Writes short test media through the project's FFmpeg wrappers and decodes audio files back for
 * measuring. FfWriteTestMedia opens the output, adds an audio stream, a video stream or both
 * according to the spec, and writes the header. It then fills the audio from a sine generator
 * graph and the video from a test-card graph, and finishes with the trailer. PullAll drains each
 * graph, every frame is encoded, and each packet goes through StreamWriter, which tags and
 * rescales it before writing. FfDecodeAudioFile reads every packet, decodes only those of the
 * chosen audio stream, and tallies length, rate, channels and peak.
 */
#include "tests/media/FfTestMedia.h"

#include <algorithm>
#include <cmath>
#include <sstream>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFilterGraph.h"
#include "media/FfFormat.h"
#include "media/FfStreamDecoder.h"

namespace {

// FFmpeg's informational chatter would drown the test output.
const bool s_quietLog = [] {
    // The immediately invoked lambda runs during static initialisation, before any test body, so
    // no test has to lower the log level itself.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// The packet handler handed to FfEncodeFrame. Its three pointers belong to the FfWriteTestMedia
// call and must outlive every encode that uses it.
struct StreamWriter {
    AVFormatContext* output;
    AVStream* stream;
    AVCodecContext* encoder;

    int operator()(AVPacket* packet) const {
        packet->stream_index = stream->index;
        // Encoder and stream time bases can differ. An mp4 video stream ends up at 1/10240 s while
        // the encoder counts in 1/10 s, so pts 29 is written as 29 * 1024.
        FfRescalePacketTs(packet, encoder->time_base, stream->time_base);
        return FfWritePacket(output, packet);
    }
};

// Pulls every frame out of a generator graph into `onFrame`.
int PullAll(AVFilterGraph* graph, const FfFrameHandler& onFrame) {
    FfFramePtr frame = FfAllocFrame();
    for (;;) {
        int gotFrame = 0;
        // Both generator descriptions end in a sink named "out".
        int rc = FfFilterPullFrame(graph, "out", frame.get(), &gotFrame);
        if (rc == AVERROR_EOF)
            return 0;
        if (rc < 0)
            return rc;
        // No frame without an error means the graph wants input. A generator has no input, so
        // looping again would never end, and this is treated as a failure.
        if (!gotFrame)
            return AVERROR(EAGAIN);  // a generator never waits for input
        rc = onFrame(frame.get());
        // The frame is reused on the next pull, so the handler must not keep a reference to it
        // past its return.
        av_frame_unref(frame.get());
        if (rc < 0)
            return rc;
    }
}

// Sample `i` of `channel` as a fraction of full scale (0 for formats the
// tests do not write).
double SampleAt(const AVFrame* frame, int channel, int i) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    // In packed layouts the channels alternate. For stereo, sample 3 of channel 1 sits at index
    // 3*2+1 = 7. In planar layouts each channel has its own plane, indexed by i alone.
    const int index = planar ? i : i * frame->ch_layout.nb_channels + channel;
    const uint8_t* data = frame->extended_data[planar ? channel : 0];
    // Mapping to the packed format lets planar and packed variants share one case, since only the
    // index differs.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
        // Dividing by 32768 maps the 16-bit range onto -1 up to just under 1.
        return reinterpret_cast<const int16_t*>(data)[index] / 32768.0;
    case AV_SAMPLE_FMT_S32:
        return reinterpret_cast<const int32_t*>(data)[index] / 2147483648.0;
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(data)[index];
    case AV_SAMPLE_FMT_DBL:
        return reinterpret_cast<const double*>(data)[index];
    default:
        return 0;
    }
}

int WriteAudio(const FfTestMediaSpec& shape, AVFormatContext* output, AVCodecContext* encoder, AVStream* stream) {
    char layoutName[64] = {};
    // The encoder's layout is written out as text so the aformat filter delivers exactly the
    // channels and sample format the encoder takes.
    av_channel_layout_describe(&encoder->ch_layout, layoutName, sizeof layoutName);
    std::ostringstream description;
    description << "sine=frequency=440:sample_rate=" << shape.sampleRate << ":duration=" << shape.seconds
                << ",aformat=sample_fmts=" << av_get_sample_fmt_name(encoder->sample_fmt)
                << ":channel_layouts=" << layoutName;
    FfSinkDescriptor sink;
    FfInitAudioSink(&sink, "out", encoder->sample_fmt);
    FfFilterGraphPtr graph = FfCreateSinkOnlyGraph(description.str(), sink, nullptr);
    if (!graph)
        return AVERROR(EINVAL);
    // Encoders without a fixed frame size report 0, and 1024 samples is then used as the chunk
    // size.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    FfAudioFifo fifo = FfMakeAudioFifo(encoder->sample_fmt, encoder->ch_layout.nb_channels, frameSize);
    const StreamWriter writer{output, stream, encoder};
    int64_t pts = 0;
    auto encodeQueued = [&](int atLeast) {
        FfFramePtr frame = FfAllocFrame();
        // Called with frameSize while the graph still produces, this encodes only full frames. The
        // final call with 1 sends whatever remains as one short last frame.
        while (av_audio_fifo_size(fifo.queue.get()) >= atLeast && av_audio_fifo_size(fifo.queue.get()) > 0) {
            int read = FfFifoRead(&fifo, frameSize, frame.get());
            if (read < 0)
                return read;
            frame->sample_rate = encoder->sample_rate;
            frame->pts = pts;
            // The audio stream's time base is 1/sampleRate, so pts counts samples. 1024-sample
            // frames get pts 0, 1024, 2048 and so on.
            pts += read;
            int rc = FfEncodeFrame(encoder, frame.get(), writer);
            if (rc < 0)
                return rc;
        }
        return 0;
    };
    int rc = PullAll(graph.get(), [&](AVFrame* frame) {
        int written = FfFifoWrite(&fifo, frame);
        return written < 0 ? written : encodeQueued(frameSize);
    });
    // The leftover samples are encoded only after the graph has reached its end.
    if (rc < 0 || (rc = encodeQueued(1)) < 0)
        return rc;
    // A null frame drains the encoder. AVERROR_EOF means it is empty, which counts as success.
    rc = FfEncodeFrame(encoder, nullptr, writer);
    return rc == AVERROR_EOF ? 0 : rc;
}

int WriteVideo(const FfTestMediaSpec& shape, AVFormatContext* output, AVCodecContext* encoder, AVStream* stream) {
    std::ostringstream description;
    description << "testsrc=size=" << shape.width << "x" << shape.height << ":rate=" << shape.frameRate
                << ":duration=" << shape.seconds << ",format=pix_fmts=" << av_get_pix_fmt_name(encoder->pix_fmt);
    FfSinkDescriptor sink;
    FfInitVideoSink(&sink, "out", encoder->pix_fmt);
    FfFilterGraphPtr graph = FfCreateSinkOnlyGraph(description.str(), sink, nullptr);
    if (!graph)
        return AVERROR(EINVAL);
    const StreamWriter writer{output, stream, encoder};
    int rc = PullAll(graph.get(), [&](AVFrame* frame) {
        // Clearing the picture type leaves the choice of frame types to the encoder rather than to
        // the type carried over from the generator.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        return FfEncodeFrame(encoder, frame, writer);
    });
    if (rc < 0)
        return rc;
    rc = FfEncodeFrame(encoder, nullptr, writer);
    return rc == AVERROR_EOF ? 0 : rc;
}

}  // namespace

int FfWriteTestMedia(const std::string& path, const FfTestMediaSpec& shape) {
    // An empty format name leaves the container to be chosen from the path.
    FfOutputPtr output = FfCreateOutput(path, std::string(), nullptr);
    if (!output)
        return AVERROR(EINVAL);
    FfCodecContextPtr audioEncoder;
    FfCodecContextPtr videoEncoder;
    AVStream* audioStream = nullptr;
    AVStream* videoStream = nullptr;
    if (shape.channels > 0) {
        // Without an explicit audio codec, the one FfCodecForOutput picks for this path is used.
        AVCodecID codec =
            shape.audioCodec != AV_CODEC_ID_NONE ? shape.audioCodec : FfCodecForOutput(path, AVMEDIA_TYPE_AUDIO);
        const AVCodec* encoder = avcodec_find_encoder(codec);
        if (!encoder || !encoder->sample_fmts)
            return AVERROR_ENCODER_NOT_FOUND;
        AVChannelLayout layout{};
        // The default layout for the channel count supplies the mask the stream is created with.
        av_channel_layout_default(&layout, shape.channels);
        // The encoder's first listed sample format is used, and the graph converts to it.
        audioStream = FfAddAudioStream(output.get(), &audioEncoder, codec, layout.u.mask, encoder->sample_fmts[0],
                                       shape.sampleRate, 0, AVRational{1, shape.sampleRate}, nullptr);
        if (!audioStream)
            return AVERROR(EINVAL);
    }
    if (shape.width > 0) {
        const AVCodec* encoder = avcodec_find_encoder(shape.videoCodec);
        // The encoder's first listed pixel format is used, and the graph converts to it.
        if (!encoder || !encoder->pix_fmts)
            return AVERROR_ENCODER_NOT_FOUND;
        videoStream = FfAddVideoStream(output.get(), &videoEncoder, shape.videoCodec, shape.width, shape.height,
                                       encoder->pix_fmts[0], 400000, AVRational{1, 1}, AVRational{shape.frameRate, 1},
                                       AVRational{1, shape.frameRate}, nullptr);
        if (!videoStream)
            return AVERROR(EINVAL);
    }
    int rc = FfWriteHeader(output.get(), nullptr);
    if (rc < 0)
        return rc;
    // All audio is encoded before any video, so packets reach FfWritePacket stream by stream
    // rather than interleaved.
    if (audioStream && (rc = WriteAudio(shape, output.get(), audioEncoder.get(), audioStream)) < 0)
        return rc;
    if (videoStream && (rc = WriteVideo(shape, output.get(), videoEncoder.get(), videoStream)) < 0)
        return rc;
    if ((rc = FfWritePacket(output.get(), nullptr)) < 0)
        return rc;
    return FfWriteTrailer(output.get());
}

int FfDecodeAudioFile(const std::string& path, FfDecodedAudio* decoded) {
    FfStreamDecoder opened;
    int rc = FfOpenStreamDecoder(path, AVMEDIA_TYPE_AUDIO, &opened);
    if (rc < 0)
        return rc;
    AVFormatContext* input = opened.input.get();
    AVStream* stream = opened.stream;
    AVCodecContext* decoder = opened.decoder.get();
    FfDecodedAudio result;
    // Samples add up across frames, while rate and channels are taken from the latest frame. The
    // peak is the largest absolute sample over every channel of every frame.
    const FfFrameHandler count = [&](AVFrame* frame) {
        result.samples += frame->nb_samples;
        result.sampleRate = frame->sample_rate;
        result.channels = frame->ch_layout.nb_channels;
        for (int channel = 0; channel < result.channels; ++channel) {
            for (int i = 0; i < frame->nb_samples; ++i)
                result.peak = std::max(result.peak, std::fabs(SampleAt(frame, channel, i)));
        }
        return 0;
    };
    FfPacketPtr packet = FfAllocPacket();
    for (;;) {
        rc = FfReadPacket(input, packet.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0)
            return rc;
        // Packets of other streams are skipped without being decoded.
        if (packet->stream_index == stream->index && (rc = FfDecodePacket(decoder, packet.get(), count)) < 0)
            return rc;
        av_packet_unref(packet.get());
    }
    // After the null packet a fully drained decoder answers AVERROR_EOF. Any other result,
    // including 0, counts as a failure.
    rc = FfDecodePacket(decoder, nullptr, count);
    if (rc != AVERROR_EOF)
        return rc < 0 ? rc : AVERROR_BUG;
    *decoded = result;
    return 0;
}
