/*
 * Tests CPlayPcm, which plays a raw 16-bit PCM file through PortAudio. Each test points ALSA at
 * its own configuration, so played samples land in a file that the test reads back. Every fixture
 * test calls StartAudio first, and that call must succeed before any CPlayPcm is made; TearDown
 * terminates PortAudio only if it was started. Tests poll IsFinished, then stop or close the
 * player, then compare the captured samples with the input, allowing only zero padding around
 * them. The last test checks the static LoadPcmFile without starting audio.
 */
#include "media/CPlayPcm.h"

#include <gtest/gtest.h>

#include <portaudio.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/media/MediaTestUtil.h"

namespace {

using namespace std::chrono_literals;

// PortAudio on an ALSA configuration of the test's own: "default" is a file
// device that records every played sample, or no device at all.
class PlayPcmTest : public testing::Test {
protected:
    // The configuration file and environment are set before Pa_Initialize so that PortAudio's ALSA
    // backend sees them when it starts; setenv with overwrite 1 replaces any value an earlier test
    // left.
    void StartAudio(bool withDevice) {
        // Without a device, "default" names a sound card that is not there.
        std::string conf = "pcm.!default {\n  type hw\n  card 99\n}\n";
        if (withDevice) {
            // The file plugin writes each sample sent to "default" into captured.raw and passes it
            // on to a null device, so nothing reaches real hardware.
            conf = "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + m_dir.File("captured.raw") +
                   "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n";
        }
        WriteBytes(m_dir.File("asound.conf"), conf);
        ::setenv("ALSA_CONFIG_PATH", m_dir.File("asound.conf").c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        // An ASSERT inside a void helper only returns from the helper; m_started then stays false,
        // so TearDown skips Pa_Terminate.
        ASSERT_EQ(Pa_Initialize(), paNoError);
        m_started = true;
    }
    void TearDown() override {
        if (m_started)
            Pa_Terminate();
    }

    // Polls every 5 ms and gives up after 20 seconds, so a player that never finishes fails the
    // test instead of hanging it.
    static bool WaitFinished(const CPlayPcm& player) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!player.IsFinished()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::vector<std::int16_t> Captured() { return ReadSamples(m_dir.File("captured.raw")); }

    CTempFolder m_dir;
    bool m_started = false;
};

// Values run from 1 to 30000 and are never zero, which ExpectPlayed relies on to find the first
// played sample; with step 7, i = 4286 gives 30002 % 30000 + 1 = 3.
std::vector<std::int16_t> Ramp(std::size_t count, int step) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>((i * step) % 30000 + 1);
    return samples;
}

// The device gets the file's samples in order, framed only by silence:
// PortAudio primes the device with zeros, and the last buffer is filled up
// with zeros. The inputs never start with a zero sample.
void ExpectPlayed(const std::vector<std::int16_t>& captured, const std::vector<std::int16_t>& input) {
    // Skips the leading priming zeros; the first nonzero sample must then be input[0].
    std::size_t start = 0;
    while (start < captured.size() && captured[start] == 0)
        ++start;
    // captured.size() - start cannot underflow because start never passes captured.size().
    ASSERT_GE(captured.size() - start, input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(captured[start + i], input[i]) << "sample " << i;
    for (std::size_t i = start + input.size(); i < captured.size(); ++i)
        ASSERT_EQ(captured[i], 0) << "sample " << i;
}

TEST_F(PlayPcmTest, PlaysTheSamplesOfTheFileAndFinishes) {
    StartAudio(true);
    const std::vector<std::int16_t> input = Ramp(16000, 7);  // one second
    WriteSamples(m_dir.File("voice.pcm"), input);
    CPlayPcm player;
    EXPECT_FALSE(player.IsFinished());
    ASSERT_TRUE(player.Play(WFile(m_dir, "voice.pcm")));
    ASSERT_TRUE(WaitFinished(player));
    player.Stop();
    player.Close();
    EXPECT_FALSE(player.IsActive());
    ExpectPlayed(Captured(), input);
}

TEST_F(PlayPcmTest, OddLastByteIsIgnored) {
    StartAudio(true);
    const std::vector<std::int16_t> input = Ramp(3001, 11);
    // 3001 samples are 6002 bytes; the extra byte makes the file length odd, and only the whole
    // samples may be played.
    std::string bytes(reinterpret_cast<const char*>(input.data()), input.size() * 2);
    WriteBytes(m_dir.File("odd.pcm"), bytes + '\x55');
    CPlayPcm player;
    ASSERT_TRUE(player.Play(WFile(m_dir, "odd.pcm")));
    ASSERT_TRUE(WaitFinished(player));
    player.Stop();
    ExpectPlayed(Captured(), input);
}

TEST_F(PlayPcmTest, SecondPlayReplacesTheFirstAndClearsTheFlag) {
    StartAudio(true);
    WriteSamples(m_dir.File("short.pcm"), Ramp(800, 3));
    // 300 seconds at 16000 samples a second, so this preview is still playing when the next Play
    // replaces it.
    WriteSamples(m_dir.File("long.pcm"), Ramp(16000 * 300, 5));
    CPlayPcm player;
    ASSERT_TRUE(player.Play(WFile(m_dir, "short.pcm")));
    ASSERT_TRUE(WaitFinished(player));
    // The flag belongs to the preview: a new one starts unfinished.
    ASSERT_TRUE(player.Play(WFile(m_dir, "long.pcm")));
    EXPECT_FALSE(player.IsFinished());
    EXPECT_TRUE(player.IsActive());
    // Replacing a running long preview with a short one must still end with IsFinished true.
    ASSERT_TRUE(player.Play(WFile(m_dir, "short.pcm")));
    ASSERT_TRUE(WaitFinished(player));
}

TEST_F(PlayPcmTest, CloseForgetsTheStream) {
    StartAudio(true);
    WriteSamples(m_dir.File("voice.pcm"), Ramp(16000 * 300, 5));
    {
        CPlayPcm player;
        ASSERT_TRUE(player.Play(WFile(m_dir, "voice.pcm")));
        // Stop and Close are each called twice, in both orders, and none of these calls may fail
        // or close the stream a second time.
        player.Stop();
        player.Close();
        player.Close();
        player.Stop();
        EXPECT_FALSE(player.IsActive());
        // Play after Close opens a fresh stream; the destructor closes it once.
        ASSERT_TRUE(player.Play(WFile(m_dir, "voice.pcm")));
        EXPECT_TRUE(player.IsActive());
    }
}

TEST_F(PlayPcmTest, NothingToPlayIsReported) {
    StartAudio(true);
    CPlayPcm player;
    // A missing file makes Play return false before any stream opens, so the player is neither
    // active nor finished.
    EXPECT_FALSE(player.Play(WFile(m_dir, "missing.pcm")));
    EXPECT_FALSE(player.IsActive());
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(PlayPcmTest, WithoutAnOutputDevicePlayFails) {
    // With card 99 absent, opening the output stream fails, so Play returns false even though the
    // file loads.
    StartAudio(false);
    WriteSamples(m_dir.File("voice.pcm"), Ramp(1600, 3));
    CPlayPcm player;
    EXPECT_FALSE(player.Play(WFile(m_dir, "voice.pcm")));
    EXPECT_FALSE(player.IsActive());
}

TEST(PlayPcmLoadTest, ReadsWholeSamplesOnly) {
    CTempFolder dir;
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::int16_t> expected;
    };
    // Bytes 01 00 give 1 and ff ff give -1 (little-endian); the trailing 07 and a lone byte are
    // dropped, and an empty file still loads successfully.
    const Row rows[] = {
        {"empty", "", {}},
        {"one byte", "\x01", {}},
        {"two samples and a byte", std::string("\x01\x00\xff\xff\x07", 5), {1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteBytes(dir.File("f.pcm"), r.bytes);
        // Prefilled with 9s to show that LoadPcmFile replaces the vector's contents instead of
        // appending to them.
        std::vector<std::int16_t> samples = {9, 9, 9};
        EXPECT_TRUE(CPlayPcm::LoadPcmFile(WFile(dir, "f.pcm"), samples));
        EXPECT_EQ(samples, r.expected);
    }
    std::vector<std::int16_t> samples = {9};
    // A missing file returns false but still leaves the vector empty.
    EXPECT_FALSE(CPlayPcm::LoadPcmFile(WFile(dir, "missing.pcm"), samples));
    EXPECT_TRUE(samples.empty());
}

}  // namespace
