// Conversions through the real programs: the project's ffmpeg (AMR itself,
// everything else through the system's ffmpeg) and build_3party (LibreOffice).

#include "media/MediaRunners.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/StrConvert.h"
#include "media/PcmMix.h"
#include "tests/media/FfTestMedia.h"
#include "tests/media/MediaTestUtil.h"

namespace {

using namespace std::chrono_literals;

// A 440 Hz sine at kPcmSampleRate, scaled to a fraction of 32767. The length is truncated to whole
// samples.
std::vector<std::int16_t> Tone(double seconds, double amplitude) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kPcmSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * i / kPcmSampleRate));
    }
    return samples;
}

// Computing in int keeps the absolute value of -32768 from overflowing int16.
std::int16_t Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<std::int16_t>(peak);
}

class RoundTripTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder of the programs under test comes from the environment, and SetUp stops if it
        // is unset.
        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        // TearDown sets the folder back to empty, so later tests do not inherit it.
        SetMediaProgramFolder(Utf82Unicode(bin));
        ::unsetenv("BUILD_3PARTY_TIMEOUT_SECONDS");
        // Names with blanks, quotes, Chinese characters and a leading '-'.
        m_sub = m_dir.File("-音频 \"out\" 'x'");
        // Every fixture gets a new temporary folder, so creating the subfolder must succeed.
        ASSERT_EQ(::mkdir(m_sub.c_str(), 0755), 0);
    }
    void TearDown() override { SetMediaProgramFolder(L""); }

    // Every file a test uses goes into the oddly named subfolder, so each conversion has to cope
    // with such names.
    std::string Sub(const std::string& name) const { return m_sub + "/" + name; }

    CTempFolder m_dir;
    std::string m_sub;
};

TEST_F(RoundTripTest, PcmBecomesEveryOutputFormat) {
    WriteSamples(Sub("-voice 声音.pcm"), Tone(2.0, 0.5));
    struct Row {
        const char* file;
        int rate;
        int channels;
        double peak;
    };
    // ffmpeg spreads mono over two channels at -3 dB each.
    const double stereoPeak = 0.5 * M_SQRT1_2;
    // The mp3, m4a and wav targets come back as 16 kHz stereo with a peak of 0.5 * 0.707, about
    // 0.354. AMR comes back as 8 kHz mono and keeps 0.5. The upper-case ".AMR" must also be
    // recognised as AMR.
    const Row rows[] = {
        {"out 1.mp3", 16000, 2, stereoPeak}, {"out 2.m4a", 16000, 2, stereoPeak}, {"out 3.wav", 16000, 2, stereoPeak},
        {"out 4.amr", 8000, 1, 0.5},         {"out 5.AMR", 8000, 1, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("-voice 声音.pcm")), Utf82Unicode(Sub(r.file))));
        FfDecodedAudio d;
        ASSERT_EQ(FfDecodeAudioFile(Sub(r.file), &d), 0);
        EXPECT_EQ(d.sampleRate, r.rate);
        EXPECT_EQ(d.channels, r.channels);
        // Encoders add a little priming and padding.
        EXPECT_NEAR(d.Seconds(), 2.0, 0.1);
        EXPECT_NEAR(d.peak, r.peak, 0.05);
    }
    // The .amr file must begin with the AMR file header, not with some other container saved under
    // that name.
    EXPECT_EQ(ReadBytes(Sub("out 4.amr")).substr(0, 6), "#!AMR\n");
}

TEST_F(RoundTripTest, AnyAudioBecomesAmr) {
    // The AMR encoder decodes whatever it is given, not only raw PCM.
    WriteSamples(Sub("v.pcm"), Tone(1.0, 0.4));
    ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("v.pcm")), Utf82Unicode(Sub("v.m4a"))));
    // The test does not create the "new" folder, so the conversion has to make it.
    ASSERT_TRUE(ConvertMediaFile(Utf82Unicode(Sub("v.m4a")), Utf82Unicode(Sub("new/v.amr"))));
    FfDecodedAudio d;
    ASSERT_EQ(FfDecodeAudioFile(Sub("new/v.amr"), &d), 0);
    EXPECT_EQ(d.sampleRate, 8000);
    EXPECT_EQ(d.channels, 1);
    EXPECT_NEAR(d.Seconds(), 1.0, 0.1);
    EXPECT_NEAR(d.peak, 0.4 * M_SQRT1_2, 0.05);  // the m4a is stereo at -3 dB
}

TEST_F(RoundTripTest, AmrOfUnevenLengthIsPaddedToWholeFrames) {
    // 0.5 s plus 7 samples at 16 kHz: 25 full 20 ms frames and one padded one.
    std::vector<std::int16_t> tone = Tone(0.5, 0.3);
    tone.resize(tone.size() + 7, 100);
    WriteSamples(Sub("v.pcm"), tone);
    ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("v.pcm")), Utf82Unicode(Sub("v.amr"))));
    // The input is 8000 + 7 samples at 16 kHz. That gives 25 frames of 320 input samples and a
    // padded 26th, so the file is a 6-byte header plus 26 frames of 32 bytes each, 838 bytes.
    EXPECT_EQ(ReadBytes(Sub("v.amr")).size(), 6u + 26u * 32u);
    FfDecodedAudio d;
    ASSERT_EQ(FfDecodeAudioFile(Sub("v.amr"), &d), 0);
    // Each decoded frame is 20 ms at 8 kHz, 160 samples, so 26 frames give 4160.
    EXPECT_EQ(d.samples, 26 * 160);
}

TEST_F(RoundTripTest, PcmOfOddLengthBecomesEveryFormat) {
    // Half a sample at the end is dropped, by the AMR encoder too.
    WriteSamples(Sub("v.pcm"), Tone(0.5, 0.3));
    // One extra byte leaves half a 16-bit sample at the end.
    WriteBytes(Sub("odd.pcm"), ReadBytes(Sub("v.pcm")) + "\x01");
    for (const char* file : {"odd.amr", "odd.mp3", "odd.wav"}) {
        SCOPED_TRACE(file);
        std::wstring reason;
        // This overload fills `reason`, which is printed if the conversion fails.
        ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("odd.pcm")), Utf82Unicode(Sub(file)), {}, reason))
            << Unicode2Utf8(reason);
        FfDecodedAudio d;
        ASSERT_EQ(FfDecodeAudioFile(Sub(file), &d), 0);
        EXPECT_NEAR(d.Seconds(), 0.5, 0.1);
    }
}

TEST_F(RoundTripTest, PcmWithoutAudioGivesNoFile) {
    // A zero-byte PCM file: every format must fail, give a reason and leave no target behind.
    WriteBytes(Sub("empty.pcm"), "");
    for (const char* file : {"e.mp3", "e.m4a", "e.wav", "e.amr"}) {
        SCOPED_TRACE(file);
        std::wstring reason;
        EXPECT_FALSE(ConvertPcmToAudio(Utf82Unicode(Sub("empty.pcm")), Utf82Unicode(Sub(file)), {}, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(FileExists(Sub(file)));
    }
    // The AMR encoder itself refuses to write a header without frames.
    std::wstring reason;
    const std::wstring ffmpeg = GetMediaProgramFolder() + L"/ffmpeg";
    // This calls the project's ffmpeg directly. The "file:" prefix makes ffmpeg take each argument
    // as a local file path.
    EXPECT_FALSE(RunExeWait(ffmpeg,
                            {L"-f", L"s16be", L"-ac", L"1", L"-ar", L"16000", L"-acodec", L"pcm_s16le", L"-i",
                             Utf82Unicode("file:" + Sub("empty.pcm")), Utf82Unicode("file:" + Sub("e.amr"))},
                            {}, reason));
    // The failure must carry this exact phrase from the encoder.
    EXPECT_NE(reason.find(L"no audio in the input"), std::wstring::npos) << Unicode2Utf8(reason);
    EXPECT_FALSE(FileExists(Sub("e.amr")));
}

TEST_F(RoundTripTest, MusicVolumeHalfHalvesThePeak) {
    WriteSamples(Sub("tone.pcm"), Tone(1.0, 0.6));
    ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("tone.pcm")), Utf82Unicode(Sub("music.wav"))));
    // 0 is used for the full-level copy and 0.5 for the halved one.
    ASSERT_TRUE(ConvertToPcm(Utf82Unicode(Sub("music.wav")), Utf82Unicode(Sub("full.pcm")), 0));
    ASSERT_TRUE(ConvertToPcm(Utf82Unicode(Sub("music.wav")), Utf82Unicode(Sub("half.pcm")), 0.5));
    const std::vector<std::int16_t> full = ReadSamples(Sub("full.pcm"));
    const std::vector<std::int16_t> half = ReadSamples(Sub("half.pcm"));
    // One second at 16 kHz gives 16000 samples, and the stereo wav comes back as a single channel.
    EXPECT_EQ(full.size(), 16000u);
    EXPECT_EQ(half.size(), full.size());
    // 0.6 * 0.707 * 32767 is about 13900.
    EXPECT_NEAR(Peak(full), 0.6 * M_SQRT1_2 * 32767, 100);  // through stereo at -3 dB
    EXPECT_NEAR(Peak(half), Peak(full) / 2.0, 40);
}

TEST_F(RoundTripTest, FailedEncodingLeavesNoTarget) {
    // Not a PCM file the ffmpeg program can open.
    EXPECT_FALSE(ConvertPcmToAudio(Utf82Unicode(Sub("missing.pcm")), Utf82Unicode(Sub("x.amr"))));
    EXPECT_FALSE(FileExists(Sub("x.amr")));
    EXPECT_FALSE(ConvertPcmToAudio(Utf82Unicode(Sub("missing.pcm")), Utf82Unicode(Sub("x.mp3"))));
    EXPECT_FALSE(FileExists(Sub("x.mp3")));
    EXPECT_FALSE(ConvertToPcm(Utf82Unicode(Sub("missing.mp3")), Utf82Unicode(Sub("x.pcm")), 0.5));
}

TEST_F(RoundTripTest, MediaDurationInWholeSeconds) {
    WriteSamples(Sub("long.pcm"), Tone(59.9, 0.2));
    ASSERT_TRUE(ConvertPcmToAudio(Utf82Unicode(Sub("long.pcm")), Utf82Unicode(Sub("long 59.9.wav"))));
    // 59.9 s is truncated to 59, not rounded up to 60.
    const std::int64_t seconds = GetMediaDuration(Utf82Unicode(Sub("long 59.9.wav")));
    EXPECT_EQ(seconds, 59);
    EXPECT_EQ(FormatHms(seconds), L"00:00:59");

    WriteBytes(Sub("subtitles.srt"), "1\n00:00:00,000 --> 00:00:02,000\nhello\n\n");
    // A file without audio gives a negative value, a missing file gives 0, and an empty file gives
    // at most 0.
    EXPECT_LT(GetMediaDuration(Utf82Unicode(Sub("subtitles.srt"))), 0);  // no audio stream
    EXPECT_EQ(GetMediaDuration(Utf82Unicode(Sub("missing.mp3"))), 0);
    WriteBytes(Sub("empty.mp3"), "");
    EXPECT_LE(GetMediaDuration(Utf82Unicode(Sub("empty.mp3"))), 0);
}

TEST_F(RoundTripTest, MediaDurationNeverOpensTheNetwork) {
    // The zeroed address has port 0, so bind picks a free loopback port, which getsockname then
    // reads back.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/a.mp3";

    // Both playlists point at the listener. A duration lookup that followed them would connect to
    // it.
    WriteBytes(Sub("list.m3u8"), "#EXTM3U\n#EXTINF:10,\n" + url + "\n");
    WriteBytes(Sub("list.m3u"), url + "\n");
    EXPECT_LE(GetMediaDuration(Utf82Unicode(Sub("list.m3u8"))), 0);
    EXPECT_LE(GetMediaDuration(Utf82Unicode(Sub("list.m3u"))), 0);
    EXPECT_EQ(GetMediaDuration(Utf82Unicode(url)), 0);

    // With a zero timeout, poll reports the listener readable only if a connection is already
    // waiting.
    pollfd waiting{listener, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "something connected to the local listener";
    ::close(listener);
}

// One LibreOffice run takes seconds: each format is a test of its own, so they run side by side.
class DocumentRoundTripTest : public RoundTripTest, public testing::WithParamInterface<const char*> {};

TEST_P(DocumentRoundTripTest, TranscriptThroughAWordDocumentAndBack) {
    const std::wstring text = L"第一行：你好，世界！\nSecond line \"quoted\" & <tag>\n第三行 123";
    // The loop writes each character as its low byte then its high byte. Every character of `text`
    // fits in 16 bits.
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : text) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>((c >> 8) & 0xFF);
    }
    WriteBytes(Sub("转写 \"1\".txt"), utf16);
    // The parameter picks the Word format, and the name again starts with '-' and holds quotes and
    // blanks.
    const std::string word = Sub(std::string("-文档 'a' b.") + GetParam());
    ASSERT_TRUE(ConvertDocument(Utf82Unicode(Sub("转写 \"1\".txt")), Utf82Unicode(word)));
    ASSERT_TRUE(ConvertDocument(Utf82Unicode(word), Utf82Unicode(Sub("back.txt"))));
    const std::string bytes = ReadBytes(Sub("back.txt"));
    // The text comes back with a fixed three-byte prefix, which is checked and then stripped
    // before comparing.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    std::wstring got = Utf82Unicode(bytes.substr(3));
    // Trailing line breaks are dropped, since the converter may end the text with them.
    while (!got.empty() && (got.back() == L'\n' || got.back() == L'\r'))
        got.pop_back();
    EXPECT_EQ(got, text);
    // The converter writes exactly the target asked for and nothing beside it.
    EXPECT_FALSE(FileExists(Sub("-文档 'a' b.txt")));
}

// Each format runs as its own test instance.
INSTANTIATE_TEST_SUITE_P(Formats, DocumentRoundTripTest, testing::Values("doc", "docx"));

TEST_F(RoundTripTest, WordToWordChangesTheFormat) {
    WriteBytes(Sub("a.txt"), "\xEF\xBB\xBF你好，世界！");
    ASSERT_TRUE(ConvertDocument(Utf82Unicode(Sub("a.txt")), Utf82Unicode(Sub("a.docx"))));
    // Each target is told apart by its leading bytes, which shows the format really changed and
    // not just the extension.
    EXPECT_EQ(ReadBytes(Sub("a.docx")).substr(0, 4), "PK\x03\x04");
    ASSERT_TRUE(ConvertDocument(Utf82Unicode(Sub("a.docx")), Utf82Unicode(Sub("b.doc"))));
    EXPECT_EQ(ReadBytes(Sub("b.doc")).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

TEST_F(RoundTripTest, WordSourcesAreReadOnlyByTheirOwnFilter) {
    // The bytes come from a fixed formula, so every run sees the same garbage.
    std::string random(20000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + i / 13) % 251);
    WriteBytes(Sub("garbage.doc"), random);
    // The same garbage is placed behind the leading bytes checked for .doc and .docx above, so
    // each file looks like its format at first glance.
    WriteBytes(Sub("ole garbage.doc"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + random);
    WriteBytes(Sub("garbage.docx"), "PK\x03\x04" + random);
    for (const char* name : {"garbage.doc", "ole garbage.doc", "garbage.docx"}) {
        SCOPED_TRACE(name);
        std::wstring reason;
        EXPECT_FALSE(ConvertDocument(Utf82Unicode(Sub(name)), Utf82Unicode(Sub("garbage.txt")), {}, reason))
            << "garbage became text";
        EXPECT_FALSE(reason.empty());
        EXPECT_FALSE(FileExists(Sub("garbage.txt")));
    }
}

TEST_F(RoundTripTest, EmptyWordDocumentGivesAnEmptyText) {
    // Even a zero-byte .docx converts. Both it and the resulting .doc must then give a text
    // holding nothing but the three-byte prefix.
    WriteBytes(Sub("empty.docx"), "");
    ASSERT_TRUE(ConvertDocument(Utf82Unicode(Sub("empty.docx")), Utf82Unicode(Sub("empty.doc"))));
    for (const char* name : {"empty.docx", "empty.doc"}) {
        SCOPED_TRACE(name);
        std::wstring reason;
        ASSERT_TRUE(ConvertDocument(Utf82Unicode(Sub(name)), Utf82Unicode(Sub("empty.txt")), {}, reason))
            << Unicode2Utf8(reason);
        EXPECT_EQ(ReadBytes(Sub("empty.txt")), "\xEF\xBB\xBF");
    }
}

// True while a live process has text in its command line.
bool AnyProcessMentions(const std::string& text) {
    // Every numeric entry in /proc is a process. Its cmdline holds the arguments separated by NUL
    // bytes, and `text` is searched for in those raw bytes.
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        const std::string cmdline = ReadBytes("/proc/" + std::string(entry->d_name) + "/cmdline");
        if (cmdline.find(text) != std::string::npos)
            found = true;
    }
    ::closedir(proc);
    return found;
}

bool WaitNoProcessMentions(const std::string& text) {
    // Checks every 20 ms and gives up after 20 s.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (AnyProcessMentions(text)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// LibreOffice's work folders go below a TMPDIR of the test's own.
class OfficeProcessTest : public RoundTripTest {
protected:
    // TMPDIR points into the test's folder, so LibreOffice's work folders land there. Processes
    // still running on them then carry m_tmp in their command line.
    void SetUp() override {
        RoundTripTest::SetUp();
        m_tmp = m_dir.File("tmp");
        ASSERT_EQ(::mkdir(m_tmp.c_str(), 0755), 0);
        ::setenv("TMPDIR", m_tmp.c_str(), 1);
        WriteBytes(Sub("a.txt"), "\xEF\xBB\xBFhello");
    }
    // Both variables are cleared so later tests see neither the TMPDIR nor a timeout.
    void TearDown() override {
        ::unsetenv("TMPDIR");
        ::unsetenv("BUILD_3PARTY_TIMEOUT_SECONDS");
        RoundTripTest::TearDown();
    }

    // True once some conversion has started LibreOffice on its profile.
    bool OfficeStarted() const {
        std::error_code ec;
        // The error_code overloads make a missing or unreadable folder count as empty instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(m_tmp, ec)) {
            // A subfolder holding "profile" is taken as the sign that LibreOffice has started.
            if (std::filesystem::exists(entry.path() / "profile", ec))
                return true;
        }
        return false;
    }

    // What is left in the test's TMPDIR, one path a line.
    std::string LeftInTmp() const {
        std::string left;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_tmp, ec))
            left += entry.path().string() + "\n";
        return left;
    }

    std::string m_tmp;
};

TEST_F(OfficeProcessTest, ConversionIsBoundedInTime) {
    ::setenv("BUILD_3PARTY_TIMEOUT_SECONDS", "0.001", 1);
    // The timeout was set to 0.001 s, far too short for any conversion, so it must fail. No
    // target, no live process and no work folder may remain.
    EXPECT_FALSE(ConvertDocument(Utf82Unicode(Sub("a.txt")), Utf82Unicode(Sub("a.docx"))));
    EXPECT_FALSE(FileExists(Sub("a.docx")));
    EXPECT_TRUE(WaitNoProcessMentions(m_tmp));
    // The work folder went with the run.
    EXPECT_EQ(LeftInTmp(), "");
}

TEST_F(OfficeProcessTest, StopEndsLibreOfficeToo) {
    // The stop callback cancels the conversion once LibreOffice has created its profile. The 120 s
    // deadline only guards against a hang, and deadlinePassed staying false shows the profile was
    // the reason for stopping.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool deadlinePassed = false;
    auto stop = [&] {
        deadlinePassed = std::chrono::steady_clock::now() > deadline;
        return deadlinePassed || OfficeStarted();
    };
    EXPECT_FALSE(ConvertDocument(Utf82Unicode(Sub("a.txt")), Utf82Unicode(Sub("a.docx")), stop));
    EXPECT_FALSE(deadlinePassed);
    EXPECT_FALSE(FileExists(Sub("a.docx")));
    EXPECT_TRUE(WaitNoProcessMentions(m_tmp));
    // The converter had the time to remove its work folder and LibreOffice's profile.
    EXPECT_EQ(LeftInTmp(), "");
}

}  // namespace
