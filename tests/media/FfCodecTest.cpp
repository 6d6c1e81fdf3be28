/*
 * Tests of the FFmpeg helper layer, each traced through plain libavcodec calls. The FIFO tests pin
 * down how many samples a read hands out and which writes are refused. The decoding tests feed
 * packets that hold several MP3 frames, a decoder that is already full, a drained decoder and a
 * handler that fails. Mp3Source writes a one-second mono MP3, keeps its packets and counts a
 * reference sample total, and each decoding test must reach that total. The last tests check that
 * codecs that cannot be opened are refused and that an encoder's drain reports its end without
 * writing more packets.
 */
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFormat.h"
#include "media/FfFrameConvert.h"
#include "tests/media/FfTestMedia.h"

namespace {

// A mono planar-float frame whose samples count up from `first`.
FfFramePtr RampFrame(int samples, float first) {
    // With `samples` at 0 no buffer is allocated, which gives the empty frame the write tests
    // need; otherwise data[i] is first + i, so RampFrame(300, 1.0f) holds 1 to 300.
    FfFramePtr frame = FfAllocFrame();
    frame->nb_samples = samples;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 16000;
    av_channel_layout_default(&frame->ch_layout, 1);
    if (samples > 0) {
        EXPECT_EQ(0, av_frame_get_buffer(frame.get(), 0));
        auto* data = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < samples; ++i)
            data[i] = first + static_cast<float>(i);
    }
    return frame;
}

TEST(FfFifo, ReadsWhatIsQueuedUpToTheWantedCount) {
    struct Row {
        int queued;
        int wanted;
        int expected;  // negative: any failure
    };
    // 300 queued with 1024 wanted is a short read of 300; 2000 with 1152 wanted reads 1152 and
    // leaves 848; a wanted count of 0 or below reads nothing; an empty FIFO fails.
    const Row rows[] = {
        {300, 1024, 300}, {2000, 1152, 1152}, {300, 0, 0}, {300, -5, 0}, {0, 10, -1}, {1152, 1152, 1152},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.queued << " queued, " << row.wanted << " wanted");
        FfAudioFifo fifo = FfMakeAudioFifo(AV_SAMPLE_FMT_FLTP, 1, 1152);
        ASSERT_TRUE(fifo.queue);
        if (row.queued > 0) {
            ASSERT_EQ(row.queued, FfFifoWrite(&fifo, RampFrame(row.queued, 1.0f).get()));
        }
        // Seven samples already in `out` show whether a read that returns 0 or fails left the
        // frame as it was.
        FfFramePtr out = RampFrame(7, 100.0f);  // a wrong frame that must go or stay whole
        const int read = FfFifoRead(&fifo, row.wanted, out.get());
        if (row.expected < 0) {
            EXPECT_LT(read, 0);
            EXPECT_EQ(7, out->nb_samples);
            continue;
        }
        EXPECT_EQ(row.expected, read);
        if (row.expected == 0) {
            EXPECT_EQ(7, out->nb_samples);
            continue;
        }
        ASSERT_EQ(row.expected, out->nb_samples);
        EXPECT_EQ(AV_SAMPLE_FMT_FLTP, out->format);
        EXPECT_EQ(1, out->ch_layout.nb_channels);
        const auto* data = reinterpret_cast<const float*>(out->data[0]);
        EXPECT_EQ(1.0f, data[0]);
        // The ramp starts at 1, so sample number n holds n: with 1152 read, data[1151] is 1152.0.
        EXPECT_EQ(static_cast<float>(row.expected), data[row.expected - 1]);
        EXPECT_EQ(row.queued - row.expected, av_audio_fifo_size(fifo.queue.get()));
    }
}

// An empty frame writes 0 samples; another channel count, a packed format, a null frame or a null
// FIFO each give EINVAL, and the final check shows none of them queued anything.
TEST(FfFifo, WritesNothingForAnEmptyFrameAndRefusesAnotherLayout) {
    FfAudioFifo fifo = FfMakeAudioFifo(AV_SAMPLE_FMT_FLTP, 1, 64);
    EXPECT_EQ(0, FfFifoWrite(&fifo, RampFrame(0, 0.0f).get()));

    FfFramePtr stereo = FfMakeSilentFrame(2, 16000, AV_SAMPLE_FMT_FLTP, 32);
    FfFramePtr packed = FfMakeSilentFrame(1, 16000, AV_SAMPLE_FMT_S16, 32);
    EXPECT_EQ(AVERROR(EINVAL), FfFifoWrite(&fifo, stereo.get()));
    EXPECT_EQ(AVERROR(EINVAL), FfFifoWrite(&fifo, packed.get()));
    EXPECT_EQ(AVERROR(EINVAL), FfFifoWrite(&fifo, nullptr));
    EXPECT_EQ(AVERROR(EINVAL), FfFifoWrite(nullptr, stereo.get()));
    EXPECT_EQ(0, av_audio_fifo_size(fifo.queue.get()));
}

// Packets of an MP3 file read whole, for feeding a decoder by hand.
struct Mp3Source {
    CTempFolder folder;
    std::vector<FfPacketPtr> packets;
    FfCodecParametersPtr parameters{avcodec_parameters_alloc()};
    FfCodecContextPtr decoder;
    int64_t expectedSamples = 0;  // every sample of every MP3 frame

    Mp3Source() {
        const std::string path = folder.File("tone.mp3");
        EXPECT_EQ(0, FfWriteTestMedia(path, {1.0, 44100, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}));
        FfInputPtr input = FfOpenInput(path, nullptr, nullptr);
        EXPECT_TRUE(input);
        EXPECT_GE(FfFindStreamInfo(input.get()), 0);
        // The parameters are copied because `input` is closed when the constructor returns, while
        // the decoders opened here and the tests still need them.
        avcodec_parameters_copy(parameters.get(), FfFindStream(input.get(), AVMEDIA_TYPE_AUDIO)->codecpar);
        // Each packet read is moved into the vector, so a fresh one is allocated for the next
        // read; the loop ends on the first nonzero result, the end of the file or an error.
        for (FfPacketPtr packet = FfAllocPacket(); FfReadPacket(input.get(), packet.get()) == 0;
             packet = FfAllocPacket())
            packets.push_back(std::move(packet));
        // One frame per packet, the way the file is stored (without the
        // side data that trims the encoder delay, which merging drops too).
        FfCodecContextPtr reference = FfOpenDecoder(parameters.get(), nullptr);
        // Merged(1) rebuilds each packet from its bytes alone, the same data the merged tests
        // feed, so the reference total matches what they can decode; exactly one frame is expected
        // for each packet.
        for (const FfPacketPtr& packet : Merged(1)) {
            EXPECT_EQ(0, avcodec_send_packet(reference.get(), packet.get()));
            FfFramePtr frame = FfAllocFrame();
            EXPECT_EQ(0, avcodec_receive_frame(reference.get(), frame.get()));
            expectedSamples += frame->nb_samples;
        }
        decoder = FfOpenDecoder(parameters.get(), nullptr);
        EXPECT_TRUE(decoder);
    }

    // Packets of `group` MP3 frames each: a decoder hands out several frames
    // for one of them.
    std::vector<FfPacketPtr> Merged(size_t group) const {
        std::vector<FfPacketPtr> merged;
        for (size_t i = 0; i < packets.size(); i += group) {
            std::string bytes;
            for (size_t j = i; j < std::min(i + group, packets.size()); ++j)
                bytes.append(reinterpret_cast<const char*>(packets[j]->data), packets[j]->size);
            FfPacketPtr packet = FfAllocPacket();
            // av_new_packet allocates the payload together with the padding the decoder reads past
            // the end.
            EXPECT_EQ(0, av_new_packet(packet.get(), static_cast<int>(bytes.size())));
            std::copy(bytes.begin(), bytes.end(), packet->data);
            merged.push_back(std::move(packet));
        }
        return merged;
    }
};

TEST(FfDecodePacket, HandsOutEveryFrameOfAPacketThatHoldsSeveral) {
    Mp3Source source;
    // More than six packets gives Merged(3) at least three packets, so each merged packet can hold
    // a full group of three frames.
    ASSERT_GT(source.packets.size(), 6u);
    int64_t samples = 0;
    int frames = 0;
    const FfFrameHandler count = [&](AVFrame* frame) {
        samples += frame->nb_samples;
        ++frames;
        return 0;
    };
    for (const FfPacketPtr& packet : source.Merged(3))
        ASSERT_EQ(0, FfDecodePacket(source.decoder.get(), packet.get(), count));
    EXPECT_EQ(AVERROR_EOF, FfDecodePacket(source.decoder.get(), nullptr, count));
    EXPECT_EQ(source.expectedSamples, samples);
    // More frames handed out than packets sent proves a single call handed out several frames of
    // one packet.
    EXPECT_GT(frames, static_cast<int>(source.Merged(3).size()));
}

TEST(FfDecodePacket, TakesWaitingFramesFirstWhenTheDecoderIsFull) {
    Mp3Source source;
    std::vector<FfPacketPtr> merged = source.Merged(3);
    ASSERT_GT(merged.size(), 3u);
    // Two packets sent without taking any frame fill the decoder up.
    ASSERT_EQ(0, avcodec_send_packet(source.decoder.get(), merged[0].get()));
    ASSERT_EQ(0, avcodec_send_packet(source.decoder.get(), merged[1].get()));
    // The third send is refused with EAGAIN, so FfDecodePacket must take the waiting frames before
    // it can send merged[2]; the sample total shows none of them were lost.
    ASSERT_EQ(AVERROR(EAGAIN), avcodec_send_packet(source.decoder.get(), merged[2].get()));

    int64_t samples = 0;
    const FfFrameHandler count = [&](AVFrame* frame) {
        samples += frame->nb_samples;
        return 0;
    };
    for (size_t i = 2; i < merged.size(); ++i)
        ASSERT_EQ(0, FfDecodePacket(source.decoder.get(), merged[i].get(), count));
    EXPECT_EQ(AVERROR_EOF, FfDecodePacket(source.decoder.get(), nullptr, count));
    EXPECT_EQ(source.expectedSamples, samples);
}

TEST(FfDecodePacket, DrainedDecoderReportsEndOfStreamAndHandsOutNothing) {
    Mp3Source source;
    // A null handler is accepted and the decoded frames are dropped.
    for (const FfPacketPtr& packet : source.packets)
        ASSERT_EQ(0, FfDecodePacket(source.decoder.get(), packet.get(), nullptr));  // frames dropped
    EXPECT_EQ(AVERROR_EOF, FfDecodePacket(source.decoder.get(), nullptr, nullptr));
    int calls = 0;
    // A second drain of a drained decoder still reports the end and hands out no frame.
    EXPECT_EQ(AVERROR_EOF, FfDecodePacket(source.decoder.get(), nullptr, [&](AVFrame*) { return ++calls, 0; }));
    EXPECT_EQ(0, calls);
}

TEST(FfDecodePacket, StopsWithTheHandlersCode) {
    Mp3Source source;
    int calls = 0;
    const FfFrameHandler refuse = [&](AVFrame*) {
        ++calls;
        return AVERROR(ENOSPC);
    };
    std::vector<FfPacketPtr> merged = source.Merged(3);
    // The handler's code comes back after its first call, so decoding stops at the first refused
    // frame; a null decoder gives EINVAL before any handler call.
    EXPECT_EQ(AVERROR(ENOSPC), FfDecodePacket(source.decoder.get(), merged[0].get(), refuse));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(AVERROR(EINVAL), FfDecodePacket(nullptr, merged[0].get(), refuse));
}

TEST(FfOpenCodec, RefusesMissingOrUnknownCodecs) {
    // Null parameters are refused by both the decoder and the encoder opener.
    EXPECT_FALSE(FfOpenDecoder(nullptr, nullptr));
    EXPECT_FALSE(FfOpenAudioEncoder(nullptr, AVRational{1, 16000}, 0, nullptr));
    FfCodecParametersPtr parameters(avcodec_parameters_alloc());
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_NONE;
    EXPECT_FALSE(FfOpenDecoder(parameters.get(), nullptr));
    // A codec FFmpeg can read but not write.
    parameters->codec_id = AV_CODEC_ID_APE;
    EXPECT_FALSE(FfOpenAudioEncoder(parameters.get(), AVRational{1, 44100}, 0, nullptr));
}

TEST(FfEncodeFrame, EncodesEveryFrameAndReportsTheEndOnce) {
    FfCodecParametersPtr parameters(avcodec_parameters_alloc());
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_MP3;
    parameters->format = AV_SAMPLE_FMT_FLTP;
    parameters->sample_rate = 16000;
    parameters->bit_rate = 160000;
    av_channel_layout_default(&parameters->ch_layout, 1);
    FfCodecContextPtr encoder = FfOpenAudioEncoder(parameters.get(), AVRational{1, 16000}, 0, nullptr);
    ASSERT_TRUE(encoder);
    ASSERT_GT(encoder->frame_size, 0);

    int packets = 0;
    const FfPacketHandler count = [&](AVPacket* packet) {
        EXPECT_GT(packet->size, 0);
        ++packets;
        return 0;
    };
    for (int i = 0; i < 10; ++i) {
        FfFramePtr frame = RampFrame(encoder->frame_size, 0.0f);
        // With a time base of 1/16000 the pts counts samples: frame i starts at i * frame_size.
        frame->pts = i * encoder->frame_size;
        ASSERT_EQ(0, FfEncodeFrame(encoder.get(), frame.get(), count));
    }
    EXPECT_EQ(AVERROR_EOF, FfEncodeFrame(encoder.get(), nullptr, count));
    EXPECT_GE(packets, 10);
    const int afterDrain = packets;
    // Draining again still reports the end and, as the unchanged count shows, writes no packet.
    EXPECT_EQ(AVERROR_EOF, FfEncodeFrame(encoder.get(), nullptr, count));
    EXPECT_EQ(afterDrain, packets);
}

}  // namespace
