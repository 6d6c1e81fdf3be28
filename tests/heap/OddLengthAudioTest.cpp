#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include "media/FfFrameConvert.h"
#include "tests/support/CTempFolder.h"
#include "tools/ffmpeg/CAmrTranscoder.h"

// Audio of odd and short lengths through libswresample: the output buffers
// must hold what the resampler writes, and the resampler's tail must come out.

namespace {

// `samples` samples of half the full scale on every channel.
FfFramePtr HalfScaleFrame(int samples, int rate, int channels, AVSampleFormat format) {
    FfFramePtr frame = FfMakeSilentFrame(channels, rate, format, samples);
    if (!frame)
        return nullptr;
    const bool planar = av_sample_fmt_is_planar(format);
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < samples; ++i) {
            const int plane = planar ? c : 0;
            const int index = planar ? i : i * channels + c;
            if (format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P)
                reinterpret_cast<int16_t*>(frame->extended_data[plane])[index] = 16384;
            else
                reinterpret_cast<float*>(frame->extended_data[plane])[index] = 0.5f;
        }
    }
    return frame;
}

TEST(OddLengthAudio, ResampledFramesKeepEverySampleHoweverShort) {
    const struct {
        int sourceRate, sourceChannels;
        AVSampleFormat sourceFormat;
        int targetRate, targetChannels;
    } layouts[] = {
        {44100, 1, AV_SAMPLE_FMT_S16, 16000, 1},  {8000, 2, AV_SAMPLE_FMT_S16, 16000, 1},
        {8000, 1, AV_SAMPLE_FMT_FLTP, 44100, 2},  {48000, 2, AV_SAMPLE_FMT_FLTP, 8000, 1},
        {22050, 1, AV_SAMPLE_FMT_S16P, 16000, 1}, {16000, 1, AV_SAMPLE_FMT_S16, 16000, 2},
    };
    for (const auto& layout : layouts) {
        for (int samples : {1, 3, 7, 31, 161, 1001}) {
            SCOPED_TRACE(testing::Message()
                         << samples << " samples " << layout.sourceRate << " Hz x" << layout.sourceChannels << " -> "
                         << layout.targetRate << " Hz x" << layout.targetChannels);
            FfFramePtr source = HalfScaleFrame(samples, layout.sourceRate, layout.sourceChannels, layout.sourceFormat);
            ASSERT_TRUE(source);
            FfFramePtr target = FfAllocFrame();
            const int produced = FfResampleAudioFrame(source.get(), target.get(), layout.targetChannels,
                                                      layout.targetRate, AV_SAMPLE_FMT_FLTP);
            const int expected = int(av_rescale_rnd(samples, layout.targetRate, layout.sourceRate, AV_ROUND_UP));
            ASSERT_EQ(expected, produced);
            EXPECT_EQ(expected, target->nb_samples);
            // The source's sound is in the output, however short the source.
            float peak = 0;
            for (int c = 0; c < layout.targetChannels; ++c)
                for (int i = 0; i < produced; ++i)
                    peak = std::max(peak, std::fabs(reinterpret_cast<const float*>(target->extended_data[c])[i]));
            EXPECT_GT(peak, 0.05f);
            EXPECT_LT(peak, 1.0f);
        }
    }
}

TEST(OddLengthAudio, AmrTranscoderTakesRawPcmOfOddAndShortLengths) {
    CTempFolder folder;
    const struct {
        int bytes, rate, channels;
        int frames;  // 20 ms AMR frames written
    } rows[] = {
        {16001, 16000, 1, 25},  // 8000 samples and half a sample: 4000 at 8000 Hz
        {3201, 8000, 2, 5},     // 800 samples of two channels and a stray byte
        {44101, 44100, 1, 25},  // 22050 samples: 4000 at 8000 Hz
        {7, 16000, 1, 1},       // 3 samples: 2 at 8000 Hz, less than the resampler's filter
        {3, 8000, 1, 1},        // one sample and a half
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bytes << " bytes at " << row.rate << " Hz x" << row.channels);
        std::string pcm;
        for (int i = 0; i + 1 < row.bytes; i += 2)
            pcm += std::string("\x00\x20", 2);
        pcm.resize(size_t(row.bytes), '\x20');
        ASSERT_TRUE(folder.WriteFile("in.pcm", pcm));
        CAmrTranscoder transcoder;
        const CAmrTranscoder::Input input{folder.File("in.pcm"), "s16le", "", row.rate, row.channels};
        ASSERT_TRUE(transcoder.Run(input, folder.File("out.amr"), true)) << transcoder.GetError();
        const std::string amr = ReadFileBytes(folder.File("out.amr"));
        EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
        // A 12.2 kbit/s frame is 32 bytes with its header.
        EXPECT_EQ(amr.size(), 6u + 32u * unsigned(row.frames));
    }
}

}  // namespace
