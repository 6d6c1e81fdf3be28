/*
 * Tests the PCM mixers: the file mixers that add music under a voice, once or looped, with
 * optional ducking, and the in-memory helpers for summing, scaling and detecting sound. File cases
 * build a voice that is constant within each mixing block and a short repeating music ramp. That
 * lets Expected compute every output sample directly for comparison. Other tests check odd byte
 * lengths, failures that must leave no output, refusal of an output that is an input, and exact
 * clamping and gain arithmetic.
 */
#include "media/PcmMix.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/media/MediaTestUtil.h"

namespace {

// Samples per mixing block, at 2 bytes each; the voice values change only at these boundaries.
constexpr std::size_t kBlockSamples = kPcmMixBlockBytes / 2;

enum class Mixer { Once, Loop };

struct MixCase {
    const char* name;
    std::size_t voiceBytes;
    std::size_t musicBytes;
    Mixer mixer;
    bool ducking;
    // Voice sample value per block index (0 makes a silent block).
    std::function<std::int16_t(std::size_t block)> voiceValue;
};

// A ramp of 100..149 that repeats every 50 samples, so music placed at a wrong offset changes the
// sum, while values stay far from overflow.
std::int16_t MusicValue(std::size_t sample) { return static_cast<std::int16_t>(100 + sample % 50); }

// Sample i gets the value for block i / kBlockSamples; an odd voiceBytes loses its last byte here.
std::vector<std::int16_t> MakeVoice(const MixCase& c) {
    std::vector<std::int16_t> v(c.voiceBytes / 2);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = c.voiceValue(i / kBlockSamples);
    return v;
}

std::vector<std::int16_t> MakeMusic(std::size_t bytes) {
    std::vector<std::int16_t> m(bytes / 2);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = MusicValue(i);
    return m;
}

// Output the mixers must produce for the constant-per-block voice and the
// ramp music, sample by sample (no sum comes near overflow).
std::vector<std::int16_t> Expected(const MixCase& c) {
    std::vector<std::int16_t> voice = MakeVoice(c);
    const std::size_t musicSamples = c.musicBytes / 2;
    std::vector<std::int16_t> out(voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i) {
        int music = 0;
        // Looping wraps the music by sample index, never by byte, and the once mixer leaves
        // silence after the music ends. Every Loop case has music, so the modulo never sees zero.
        if (c.mixer == Mixer::Loop) {
            music = MusicValue(i % musicSamples);
        } else if (i < musicSamples) {
            music = MusicValue(i);
        }
        // The voice is constant per block, so a nonzero sample marks a speech block. Ducking
        // scales only the music there, and the int cast truncates.
        const bool speech = voice[i] != 0;
        if (c.ducking && speech)
            music = static_cast<int>(music * kPcmDuckingFactor);
        out[i] = static_cast<std::int16_t>(voice[i] + music);
    }
    return out;
}

TEST(PcmMixTest, FileMixersFollowTheVoiceAndPlaceTheMusic) {
    auto speech = [](std::size_t) { return std::int16_t{1000}; };
    auto alternate = [](std::size_t block) { return std::int16_t(block % 2 ? 1000 : 0); };
    // Music lengths such as 10002 and 10001 bytes are not block multiples, so the loop restart
    // falls inside a block; 10001 also leaves an odd trailing byte.
    const MixCase cases[] = {
        {"music longer than voice is cut", 30000, 100000, Mixer::Loop, false, speech},
        {"short music loops", 64000, 10000, Mixer::Loop, false, speech},
        {"short music plays once", 64000, 10000, Mixer::Once, false, speech},
        {"music exactly one block loops", 3 * 12800, 12800, Mixer::Loop, false, speech},
        {"ducking only under speech blocks, looped", 64000, 10002, Mixer::Loop, true, alternate},
        {"ducking only under speech blocks, once", 64000, 30000, Mixer::Once, true, alternate},
        {"music of odd length keeps samples aligned", 40000, 10001, Mixer::Loop, false, speech},
        {"empty voice gives empty output", 0, 10000, Mixer::Loop, false, speech},
        {"once with empty music keeps the voice", 25600, 0, Mixer::Once, true, speech},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder dir;
        WriteSamples(dir.File("voice.pcm"), MakeVoice(c));
        std::vector<std::int16_t> music = MakeMusic(c.musicBytes);
        std::string musicBytes(reinterpret_cast<const char*>(music.data()), music.size() * 2);
        // This extra byte is no sample, and it must not shift where the loop restarts.
        if (c.musicBytes % 2)
            musicBytes += '\x7f';
        WriteBytes(dir.File("music.pcm"), musicBytes);

        auto mix = c.mixer == Mixer::Loop ? MixPcmFileLoop : MixPcmFile;
        ASSERT_TRUE(mix(WFile(dir, "voice.pcm"), WFile(dir, "music.pcm"), WFile(dir, "mix.pcm"), c.ducking));
        // The output length always equals the voice length, whatever the music length.
        EXPECT_EQ(ReadBytes(dir.File("mix.pcm")).size(), c.voiceBytes);
        std::vector<std::int16_t> got = ReadSamples(dir.File("mix.pcm"));
        std::vector<std::int16_t> want = Expected(c);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], want[i]) << "sample " << i;
        }
    }
}

// 12801 bytes leave one byte after the last whole sample, and both mixers must copy it unchanged.
TEST(PcmMixTest, OddVoiceKeepsItsLastByte) {
    CTempFolder dir;
    std::string voice(12801, '\0');
    voice.back() = '\x05';
    WriteBytes(dir.File("voice.pcm"), voice);
    WriteSamples(dir.File("music.pcm"), std::vector<std::int16_t>(100, 7));
    for (auto mix : {MixPcmFile, MixPcmFileLoop}) {
        ASSERT_TRUE(mix(WFile(dir, "voice.pcm"), WFile(dir, "music.pcm"), WFile(dir, "mix.pcm"), true));
        std::string out = ReadBytes(dir.File("mix.pcm"));
        ASSERT_EQ(out.size(), 12801u);
        EXPECT_EQ(out.back(), '\x05');
    }
}

// Every row must fail without creating out.pcm. Looping over empty music fails, while the once
// mixer accepts empty music in the earlier test.
TEST(PcmMixTest, FailuresLeaveNoOutput) {
    CTempFolder dir;
    WriteSamples(dir.File("voice.pcm"), std::vector<std::int16_t>(1000, 10));
    WriteSamples(dir.File("music.pcm"), std::vector<std::int16_t>(100, 10));
    WriteBytes(dir.File("empty.pcm"), "");
    struct Row {
        const char* name;
        std::wstring voice, music, output;
        Mixer mixer;
    };
    const Row rows[] = {
        {"empty voice path", L"", WFile(dir, "music.pcm"), WFile(dir, "out.pcm"), Mixer::Once},
        {"empty music path", WFile(dir, "voice.pcm"), L"", WFile(dir, "out.pcm"), Mixer::Loop},
        {"empty output path", WFile(dir, "voice.pcm"), WFile(dir, "music.pcm"), L"", Mixer::Loop},
        {"missing voice", WFile(dir, "none.pcm"), WFile(dir, "music.pcm"), WFile(dir, "out.pcm"), Mixer::Once},
        {"missing music", WFile(dir, "voice.pcm"), WFile(dir, "none.pcm"), WFile(dir, "out.pcm"), Mixer::Loop},
        {"empty music when looping", WFile(dir, "voice.pcm"), WFile(dir, "empty.pcm"), WFile(dir, "out.pcm"),
         Mixer::Loop},
        {"output folder missing", WFile(dir, "voice.pcm"), WFile(dir, "music.pcm"), WFile(dir, "no/out.pcm"),
         Mixer::Loop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto mix = r.mixer == Mixer::Loop ? MixPcmFileLoop : MixPcmFile;
        EXPECT_FALSE(mix(r.voice, r.music, r.output, false));
        EXPECT_FALSE(FileExists(dir.File("out.pcm")));
    }
}

// Names in the folder, so that a left-over temporary file shows.
std::vector<std::string> Names(const CTempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
}

// An output equal to an input by identity, including "./voice.pcm" and a hard link, is refused;
// the inputs keep their samples and no other file appears.
TEST(PcmMixTest, OutputThatIsAnInputIsRefusedAndTheInputKept) {
    CTempFolder dir;
    const std::vector<std::int16_t> voice(20000, 10);
    const std::vector<std::int16_t> music(3000, 20);
    WriteSamples(dir.File("voice.pcm"), voice);
    WriteSamples(dir.File("music.pcm"), music);
    ASSERT_EQ(::link(dir.File("voice.pcm").c_str(), dir.File("linked.pcm").c_str()), 0);
    struct Row {
        const char* name;
        std::string output;
        Mixer mixer;
    };
    const Row rows[] = {
        {"output is the voice", "voice.pcm", Mixer::Once},
        {"output is the voice, looping", "voice.pcm", Mixer::Loop},
        {"output is the music, looping", "music.pcm", Mixer::Loop},
        {"output is the music", "music.pcm", Mixer::Once},
        {"output is the voice by another spelling", "./voice.pcm", Mixer::Loop},
        {"output is a hard link of the voice", "linked.pcm", Mixer::Once},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto mix = r.mixer == Mixer::Loop ? MixPcmFileLoop : MixPcmFile;
        EXPECT_FALSE(mix(WFile(dir, "voice.pcm"), WFile(dir, "music.pcm"), WFile(dir, r.output), true));
        EXPECT_EQ(ReadSamples(dir.File("voice.pcm")), voice);
        EXPECT_EQ(ReadSamples(dir.File("music.pcm")), music);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"linked.pcm", "music.pcm", "voice.pcm"}));
    }
}

// A failed mix leaves an existing output with its earlier bytes and adds no file.
TEST(PcmMixTest, FailureKeepsAnOutputItDidNotCreate) {
    CTempFolder dir;
    WriteSamples(dir.File("voice.pcm"), std::vector<std::int16_t>(1000, 10));
    WriteBytes(dir.File("empty.pcm"), "");
    WriteBytes(dir.File("out.pcm"), "earlier");
    for (const char* music : {"none.pcm", "empty.pcm"}) {
        SCOPED_TRACE(music);
        EXPECT_FALSE(MixPcmFileLoop(WFile(dir, "voice.pcm"), WFile(dir, music), WFile(dir, "out.pcm"), false));
        EXPECT_EQ(ReadBytes(dir.File("out.pcm")), "earlier");
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"empty.pcm", "out.pcm", "voice.pcm"}));
    }
    // A complete mix replaces it.
    EXPECT_TRUE(MixPcmFile(WFile(dir, "voice.pcm"), WFile(dir, "empty.pcm"), WFile(dir, "out.pcm"), false));
    // 1000 samples mixed with empty music give 2000 bytes, replacing "earlier".
    EXPECT_EQ(ReadBytes(dir.File("out.pcm")).size(), 2000u);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"empty.pcm", "out.pcm", "voice.pcm"}));
}

TEST(PcmMixTest, StreamsClampAndRecoverTheGain) {
    std::vector<std::int16_t> a = {32767, 1000, -32768, 300};
    std::vector<std::int16_t> b = {32767, 1000, -32768, 300};
    // Filled with 12345 so that any sample left unwritten shows.
    std::vector<std::int16_t> out(4, 12345);
    const std::int16_t* buffers[] = {a.data(), b.data()};
    // Two buffers and 8 bytes, that is four samples each.
    MixPcmStreams(buffers, 2, out.data(), a.size() * 2);
    // Sample 0 overflows: gain 32767/65534 = 0.5, then recovers by (1-0.5)/32.
    double gain = 0.5 + 0.5 / 32;
    EXPECT_EQ(out[0], 32767);
    // Here gain is 0.515625, so 2000 * gain = 1031.25, which truncates to 1031.
    EXPECT_EQ(out[1], static_cast<int>(2000 * gain));
    gain += (1 - gain) / 32;
    // Sample 2: -65536 * gain still overflows downwards and sets a new gain.
    EXPECT_EQ(out[2], -32768);
    // The new gain is the ratio that brings the truncated overflowing sum back to -32768.
    const double g2 = -32768.0 / static_cast<int>(-65536 * gain);
    const double g3 = g2 + (1 - g2) / 32;
    EXPECT_EQ(out[3], static_cast<int>(600 * g3));
}

// The length is in bytes, so 5 bytes cover two samples. The sums 10+1 and -20+2 land in the voice
// buffer, and its third sample stays 3.
TEST(PcmMixTest, PairWritesIntoTheVoice) {
    std::vector<std::int16_t> music = {10, -20, 30};
    std::vector<std::int16_t> voice = {1, 2, 3};
    MixPcmPair(music.data(), voice.data(), 5);  // two whole samples
    EXPECT_EQ(voice, (std::vector<std::int16_t>{11, -18, 3}));
}

// Scaling truncates toward zero and clamps: -1001*0.2 = -200.2 gives -200, 20000*2 gives 32767,
// and -32768*-1 clamps to 32767. Each repetition applies the factor again, so 7 goes to 3, 1, then
// 0 with 0.5, and 0 repetitions keep 123.
TEST(PcmMixTest, ScaleTruncatesAndClamps) {
    struct Row {
        std::int16_t in;
        double factor;
        int repetitions;
        std::int16_t expected;
    };
    const Row rows[] = {
        {1000, 0.2, 1, 200}, {-1001, 0.2, 1, -200}, {20000, 2.0, 1, 32767}, {-20000, 2.0, 1, -32768},
        {1000, 0.5, 2, 250}, {7, 0.5, 3, 0},        {123, 1.0, 0, 123},     {-32768, -1.0, 1, 32767},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in << " x " << r.factor << " ^" << r.repetitions);
        std::int16_t samples[2] = {r.in, 999};
        ScalePcm(samples, 3, r.repetitions, r.factor);  // the odd last byte is no sample
        EXPECT_EQ(samples[0], r.expected);
        EXPECT_EQ(samples[1], 999);
    }
}

// Sound needs a mean absolute sample above a threshold between 1.1 and 1.125: ten samples summing
// to 11 fail, eight summing to 9 pass, and -2 counts as 2. Only whole samples count, so 3 bytes
// read just the first sample, 0, and 1 byte reads none.
TEST(PcmMixTest, SoundNeedsAMeanAboveOnePointOneTwo) {
    struct Row {
        const char* name;
        std::vector<std::int16_t> samples;
        std::size_t byteLength;
        bool sound;
    };
    const Row rows[] = {
        {"silence", std::vector<std::int16_t>(6400, 0), 12800, false},
        {"mean 1", std::vector<std::int16_t>(10, -1), 20, false},
        {"mean 1.1", {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, 20, false},
        {"mean 1.125", {1, 1, 1, 1, 1, 1, 1, 2}, 16, true},
        {"mean 2 from negatives", std::vector<std::int16_t>(4, -2), 8, true},
        {"one byte", {1000}, 1, false},
        {"no bytes", {1000}, 0, false},
        {"odd byte after silence", {0, 30000}, 3, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PcmHasSound(r.samples.data(), r.byteLength), r.sound);
    }
}

}  // namespace
