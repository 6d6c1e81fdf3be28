/*
 * Tests the frame helpers: size rules that keep every side even, and audio resampling whose
 * returned and stored sample count includes the flushed tail. It also covers silence for each
 * sample format, solid-colour pictures built from a filter description, and pixel-format
 * conversion and scaling of video frames. Helpers that reject input leave their destination as it
 * was. Same-layout and same-format requests share the source buffers instead of copying them.
 */
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/FfFrameConvert.h"

namespace {

// A sentinel no helper writes as a size, so any output still holding it was left untouched.
constexpr int kUntouched = -5;

TEST(FfSizeRules, RoundEverySideDownToEven) {
    // Each rule reads the row's a, b, c and d differently, as the switch below shows.
    enum class Rule { FitInside, FitLongSide, Divide, Ratio };
    // For example, 1080x1920 into 1280x720 scales by 720/1920 = 0.375 to 405x720, and 405 rounds
    // down to 404. A long side of 333 on 1000x500 gives 333x166.5, so 332x166. 1921x1081 halved
    // gives 960.5x540.5, so 960x540. Any zero side, box, length or divisor gives 0x0.
    const struct {
        const char* name;
        Rule rule;
        int a, b, c, d;
        int width, height;
    } rows[] = {
        {"landscape into square", Rule::FitInside, 1920, 1080, 1280, 1280, 1280, 720},
        {"portrait into landscape", Rule::FitInside, 1080, 1920, 1280, 720, 404, 720},
        {"same shape", Rule::FitInside, 640, 480, 320, 240, 320, 240},
        {"odd box", Rule::FitInside, 100, 100, 51, 51, 50, 50},
        {"empty source", Rule::FitInside, 0, 1080, 1280, 720, 0, 0},
        {"empty box", Rule::FitInside, 1920, 1080, 0, 720, 0, 0},
        {"wide long side", Rule::FitLongSide, 1000, 500, 333, 0, 332, 166},
        {"tall long side", Rule::FitLongSide, 500, 1000, 333, 0, 166, 332},
        {"square long side", Rule::FitLongSide, 500, 500, 100, 0, 100, 100},
        {"zero length", Rule::FitLongSide, 500, 500, 0, 0, 0, 0},
        {"halves", Rule::Divide, 1921, 1081, 2, 0, 960, 540},
        {"thirds", Rule::Divide, 1000, 500, 3, 0, 332, 166},
        {"divisor zero", Rule::Divide, 1000, 500, 0, 0, 0, 0},
        {"16:9 from odd width", Rule::Ratio, 1281, 9, 16, 0, 1280, 720},
        {"4:3", Rule::Ratio, 640, 3, 4, 0, 640, 480},
        {"no denominator", Rule::Ratio, 640, 3, 0, 0, 640, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int width = kUntouched;
        int height = kUntouched;
        switch (row.rule) {
        case Rule::FitInside:
            FfFitInside(row.a, row.b, row.c, row.d, &width, &height);
            break;
        case Rule::FitLongSide:
            FfFitLongSide(row.a, row.b, row.c, &width, &height);
            break;
        case Rule::Divide:
            FfDivideSize(row.a, row.b, row.c, &width, &height);
            break;
        case Rule::Ratio:
            // The ratio is height over width, and the height address comes before the width
            // address. So 1281 is trimmed to 1280 and 1280*9/16 gives 720, while a zero
            // denominator gives a height of 0 beside the even width.
            FfEvenSizeForRatio(row.a, AVRational{row.b, row.c}, &height, &width);
            break;
        }
        EXPECT_EQ(row.width, width);
        EXPECT_EQ(row.height, height);
    }
}

TEST(FfSizeRules, NullAddressesAreSkipped) {
    int width = kUntouched;
    int height = kUntouched;
    // A null address skips only that side; the other side is still computed.
    FfFitInside(1920, 1080, 1280, 1280, nullptr, &height);
    EXPECT_EQ(720, height);
    FfFitLongSide(1000, 500, 333, &width, nullptr);
    EXPECT_EQ(332, width);
    // Without a width address the width is used as given.
    FfEvenSizeForRatio(1281, AVRational{1, 1}, &height, nullptr);
    EXPECT_EQ(1280, height);
    // 1283 at 1:1 gives 1282, because the height is still rounded down to even.
    FfEvenSizeForRatio(1283, AVRational{1, 1}, &height, nullptr);
    EXPECT_EQ(1282, height);
    // With both addresses null, the call writes nothing.
    FfDivideSize(10, 10, 2, nullptr, nullptr);
}

// `samples` mono samples of one value at `rate`.
FfFramePtr ConstantFrame(int samples, int rate, int channels, int16_t value) {
    FfFramePtr frame = FfMakeSilentFrame(channels, rate, AV_SAMPLE_FMT_S16, samples);
    // S16 is interleaved, so plane 0 holds samples times channels values.
    auto* data = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < samples * channels; ++i)
        data[i] = value;
    // Fixed stamps let the resampling test check that pts and duration are copied unchanged.
    frame->pts = 4410;
    frame->pkt_duration = 1000;
    return frame;
}

TEST(FfResampleAudioFrame, FrameHoldsExactlyTheProducedSamplesIncludingTheFlushedTail) {
    const struct {
        // The expected count is source samples times target rate over source rate.
        // 1000*16000/44100 = 362.8, so 363; 8000 to 16000 doubles to 2000; 48000 gives 333.3, and
        // with the flushed tail 334 is expected. One sample of slack is allowed.
        int sourceRate, sourceChannels, targetRate, targetChannels, expected;
    } rows[] = {
        {44100, 1, 16000, 1, 363},
        {44100, 2, 16000, 1, 363},
        {8000, 1, 16000, 2, 2000},
        {48000, 2, 16000, 1, 334},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sourceRate << " Hz x" << row.sourceChannels << " -> " << row.targetRate
                                        << " Hz x" << row.targetChannels);
        FfFramePtr source = ConstantFrame(1000, row.sourceRate, row.sourceChannels, 16384);
        FfFramePtr target = FfAllocFrame();
        const int produced =
            FfResampleAudioFrame(source.get(), target.get(), row.targetChannels, row.targetRate, AV_SAMPLE_FMT_FLTP);
        EXPECT_NEAR(row.expected, produced, 1);
        EXPECT_EQ(produced, target->nb_samples);
        EXPECT_EQ(row.targetRate, target->sample_rate);
        EXPECT_EQ(row.targetChannels, target->ch_layout.nb_channels);
        EXPECT_EQ(AV_SAMPLE_FMT_FLTP, target->format);
        // Timestamps are copied as they are, not rescaled to the new rate.
        EXPECT_EQ(4410, target->pts);
        EXPECT_EQ(1000, target->pkt_duration);
        if (row.sourceChannels == 1 && row.targetChannels == 1) {
            const auto* data = reinterpret_cast<const float*>(target->data[0]);
            // 16384 in S16 is half of full scale, so the float sample near the middle of the frame
            // is about 0.5.
            EXPECT_NEAR(0.5, data[produced / 2], 0.02);
        }
    }
}

TEST(FfResampleAudioFrame, SameLayoutSharesTheSourceAndBadFramesFail) {
    FfFramePtr source = ConstantFrame(100, 16000, 1, 1);
    FfFramePtr target = FfAllocFrame();
    // With the same rate, channels and format, the target points at the source's data instead of a
    // converted copy.
    EXPECT_EQ(100, FfResampleAudioFrame(source.get(), target.get(), 1, 16000, AV_SAMPLE_FMT_S16));
    EXPECT_EQ(source->data[0], target->data[0]);

    FfFramePtr empty = FfAllocFrame();
    FfFramePtr untouched = ConstantFrame(10, 16000, 1, 1);
    // A frame with no samples gives AVERROR_INVALIDDATA, and the target keeps its 10 samples.
    EXPECT_EQ(AVERROR_INVALIDDATA, FfResampleAudioFrame(empty.get(), untouched.get(), 1, 8000, AV_SAMPLE_FMT_S16));
    EXPECT_EQ(10, untouched->nb_samples);
    EXPECT_EQ(AVERROR(EINVAL), FfResampleAudioFrame(nullptr, untouched.get(), 1, 8000, AV_SAMPLE_FMT_S16));
    EXPECT_EQ(AVERROR(EINVAL), FfResampleAudioFrame(source.get(), nullptr, 1, 8000, AV_SAMPLE_FMT_S16));
}

TEST(FfSilence, EveryFormatGetsItsOwnSilence) {
    FfFramePtr signedFrame = FfMakeSilentFrame(2, 8000, AV_SAMPLE_FMT_S16, 100);
    ASSERT_TRUE(signedFrame);
    EXPECT_EQ(100, signedFrame->nb_samples);
    EXPECT_EQ(2, signedFrame->ch_layout.nb_channels);
    EXPECT_EQ(8000, signedFrame->sample_rate);
    const auto* samples = reinterpret_cast<const int16_t*>(signedFrame->data[0]);
    EXPECT_EQ(0, samples[0]);
    // Index 199 is the last of the 2 x 100 interleaved values.
    EXPECT_EQ(0, samples[199]);
    FfFramePtr unsignedFrame = FfMakeSilentFrame(1, 8000, AV_SAMPLE_FMT_U8, 10);
    ASSERT_TRUE(unsignedFrame);
    // Silence for unsigned 8-bit is the midpoint 0x80, not 0.
    EXPECT_EQ(0x80, unsignedFrame->data[0][9]);
    // Zero samples give no frame.
    EXPECT_FALSE(FfMakeSilentFrame(1, 8000, AV_SAMPLE_FMT_S16, 0));
    EXPECT_EQ(AVERROR(EINVAL), FfFillSilence(nullptr, 1, 8000, AV_SAMPLE_FMT_S16, 10));
}

TEST(FfColorFrame, FillsThePictureWithTheColour) {
    // An empty colour defaults to white, and a format filter then gives the requested pixel
    // format.
    EXPECT_EQ("color=size=16x8:color=white,format=pix_fmts='rgb24'", FfColorDescription(16, 8, AV_PIX_FMT_RGB24, ""));
    const struct {
        const char* colour;
        uint8_t red, green, blue;
    } rows[] = {{"", 255, 255, 255}, {"red", 255, 0, 0}, {"0x0000FF", 0, 0, 255}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colour);
        FfFramePtr frame = FfMakeColorFrame(16, 8, AV_PIX_FMT_RGB24, row.colour);
        ASSERT_TRUE(frame);
        EXPECT_EQ(16, frame->width);
        EXPECT_EQ(8, frame->height);
        // This is the bottom-right pixel: row 7 through the line stride, then column 15 at 3 bytes
        // a pixel in RGB24.
        const uint8_t* last = frame->data[0] + 7 * frame->linesize[0] + 15 * 3;
        EXPECT_EQ(row.red, last[0]);
        EXPECT_EQ(row.green, last[1]);
        EXPECT_EQ(row.blue, last[2]);
    }
    // An unknown colour name or a zero width gives no frame.
    EXPECT_FALSE(FfMakeColorFrame(16, 8, AV_PIX_FMT_RGB24, "nosuchcolour"));
    EXPECT_FALSE(FfMakeColorFrame(0, 8, AV_PIX_FMT_RGB24, "red"));
}

TEST(FfScaling, ConvertsAndScalesVideoFramesOnly) {
    FfFramePtr source = FfMakeColorFrame(64, 32, AV_PIX_FMT_YUV420P, "red");
    ASSERT_TRUE(source);
    source->pts = 77;
    FfFramePtr target = FfAllocFrame();

    ASSERT_EQ(0, FfConvertPixelFormat(source.get(), target.get(), AV_PIX_FMT_YUV420P));
    EXPECT_EQ(source->data[0], target->data[0]) << "same format shares the picture";

    ASSERT_EQ(0, FfConvertPixelFormat(source.get(), target.get(), AV_PIX_FMT_RGB24));
    EXPECT_EQ(AV_PIX_FMT_RGB24, target->format);
    EXPECT_EQ(64, target->width);
    EXPECT_EQ(77, target->pts);
    // Red in RGB24 has a red byte near 255; the tolerance covers the conversion from YUV.
    EXPECT_NEAR(255, target->data[0][0], 3);

    const struct {
        const char* name;
        int width, height;
        bool fit;
        int expectedWidth, expectedHeight;
    } rows[] = {
        {"shrink", 16, 16, false, 16, 16},
        {"grow", 128, 96, false, 128, 96},
        {"fit", 32, 32, true, 32, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Plain scaling sets the exact size, while fitting keeps the aspect, so 64x32 into 32x32
        // becomes 32x16. The pixel format and pts carry over in both cases.
        const int rc = row.fit ? FfScaleFrameToFit(source.get(), target.get(), row.width, row.height)
                               : FfScaleFrame(source.get(), target.get(), row.width, row.height);
        ASSERT_EQ(0, rc);
        EXPECT_EQ(row.expectedWidth, target->width);
        EXPECT_EQ(row.expectedHeight, target->height);
        EXPECT_EQ(AV_PIX_FMT_YUV420P, target->format);
        EXPECT_EQ(77, target->pts);
    }

    FfFramePtr audio = FfMakeSilentFrame(1, 8000, AV_SAMPLE_FMT_S16, 10);
    // Both video calls reject audio frames with AVERROR_INVALIDDATA, and a null target gets
    // AVERROR(EINVAL).
    EXPECT_EQ(AVERROR_INVALIDDATA, FfScaleFrame(audio.get(), target.get(), 16, 16));
    EXPECT_EQ(AVERROR_INVALIDDATA, FfConvertPixelFormat(audio.get(), target.get(), AV_PIX_FMT_RGB24));
    EXPECT_EQ(AVERROR(EINVAL), FfScaleFrame(source.get(), nullptr, 16, 16));
    EXPECT_EQ(16, target->height) << "a failed call leaves the destination as it was";
}

}  // namespace
