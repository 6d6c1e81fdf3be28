/*
 * Checks the media runners against a recording program that is linked in as both ffmpeg and
 * build_3party. Each run's argument vector is read back from a NUL-separated file and compared
 * with the expected one. The fixture points the runners at a temporary bin folder and clears the
 * TVC_RECORD_* variables. The tests then set those variables to make the recorded run fail, hang,
 * print to stderr, end by a signal or create its last argument. Covered are argument order for odd
 * file names, document mode choice, removal of failed or stale targets, stop conditions, failure
 * reasons, a target that is the source, and locale-free formatting.
 */
#include "media/MediaRunners.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "tests/media/MediaTestUtil.h"
#include "tests/support/CScopedCommaLocale.h"

namespace {

using namespace std::chrono_literals;

// Folder of the built test programs; an empty string when TVC_TEST_BIN_DIR is not set.
std::string BinDir() {
    const char* dir = std::getenv("TVC_TEST_BIN_DIR");
    return dir ? dir : "";
}

// Splits at each NUL byte and keeps only NUL-terminated parts: "a\0b\0" gives {"a", "b"}, "a\0b"
// gives {"a"}, and an empty input gives an empty vector, which is how a run that recorded nothing
// shows.
std::vector<std::string> SplitNul(const std::string& bytes) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : bytes) {
        if (c == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return parts;
}

// Puts the recording stand-in in place of both converter programs.
class RecordingRunnerTest : public testing::Test {
protected:
    // Both converter names are symlinks to one recorder, so every runner's arguments land in the
    // same args file. The TVC_RECORD_* variables are process-wide, so they are cleared here and
    // settings from an earlier test do not carry over.
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ::mkdir(m_dir.File("bin").c_str(), 0755);
        const std::string standIn = BinDir() + "/tvc_record_args";
        ASSERT_EQ(::symlink(standIn.c_str(), m_dir.File("bin/ffmpeg").c_str()), 0);
        ASSERT_EQ(::symlink(standIn.c_str(), m_dir.File("bin/build_3party").c_str()), 0);
        // The runners look up ffmpeg and build_3party in this folder; TearDown clears the setting
        // because it outlives the test.
        SetMediaProgramFolder(Utf82Unicode(m_dir.File("bin")));
        ::setenv("TVC_RECORD_FILE", m_dir.File("args").c_str(), 1);
        ::unsetenv("TVC_RECORD_EXIT");
        ::unsetenv("TVC_RECORD_CREATE_LAST");
        ::unsetenv("TVC_RECORD_HANG");
        ::unsetenv("TVC_RECORD_STDERR");
        ::unsetenv("TVC_RECORD_SIGNAL");
    }
    void TearDown() override { SetMediaProgramFolder(L""); }

    // Deletes the args file after reading it, so each check sees only the run just made, and a
    // later FileExists on it shows whether any converter started.
    std::vector<std::string> Recorded() {
        std::vector<std::string> args = SplitNul(ReadBytes(m_dir.File("args")));
        ::unlink(m_dir.File("args").c_str());
        return args;
    }

    CTempFolder m_dir;
};

// Each argument reaches the program as its own argv entry, unquoted. File paths get a "file:"
// prefix, so the name "-i.pcm" is passed as "file:-i.pcm" and cannot be read as an option.
TEST_F(RecordingRunnerTest, FfmpegArgumentVectors) {
    // Names that a command line would split, unquote or read as an option.
    const std::string odd = m_dir.File("my \"best\" 音乐 'mix' $HOME.mp3");
    const std::string dash = "-i.pcm";
    const std::string pcm = m_dir.File("声音 1.pcm");
    // Fixed head of a conversion to 16 kHz mono s16le PCM; the optional volume filter and the
    // output path follow it.
    const std::vector<std::string> toPcm = {"-y",          "-protocol_whitelist",
                                            "file",        "-i",
                                            "file:" + odd, "-acodec",
                                            "pcm_s16le",   "-f",
                                            "s16le",       "-ac",
                                            "1",           "-ar",
                                            "16000"};
    // Fixed head of an encode from raw mono 16 kHz PCM; the format-specific options and the output
    // path follow it.
    const std::vector<std::string> fromPcm = {"-y",   "-f",    "s16be",      "-ac",       "1",
                                              "-ar",  "16000", "-acodec",    "pcm_s16le", "-protocol_whitelist",
                                              "file", "-i",    "file:" + pcm};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Row {
        const char* name;
        std::function<bool()> run;
        std::vector<std::string> expected;
    };
    // Volume 0 leaves the filter out, and other volumes are printed with six decimals, so 0.5
    // becomes "volume = 0.500000". Targets ending in amr, in either case, get 8000 Hz and 12.2k
    // instead of two channels; the other extensions here get "-ac 2".
    const Row rows[] = {
        {"to pcm, volume 0 has no filter", [&] { return ConvertToPcm(Utf82Unicode(odd), Utf82Unicode(dash), 0); },
         join(toPcm, {"file:-i.pcm"})},
        {"to pcm, volume 0.5", [&] { return ConvertToPcm(Utf82Unicode(odd), Utf82Unicode(dash), 0.5); },
         join(toPcm, {"-filter:a", "volume = 0.500000", "file:-i.pcm"})},
        {"to pcm, volume 1.0", [&] { return ConvertToPcm(Utf82Unicode(odd), Utf82Unicode(dash), 1.0); },
         join(toPcm, {"-filter:a", "volume = 1.000000", "file:-i.pcm"})},
        {"pcm to mp3", [&] { return ConvertPcmToAudio(Utf82Unicode(pcm), Utf82Unicode(odd)); },
         join(fromPcm, {"-ac", "2", "file:" + odd})},
        {"pcm to m4a", [&] { return ConvertPcmToAudio(Utf82Unicode(pcm), L"out put.m4a"); },
         join(fromPcm, {"-ac", "2", "file:out put.m4a"})},
        {"pcm to wav", [&] { return ConvertPcmToAudio(Utf82Unicode(pcm), L"-\"q\".wav"); },
         join(fromPcm, {"-ac", "2", "file:-\"q\".wav"})},
        {"pcm to amr", [&] { return ConvertPcmToAudio(Utf82Unicode(pcm), L"语音.amr"); },
         join(fromPcm, {"-ar", "8000", "-ab", "12.2k", "file:语音.amr"})},
        {"pcm to AMR in capitals", [&] { return ConvertPcmToAudio(Utf82Unicode(pcm), L"x.AMR"); },
         join(fromPcm, {"-ar", "8000", "-ab", "12.2k", "file:x.AMR"})},
        {"audio to pcm without volume",
         [&] { return ConvertAudioToPcm(Utf82Unicode(odd), Utf82Unicode(m_dir.File("new dir/a.pcm"))); },
         join(toPcm, {"file:" + m_dir.File("new dir/a.pcm")})},
        {"any media by extension",
         [&] { return ConvertMediaFile(Utf82Unicode(odd), Utf82Unicode(m_dir.File("more/b c.wav"))); },
         {"-y", "-protocol_whitelist", "file", "-i", "file:" + odd, "file:" + m_dir.File("more/b c.wav")}},
    };
    // Recorded() runs after each conversion, so no row sees another row's arguments.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.run());
        EXPECT_EQ(Recorded(), r.expected);
    }
    // The two runners no feature uses create the target's folder.
    EXPECT_TRUE(FileExists(m_dir.File("new dir")));
    EXPECT_TRUE(FileExists(m_dir.File("more")));
}

// TVC_RECORD_CREATE_LAST makes the recorded run create its last argument, the target, which the
// document runner needs in order to report success.
TEST_F(RecordingRunnerTest, DocumentModesAndArguments) {
    ::setenv("TVC_RECORD_CREATE_LAST", "1", 1);
    const std::string txt = m_dir.File("转写 \"1\".txt");
    const std::string doc = m_dir.File("-out put.doc");
    const std::string docx = m_dir.File("a b.docx");
    const std::string upperTxt = m_dir.File("c.TXT");
    struct Row {
        std::string source, target, mode;
    };
    // The mode follows the lower-case "txt" extension: a txt source gives CTxt2Word, a txt target
    // with another source gives CWord2Txt, and anything else gives CWord2Word. The arguments are
    // the mode, then the source and target paths unchanged.
    const Row rows[] = {
        {txt, doc, "CTxt2Word"},
        {txt, docx, "CTxt2Word"},
        {doc, txt, "CWord2Txt"},
        {docx, doc, "CWord2Word"},
        // The extension test is case-sensitive: "TXT" is a Word document.
        {upperTxt, docx, "CWord2Word"},
        {txt, upperTxt, "CTxt2Word"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode + " " + r.source + " -> " + r.target);
        EXPECT_TRUE(ConvertDocument(Utf82Unicode(r.source), Utf82Unicode(r.target)));
        EXPECT_EQ(Recorded(), (std::vector<std::string>{r.mode, r.source, r.target}));
    }
}

// Text to text is copied inside the process, replacing the old target content, and no program
// runs; a missing source makes the copy fail.
TEST_F(RecordingRunnerTest, TextToTextIsACopy) {
    WriteBytes(m_dir.File("a.txt"), "hello");
    WriteBytes(m_dir.File("b.txt"), "old content");
    EXPECT_TRUE(ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "b.txt")));
    EXPECT_EQ(ReadBytes(m_dir.File("b.txt")), "hello");
    EXPECT_FALSE(FileExists(m_dir.File("args")));  // no converter started
    EXPECT_FALSE(ConvertDocument(WFile(m_dir, "missing.txt"), WFile(m_dir, "c.txt")));
}

TEST_F(RecordingRunnerTest, FailuresAndStaleTargets) {
    // A failed encoding removes the partial target it wrote.
    ::setenv("TVC_RECORD_CREATE_LAST", "1", 1);
    ::setenv("TVC_RECORD_EXIT", "1", 1);
    // Exit code 1 fails the run even though the target was created.
    EXPECT_FALSE(ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "out.mp3")));
    EXPECT_FALSE(FileExists(m_dir.File("out.mp3")));
    EXPECT_FALSE(ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "out.docx")));

    // A converter that succeeds without writing the target fails the document run,
    // and the stale target of an earlier run is gone before the run.
    ::unsetenv("TVC_RECORD_CREATE_LAST");
    ::unsetenv("TVC_RECORD_EXIT");
    WriteBytes(m_dir.File("stale.docx"), "old");
    // ConvertDocument checks for the target after the run, and here the program does not create
    // it.
    EXPECT_FALSE(ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "stale.docx")));
    EXPECT_FALSE(FileExists(m_dir.File("stale.docx")));
    WriteBytes(m_dir.File("stale.pcm"), "old");
    // The PCM run succeeds on exit code 0 without checking for the target, yet the old stale.pcm
    // is still gone, so it was deleted before the program started.
    EXPECT_TRUE(ConvertToPcm(WFile(m_dir, "a.mp3"), WFile(m_dir, "stale.pcm"), 0));
    EXPECT_FALSE(FileExists(m_dir.File("stale.pcm")));

    // Missing programs fail every conversion.
    SetMediaProgramFolder(WFile(m_dir, "nowhere"));
    EXPECT_FALSE(ConvertToPcm(WFile(m_dir, "a.mp3"), WFile(m_dir, "a.pcm"), 1.0));
    EXPECT_FALSE(ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "a.doc")));
    // RunExeWait also reports a program that cannot be found as a failure.
    EXPECT_FALSE(RunExeWait(WFile(m_dir, "nowhere/prog"), {}));
}

TEST_F(RecordingRunnerTest, StopConditionEndsAHungConverter) {
    ::setenv("TVC_RECORD_HANG", "1", 1);
    // The stand-in writes the target before it hangs: a stopped run must not leave it.
    ::setenv("TVC_RECORD_CREATE_LAST", "1", 1);
    const std::string pidFile = m_dir.File("args.pid");
    // The stop condition turns true once the recorded program has written its pid, so each run is
    // stopped while it hangs. The 30 s deadline only ends the wait if no pid appears;
    // ASSERT_FALSE(deadlinePassed) then shows the stop came from the pid.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool deadlinePassed = false;
    auto stop = [&] {
        if (std::chrono::steady_clock::now() > deadline)
            deadlinePassed = true;
        return deadlinePassed || !ReadBytes(pidFile).empty();
    };
    EXPECT_FALSE(ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "out.wav"), stop));
    ASSERT_FALSE(deadlinePassed);
    const pid_t pid = std::atoi(ReadBytes(pidFile).c_str());
    ASSERT_GT(pid, 0);
    // kill with signal 0 only tests whether the process exists, and it still succeeds for an
    // unreaped zombie, so failure here shows the runner both killed the process and waited for it.
    EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped
    EXPECT_FALSE(FileExists(m_dir.File("out.wav"))) << "a half-written target kept the output name";

    ::unlink(pidFile.c_str());
    // The pid file is removed before each further run; otherwise the stop condition would be true
    // at once from the previous process.
    EXPECT_FALSE(ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "a.docx"), stop));
    ASSERT_FALSE(deadlinePassed);
    EXPECT_FALSE(FileExists(m_dir.File("a.docx")));

    ::unlink(pidFile.c_str());
    std::wstring reason;
    // The overload with a reason reports that the run was stopped, not that it failed.
    EXPECT_FALSE(ConvertToPcm(WFile(m_dir, "a.mp3"), WFile(m_dir, "a.pcm"), 0, stop, reason));
    ASSERT_FALSE(deadlinePassed);
    EXPECT_EQ(reason, L"ffmpeg was stopped");
    EXPECT_FALSE(FileExists(m_dir.File("a.pcm")));
}

// Each row sets up one kind of failure and checks that ConvertPcmToAudio and RunExeWait put the
// same text into the reason. The reason starts as "untouched" to prove that it is overwritten.
TEST_F(RecordingRunnerTest, FailuresKeepTheirReason) {
    // 64 bytes pass the whole-sample check, so any failure comes from the program.
    WriteBytes(m_dir.File("v.pcm"), std::string(64, '\1'));
    struct Row {
        const char* name;
        std::function<void()> setUp;
        std::wstring expected;  // contained in the reason
    };
    const Row rows[] = {
        {"exit code and last error line",
         [] {
             ::setenv("TVC_RECORD_EXIT", "3", 1);
             ::setenv("TVC_RECORD_STDERR", "cannot create exist.amr: File exists", 1);
         },
         L"ffmpeg failed with exit code 3: cannot create exist.amr: File exists"},
        {"signal", [] { ::setenv("TVC_RECORD_SIGNAL", "15", 1); }, L"ffmpeg was ended by signal 15 (SIGTERM)"},
        {"program missing", [this] { SetMediaProgramFolder(WFile(m_dir, "nowhere")); },
         L"ffmpeg cannot start: program not found"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.setUp();
        std::wstring reason = L"untouched";
        EXPECT_FALSE(ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "out.mp3"), {}, reason));
        EXPECT_NE(reason.find(r.expected), std::wstring::npos) << Unicode2Utf8(reason);
        reason = L"untouched";
        EXPECT_FALSE(RunExeWait(GetMediaProgramFolder() + L"/ffmpeg", {}, {}, reason));
        EXPECT_NE(reason.find(r.expected), std::wstring::npos) << Unicode2Utf8(reason);
        // The rows change process-wide settings, so each row's settings are undone before the next
        // row.
        for (const char* name : {"TVC_RECORD_EXIT", "TVC_RECORD_STDERR", "TVC_RECORD_SIGNAL"})
            ::unsetenv(name);
        SetMediaProgramFolder(WFile(m_dir, "bin"));
    }
    std::wstring reason = L"untouched";
    // A successful run clears the reason to empty.
    EXPECT_TRUE(ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "out.mp3"), {}, reason));
    EXPECT_EQ(reason, L"");
}

TEST_F(RecordingRunnerTest, EveryRunnerDeletesTheTargetOfAFailedRun) {
    ::setenv("TVC_RECORD_CREATE_LAST", "1", 1);
    ::setenv("TVC_RECORD_EXIT", "1", 1);
    // v.pcm needs whole samples, or ConvertPcmToAudio refuses before the program starts.
    WriteBytes(m_dir.File("v.pcm"), std::string(64, '\1'));
    struct Row {
        const char* name;
        std::function<bool()> run;
        std::string target;
    };
    const Row rows[] = {
        {"to pcm", [&] { return ConvertToPcm(WFile(m_dir, "a.mp3"), WFile(m_dir, "a.pcm"), 0.5); }, "a.pcm"},
        {"pcm to audio", [&] { return ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "v.m4a")); }, "v.m4a"},
        {"document", [&] { return ConvertDocument(WFile(m_dir, "a.txt"), WFile(m_dir, "a.docx")); }, "a.docx"},
        {"audio to pcm", [&] { return ConvertAudioToPcm(WFile(m_dir, "a.mp3"), WFile(m_dir, "b.pcm")); }, "b.pcm"},
        {"media file", [&] { return ConvertMediaFile(WFile(m_dir, "a.mp3"), WFile(m_dir, "a.wav")); }, "a.wav"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.run());
        EXPECT_FALSE(Recorded().empty());  // the converter ran and wrote the target
        EXPECT_FALSE(FileExists(m_dir.File(r.target)));
    }
}

// The target counts as the source by file identity, not by spelling: the same text, a "./" path
// and a hard link are all refused before any program starts, and the source bytes stay unchanged.
TEST_F(RecordingRunnerTest, TargetThatIsTheSourceIsRefused) {
    WriteBytes(m_dir.File("v.pcm"), "voice");
    WriteBytes(m_dir.File("m.txt"), "text");
    ASSERT_EQ(::link(m_dir.File("v.pcm").c_str(), m_dir.File("hard link.pcm").c_str()), 0);
    struct Row {
        const char* name;
        std::function<bool(std::wstring&)> run;
    };
    const std::wstring voice = WFile(m_dir, "v.pcm");
    const std::wstring text = WFile(m_dir, "m.txt");
    const Row rows[] = {
        {"same text", [&](std::wstring& r) { return ConvertToPcm(voice, voice, 0, {}, r); }},
        {"other spelling", [&](std::wstring& r) { return ConvertPcmToAudio(voice, WFile(m_dir, "./v.pcm"), {}, r); }},
        {"hard link", [&](std::wstring& r) { return ConvertMediaFile(voice, WFile(m_dir, "hard link.pcm"), {}, r); }},
        {"text copy", [&](std::wstring& r) { return ConvertDocument(text, text, {}, r); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::wstring reason;
        EXPECT_FALSE(r.run(reason));
        EXPECT_NE(reason.find(L"the target is the source file"), std::wstring::npos) << Unicode2Utf8(reason);
        EXPECT_EQ(ReadBytes(m_dir.File("v.pcm")), "voice");
        EXPECT_EQ(ReadBytes(m_dir.File("m.txt")), "text");
        EXPECT_FALSE(FileExists(m_dir.File("args")));  // no converter started
    }
}

// An empty file and a one-byte file hold no complete 2-byte sample, so they are refused before the
// program starts.
TEST_F(RecordingRunnerTest, PcmWithoutAWholeSampleIsRefused) {
    for (const char* bytes : {"", "x"}) {
        SCOPED_TRACE(std::string("PCM of ") + std::to_string(std::string(bytes).size()) + " bytes");
        WriteBytes(m_dir.File("v.pcm"), bytes);
        std::wstring reason;
        EXPECT_FALSE(ConvertPcmToAudio(WFile(m_dir, "v.pcm"), WFile(m_dir, "v.wav"), {}, reason));
        EXPECT_NE(reason.find(L"holds no audio"), std::wstring::npos) << Unicode2Utf8(reason);
        EXPECT_FALSE(FileExists(m_dir.File("args")));
    }
}

// The volume text must use a decimal point even under a locale whose printf writes a comma. The
// arguments are built inside the scope and checked after the locale is restored.
TEST(VolumeTextTest, IndependentOfTheProcessLocale) {
    std::vector<std::wstring> args;
    {
        // A locale with a decimal comma, built into the test's own folder.
        CScopedCommaLocale locale;
        ASSERT_TRUE(locale.Active());
        char probe[16];
        std::snprintf(probe, sizeof(probe), "%f", 0.5);
        EXPECT_STREQ(probe, "0,500000");  // the locale is really in force
        args = BuildToPcmArgs(L"a.mp3", L"a.pcm", 0.5);
    }
    ASSERT_GE(args.size(), 2u);
    // The volume text is second to last because the output path comes last.
    EXPECT_EQ(args[args.size() - 2], L"volume = 0.500000");
}

// Hours are not capped and every field has at least two digits, so 360000 s gives 100:00:00;
// negative input prints as zero.
TEST(FormatHmsTest, FieldsHaveAtLeastTwoDigits) {
    const std::pair<std::int64_t, const wchar_t*> rows[] = {
        {0, L"00:00:00"},    {59, L"00:00:59"},    {60, L"00:01:00"},      {3599, L"00:59:59"},
        {3600, L"01:00:00"}, {36000, L"10:00:00"}, {360000, L"100:00:00"}, {-5, L"00:00:00"},
    };
    for (const auto& [seconds, text] : rows) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(FormatHms(seconds), text);
    }
}

}  // namespace
