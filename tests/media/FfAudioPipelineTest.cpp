// Decoding any source, resampling it through a filter graph to 16 kHz mono
// planar float, regrouping through the FIFO and encoding MP3: the chain the
// speech-to-text split runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFilterGraph.h"
#include "media/FfFormat.h"
#include "media/FfStreamDecoder.h"
#include "tests/media/FfTestMedia.h"

namespace {

// Used as the encoder's rate, its time base of 1/kRate, the filter's target rate and each encoded
// frame's rate, so every pts in the chain counts samples.
constexpr int kRate = 16000;

// Every step of the chain, the way a caller drives it; 0 or the failing code.
class CMp3Transcoder {
public:
    // Packets are decoded into Filter, which runs them through the graph into the FIFO and encodes
    // every full frame. At the end a null packet drains the decoder, Filter(nullptr) flushes the
    // graph, EncodeQueued(1) encodes the short remainder and a null frame drains the encoder.
    int Run(const std::string& sourcePath, const std::string& targetPath) {
        int rc = Open(sourcePath, targetPath);
        if (rc < 0)
            return rc;
        FfPacketPtr packet = FfAllocPacket();
        bool drained = false;
        while (!drained) {
            rc = FfReadPacket(m_source.input.get(), packet.get());
            // The end of the file is not returned: the loop runs once more with a null packet so
            // the decoder gives up the frames it still holds.
            const bool ended = rc == AVERROR_EOF;
            if (rc < 0 && !ended)
                return rc;
            // Packets of other streams, such as the video of clip.mp4, are dropped; the unref is
            // needed because the same packet is read into again.
            if (!ended && packet->stream_index != m_source.stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            rc = FfDecodePacket(m_source.decoder.get(), ended ? nullptr : packet.get(),
                                [this](AVFrame* frame) { return Filter(frame); });
            av_packet_unref(packet.get());
            // The end reported by decoding marks the decoder drained, and only then is the graph
            // told its input is over.
            if (rc == AVERROR_EOF) {
                if ((rc = Filter(nullptr)) < 0)
                    return rc;
                drained = true;
            } else if (rc < 0) {
                return rc;
            }
        }
        // A minimum of 1 encodes whatever the FIFO still holds, even fewer samples than a frame,
        // so the tail of the source is not lost.
        if ((rc = EncodeQueued(1)) < 0)
            return rc;
        rc = FfEncodeFrame(m_encoder.get(), nullptr, [this](AVPacket* out) { return Write(out); });
        // The encoder's drain must report the end; a 0 becomes AVERROR_BUG so that a drain that
        // did not finish is not taken for success.
        if (rc != AVERROR_EOF)
            return rc < 0 ? rc : AVERROR_BUG;
        return FfWriteTrailer(m_output.get());
    }

private:
    // The order matters: the FIFO needs the opened encoder's frame_size, and the graph's source
    // takes the decoder's layout, format, rate and the stream's time base. A source without an
    // audio stream fails in the first call.
    int Open(const std::string& sourcePath, const std::string& targetPath) {
        int rc = FfOpenStreamDecoder(sourcePath, AVMEDIA_TYPE_AUDIO, &m_source);
        if (rc < 0)
            return rc;
        m_output = FfCreateOutput(targetPath, std::string(), nullptr);
        if (!m_output)
            return AVERROR(EIO);
        m_target = FfAddAudioStream(m_output.get(), &m_encoder, AV_CODEC_ID_MP3, AV_CH_LAYOUT_MONO, AV_SAMPLE_FMT_FLTP,
                                    kRate, 160000, AVRational{1, kRate}, nullptr);
        if (!m_target)
            return AVERROR_ENCODER_NOT_FOUND;
        rc = FfWriteHeader(m_output.get(), nullptr);
        if (rc < 0)
            return rc;
        m_fifo = FfMakeAudioFifo(m_encoder->sample_fmt, 1, m_encoder->frame_size);
        FfSourceDescriptor source;
        const AVCodecContext* decoder = m_source.decoder.get();
        // A channel mask exists only for native order; any other order passes 0 and leaves the
        // channel count alone to describe the layout.
        FfInitAudioSource(
            &source, "in", decoder->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? decoder->ch_layout.u.mask : 0,
            decoder->ch_layout.nb_channels, decoder->sample_fmt, m_source.stream->time_base, decoder->sample_rate);
        FfSinkDescriptor sink;
        FfInitAudioSink(&sink, "out", m_encoder->sample_fmt);
        char description[256];
        // With a planar-float encoder this gives
        // "aformat=sample_fmts='fltp':sample_rates=16000:channel_layouts=4", mono being the
        // front-centre channel bit.
        std::snprintf(description, sizeof description, "aformat=sample_fmts='%s':sample_rates=%d:channel_layouts=%llu",
                      av_get_sample_fmt_name(m_encoder->sample_fmt), kRate,
                      static_cast<unsigned long long>(AV_CH_LAYOUT_MONO));
        m_graph = FfCreateFilterGraph(description, source, sink, nullptr);
        return m_graph ? 0 : AVERROR(EINVAL);
    }

    // One decoded frame (null: the end) through the graph into the FIFO.
    int Filter(const AVFrame* frame) {
        int rc = FfFilterPushFrame(m_graph.get(), "in", frame);
        if (rc < 0)
            return rc;
        FfFramePtr filtered = FfAllocFrame();
        for (;;) {
            int gotFrame = 0;
            rc = FfFilterPullFrame(m_graph.get(), "out", filtered.get(), &gotFrame);
            // The end of the graph, or no frame yet, means it needs more input, which is not an
            // error for the caller.
            if (rc == AVERROR_EOF || (rc >= 0 && !gotFrame))
                return 0;
            if (rc < 0)
                return rc;
            if ((rc = FfFifoWrite(&m_fifo, filtered.get())) < 0)
                return rc;
            if ((rc = EncodeQueued(m_encoder->frame_size)) < 0)
                return rc;
        }
    }

    // Encodes one frame of frame_size samples for as long as at least `atLeast` samples are
    // queued; with a minimum of 1 the last read is shorter, since a read hands out only what is
    // queued. The check for 0 stops the loop when the FIFO is empty.
    int EncodeQueued(int atLeast) {
        FfFramePtr frame = FfAllocFrame();
        for (;;) {
            const int queued = av_audio_fifo_size(m_fifo.queue.get());
            if (queued == 0 || queued < atLeast)
                return 0;
            int read = FfFifoRead(&m_fifo, m_encoder->frame_size, frame.get());
            if (read < 0)
                return read;
            frame->sample_rate = kRate;
            // The pts grows by the samples actually read: with a frame size of 1152 the frames
            // start at 0, 1152, 2304.
            frame->pts = m_pts;
            m_pts += read;
            int rc = FfEncodeFrame(m_encoder.get(), frame.get(), [this](AVPacket* out) { return Write(out); });
            if (rc < 0)
                return rc;
        }
    }

    // Packets come out in the encoder's time base of 1/16000 and are rescaled to the output
    // stream's, which the muxer may have changed when the header was written.
    int Write(AVPacket* packet) {
        packet->stream_index = m_target->index;
        FfRescalePacketTs(packet, m_encoder->time_base, m_target->time_base);
        return FfWritePacket(m_output.get(), packet);
    }

    FfStreamDecoder m_source;
    FfOutputPtr m_output;
    AVStream* m_target = nullptr;
    FfCodecContextPtr m_encoder;
    FfAudioFifo m_fifo;
    FfFilterGraphPtr m_graph;
    int64_t m_pts = 0;  // samples, in the encoder's time base
};

struct SourceCase {
    const char* name;
    FfTestMediaSpec shape;
};

TEST(FfAudioPipeline, SourceBecomesMono16kMp3OfTheSameDuration) {
    const SourceCase cases[] = {
        {"tone.wav", {1.5, 44100, 2, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}},
        {"tone.m4a", {2.0, 48000, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}},
        {"tone.mp3", {1.0, 22050, 2, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}},
        {"clip.mp4", {2.0, 44100, 2, AV_CODEC_ID_NONE, 64, 48, 25, AV_CODEC_ID_MPEG4}},
        {"clip.avi", {1.0, 32000, 1, AV_CODEC_ID_MP3, 64, 48, 10, AV_CODEC_ID_MPEG4}},
    };
    for (const SourceCase& row : cases) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        const std::string source = folder.File(row.name);
        ASSERT_EQ(0, FfWriteTestMedia(source, row.shape));
        FfDecodedAudio original;
        ASSERT_EQ(0, FfDecodeAudioFile(source, &original));

        const std::string target = folder.File("src_split_0.mp3");
        CMp3Transcoder transcoder;
        const int rc = transcoder.Run(source, target);
        ASSERT_EQ(0, rc) << FfErrorText(rc);

        FfDecodedAudio result;
        ASSERT_EQ(0, FfDecodeAudioFile(target, &result));
        EXPECT_EQ(kRate, result.sampleRate);
        EXPECT_EQ(1, result.channels);
        // A tolerance of 0.08 s leaves room for the encoder's padding and the resampler's edges,
        // and is checked against both the requested length and the decoded source.
        EXPECT_NEAR(row.shape.seconds, result.Seconds(), 0.08);
        EXPECT_NEAR(original.Seconds(), result.Seconds(), 0.08);
    }
}

TEST(FfAudioPipeline, VideoWithoutAudioHasNoAudioStream) {
    CTempFolder folder;
    const std::string source = folder.File("silent.avi");
    ASSERT_EQ(0, FfWriteTestMedia(source, {1.0, 44100, 0, AV_CODEC_ID_NONE, 64, 48, 10, AV_CODEC_ID_MPEG4}));
    CMp3Transcoder transcoder;
    // Zero channels writes a video with no audio stream, so Run stops while opening the source.
    EXPECT_EQ(AVERROR_STREAM_NOT_FOUND, transcoder.Run(source, folder.File("out.mp3")));
}

}  // namespace
