/*
 * Tests CAudioChunkSplitter, which decodes the audio of a media file and writes it as numbered 16
 * kHz mono MP3 chunks into a chunk folder, returning their paths. Sources are generated with
 * FfWriteTestMedia, and the chunks are decoded back with FfDecodeAudioFile to check sample rate,
 * channel count and per-chunk sample counts. The tests cover the default chunk limit,
 * byte-identical output from one and two threads, progress reports, the error text for each
 * failing step, and that a failure or a stop through the shared atomic flag leaves no chunk
 * behind. Paths cross between the UTF-8 helpers and the splitter's wide-string interface via
 * Utf82Unicode and Narrow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "media/CAudioChunkSplitter.h"
#include "tests/media/FfTestMedia.h"

namespace {

// Every chunk is expected at this rate, whatever the rate of the source.
constexpr int kRate = CAudioChunkSplitter::kSampleRate;

// Converts the splitter's wide paths to UTF-8 so they compare with CTempFolder paths and can be
// opened by the decoding helpers.
std::vector<std::string> Narrow(const std::vector<std::wstring>& paths) {
    std::vector<std::string> narrow;
    for (const auto& path : paths)
        narrow.push_back(Unicode2Utf8(path));
    return narrow;
}

TEST(CAudioChunkSplitter, ChunkLimitIsTheSmallerBudgetInSamples) {
    // The default limit must be smaller than kDurationBudget seconds' worth of samples, so the
    // sample count is the budget that binds; a limit of 0 falls back to this default.
    EXPECT_EQ(79691776, CAudioChunkSplitter::kChunkLimitSamples);
    EXPECT_LT(CAudioChunkSplitter::kChunkLimitSamples, CAudioChunkSplitter::kDurationBudget * kRate);
    CAudioChunkSplitter splitter;
    splitter.SetChunkLimit(0);
    EXPECT_EQ(CAudioChunkSplitter::kChunkLimitSamples, splitter.GetChunkLimit());
}

// Each source becomes 16 kHz mono MP3 chunks of exactly the limit (the last one holds the
// rest), named in order, that together hold the whole source.
TEST(CAudioChunkSplitter, ChunksCoverTheSourceWithoutGapOrOverlap) {
    // Chunk counts follow from duration times 16000 over the limit, rounded up. A 5 s source is
    // 80000 samples, and a 32000 limit gives 32000 + 32000 + 16000, which is 3 chunks. A 1 s
    // source with a 12345 limit gives 12345 + 3655, which is 2. A 2.5 s source is 40000 samples,
    // which fits in one chunk.
    struct Row {
        const char* name;
        FfTestMediaSpec shape;
        int64_t limit;
        size_t chunks;
    } rows[] = {
        {"stereo44k.mp3", {5.0, 44100, 2, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}, 2 * kRate, 3},
        {"mono16k.wav", {3.0, 16000, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}, kRate, 3},
        {"clip.mp4", {2.5, 48000, 2, AV_CODEC_ID_NONE, 64, 48, 25, AV_CODEC_ID_MPEG4}, 10 * kRate, 1},
        {"short.m4a", {1.0, 22050, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}, 12345, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        const std::string source = folder.File(row.name);
        ASSERT_EQ(0, FfWriteTestMedia(source, row.shape));
        FfDecodedAudio original;
        ASSERT_EQ(0, FfDecodeAudioFile(source, &original));

        CAudioChunkSplitter splitter;
        splitter.SetChunkLimit(row.limit);
        // Chunks go into a "pcm" subfolder that the splitter itself creates.
        const auto chunks = Narrow(splitter.Split(Utf82Unicode(source), Utf82Unicode(folder.File("pcm"))));
        EXPECT_EQ(L"", splitter.GetErrorText());
        ASSERT_EQ(row.chunks, chunks.size());
        int64_t total = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            SCOPED_TRACE(chunks[i]);
            // Chunk names are src_split_<index>.mp3, counted from 0, whatever the source is
            // called.
            EXPECT_EQ(folder.File("pcm/src_split_" + std::to_string(i) + ".mp3"), chunks[i]);
            FfDecodedAudio chunk;
            ASSERT_EQ(0, FfDecodeAudioFile(chunks[i], &chunk));
            EXPECT_EQ(kRate, chunk.sampleRate);
            EXPECT_EQ(1, chunk.channels);
            // Only the last chunk may fall short of the limit; every earlier one holds exactly
            // limit samples.
            if (i + 1 < chunks.size())
                EXPECT_EQ(row.limit, chunk.samples);
            else
                EXPECT_LE(chunk.samples, row.limit);
            EXPECT_GT(chunk.samples, 0);
            total += chunk.samples;
        }
        // Resampling moves the end by at most a few samples.
        EXPECT_NEAR(original.Seconds() * kRate, static_cast<double>(total), 16.0);
    }
}

// Encoding beside decoding writes the very bytes that encoding after it on one thread writes,
// cut at the same samples, whether or not a cut falls on an encoder frame's edge.
TEST(CAudioChunkSplitter, TwoThreadsWriteTheSameChunksAsOne) {
    // The limits mix an odd cut (2 * kRate + 7), a multiple of 1152, the default limit (one chunk
    // for a 3 s source) and a 1000-sample cut that splits a 2 s source into 32 chunks.
    struct Row {
        const char* name;
        FfTestMediaSpec shape;
        int64_t limit;
    } rows[] = {
        {"stereo44k.mp3", {7.0, 44100, 2}, 2 * kRate + 7},
        {"stereo48k.wav", {4.0, 48000, 2}, 1152 * 20},
        {"mono22k.m4a", {3.0, 22050, 1}, CAudioChunkSplitter::kChunkLimitSamples},
        {"mono16k.wav", {2.0, 16000, 1}, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        const std::string source = folder.File(row.name);
        ASSERT_EQ(0, FfWriteTestMedia(source, row.shape));
        // made[0] comes from Threading::One and made[1] from Threading::Two, each written into its
        // own out folder so the runs do not overwrite each other.
        std::vector<std::string> made[2];
        const CAudioChunkSplitter::Threading threadings[2] = {CAudioChunkSplitter::Threading::One,
                                                              CAudioChunkSplitter::Threading::Two};
        for (int i = 0; i < 2; ++i) {
            CAudioChunkSplitter splitter;
            splitter.SetChunkLimit(row.limit);
            splitter.SetThreading(threadings[i]);
            made[i] =
                Narrow(splitter.Split(Utf82Unicode(source), Utf82Unicode(folder.File("out" + std::to_string(i)))));
            EXPECT_EQ(L"", splitter.GetErrorText());
        }
        ASSERT_FALSE(made[0].empty());
        ASSERT_EQ(made[0].size(), made[1].size());
        for (size_t c = 0; c < made[0].size(); ++c) {
            SCOPED_TRACE(c);
            const std::string one = ReadFileBytes(made[0][c]);
            EXPECT_GT(one.size(), 0u);
            // EXPECT_TRUE on == reports a mismatch without printing both binary files.
            EXPECT_TRUE(one == ReadFileBytes(made[1][c]));
        }
    }
}

// A chunk that cannot be made fails the split on the encoding side: the decoding side stops,
// the message is the encoder's, and no chunk stays.
TEST(CAudioChunkSplitter, EncodingFailureStopsTheSplitWithItsMessage) {
    for (const auto threading : {CAudioChunkSplitter::Threading::One, CAudioChunkSplitter::Threading::Two}) {
        SCOPED_TRACE(threading == CAudioChunkSplitter::Threading::One ? "one thread" : "two threads");
        CTempFolder folder;
        const std::string source = folder.File("tone.wav");
        // At a 1-second limit, a 20-second source gives many chunks, so decoding still has work
        // left when the second chunk fails.
        ASSERT_EQ(0, FfWriteTestMedia(source, {20.0, 44100, 2}));
        // A folder where the second chunk should go.
        std::filesystem::create_directories(folder.File("pcm/src_split_1.mp3/x"));
        CAudioChunkSplitter splitter;
        splitter.SetThreading(threading);
        splitter.SetChunkLimit(kRate);
        EXPECT_TRUE(splitter.Split(Utf82Unicode(source), Utf82Unicode(folder.File("pcm"))).empty());
        EXPECT_EQ(L"创建输出文件失败", splitter.GetErrorText());
        // The first chunk, already written, must be deleted once the second one fails.
        EXPECT_FALSE(FileExists(folder.File("pcm/src_split_0.mp3")));
    }
}

TEST(CAudioChunkSplitter, ReportsProgressUpToHalf) {
    CTempFolder folder;
    const std::string source = folder.File("tone.wav");
    ASSERT_EQ(0, FfWriteTestMedia(source, {2.0, 44100, 2}));
    std::vector<double> reports;
    CAudioChunkSplitter splitter;
    splitter.SetProgressCallback([&](double percent) { reports.push_back(percent); });
    ASSERT_EQ(1u, splitter.Split(Utf82Unicode(source), Utf82Unicode(folder.Path())).size());
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1], reports[i]);
    EXPECT_GE(reports.front(), 0.0);
    // A split on its own reports progress only up to about 50 percent, never going backwards on
    // the way.
    EXPECT_NEAR(50.0, reports.back(), 1.0);
}

TEST(CAudioChunkSplitter, FailuresNameTheStepAndLeaveNoChunk) {
    CTempFolder folder;
    const std::string silentVideo = folder.File("silent.avi");
    // A spec with 0 audio channels yields a video file that has no audio stream.
    ASSERT_EQ(0, FfWriteTestMedia(silentVideo, {1.0, 44100, 0, AV_CODEC_ID_NONE, 64, 48, 10, AV_CODEC_ID_MPEG4}));
    ASSERT_TRUE(folder.WriteFile("noise.mp3", std::string(4096, '\x5a')));
    ASSERT_TRUE(folder.WriteFile("blocker", "a file where the folder should be"));
    const std::string tone = folder.File("tone.wav");
    ASSERT_EQ(0, FfWriteTestMedia(tone, {1.0, 16000, 1}));

    struct Row {
        const char* name;
        std::string source;
        std::string chunkFolder;
        std::wstring error;
    } rows[] = {
        {"no audio stream", silentVideo, folder.File("pcm"), L"寻找源音频流失败"},
        {"missing source", folder.File("missing.wav"), folder.File("pcm"), L"打开源音频文件失败"},
        {"a folder as source", folder.Path(), folder.File("pcm"), L"打开源音频文件失败"},
        {"chunk folder blocked", tone, folder.File("blocker/pcm"), L"创建临时输出目录失败"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CAudioChunkSplitter splitter;
        EXPECT_TRUE(splitter.Split(Utf82Unicode(row.source), Utf82Unicode(row.chunkFolder)).empty());
        EXPECT_EQ(row.error, splitter.GetErrorText());
        // Whatever step fails, the chunk folder holds no first chunk afterwards.
        EXPECT_FALSE(FileExists(row.chunkFolder + "/src_split_0.mp3"));
    }
}

TEST(CAudioChunkSplitter, StopDuringTheSplitDeletesTheChunksMadeSoFar) {
    CTempFolder folder;
    const std::string source = folder.File("long.wav");
    ASSERT_EQ(0, FfWriteTestMedia(source, {6.0, 44100, 2}));
    std::atomic<bool> stop{false};
    // The splitter reads this flag during the split; setting it from the progress callback stops
    // the split partway through.
    CAudioChunkSplitter splitter(&stop);
    splitter.SetChunkLimit(kRate);
    // Stops once the split has passed the middle, with several chunks written.
    splitter.SetProgressCallback([&](double percent) {
        // A 6 s source at a 1 s limit plans six chunks, and the loop below checks that none of the
        // six remains.
        if (percent > 30)
            stop = true;
    });
    EXPECT_TRUE(splitter.Split(Utf82Unicode(source), Utf82Unicode(folder.File("pcm"))).empty());
    // A stop has its own error text, distinct from the encoder and decoder messages.
    EXPECT_EQ(L"操作中断", splitter.GetErrorText());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(FileExists(folder.File("pcm/src_split_" + std::to_string(i) + ".mp3"))) << i;
}

}  // namespace
