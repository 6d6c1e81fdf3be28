// The import dialog of the program's resources on the headless back end, over
// an engine made as its own tests make it (data folder in a temporary home),
// with Debian's ffmpeg libraries for durations and the document converter's
// stand-in for documents (the converter itself is tested with LibreOffice in
// the media suite).
#include "ui/main/files/SDlgLoadingFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLMain.h"
#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "engine/FeatureNames.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/engine/fakes/CFakeMainWindow.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/DocumentStandIn.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

using namespace std::chrono_literals;
using FailureMap = SDlgLoadingFiles::FailureMap;

// The main window's part in an import: takes WM_IMPORT_FAILED, keeps a copy
// of what it carried and deletes the two records, as the main window does.
class SImportReceiver : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    // Counts WM_IMPORT_FAILED messages. Tests reset it between runs and wait for it to rise, so it
    // also marks the end of an import.
    int received = 0;
    FailureMap failures;
    std::wstring feature;

    // The message carries two heap objects whose ownership passes to the receiver. Both are copied
    // into the members before the unique_ptrs delete them on return. Returning 1 with result 0
    // marks the message handled; every other message goes to the base class.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_IMPORT_FAILED) {
            ++received;
            std::unique_ptr<FailureMap> map(reinterpret_cast<FailureMap*>(wp));
            std::unique_ptr<std::wstring> name(reinterpret_cast<std::wstring*>(lp));
            failures = *map;
            feature = *name;
            result = 0;
            return 1;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// Runs the loop until done() holds, looking every 5 ms (the import thread
// posts nothing until it ends); false when the limit passed first.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    // The import thread posts nothing until it ends, so this message-only window's 5 ms timer
    // keeps the loop waking and re-checking done(). The window is destroyed whether or not the
    // limit passed first.
    HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    SetTimer(ticker, 1, 5);
    const bool ok = RunLoopUntil(done, limit);
    DestroyWindow(ticker);
    return ok;
}

// A 16 kHz mono 16-bit WAV file of `seconds` of a quiet square wave.
std::string WavBytes(int seconds) {
    // Worked number: 2 seconds gives 32000 samples and 64000 data bytes. With the 44-byte header
    // the file is 64044 bytes, which the first test expects to show as 62.54 KB (64044 / 1024).
    const uint32_t samples = 16000u * seconds, data = samples * 2;
    std::string bytes;
    // Appends the value low byte first, the little-endian order RIFF uses; u16 does the same for
    // two bytes.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk header and
    // body (8 + 16), and the data header (8), so 36 plus the samples.
    u32(36 + data);
    bytes += "WAVEfmt ";
    // The fmt chunk: 16 bytes long, format 1 (PCM), 1 channel, 16000 Hz, 32000 bytes a second
    // (16000 × 2), 2-byte blocks, 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data);
    // The sign flips every 20 samples, giving a 40-sample period at amplitude 2000. The cast
    // stores -2000 as its two's-complement 16-bit pattern.
    for (uint32_t i = 0; i < samples; ++i)
        u16((i / 20) % 2 ? 2000 : static_cast<uint16_t>(-2000));
    return bytes;
}

// An empty path counts as absent without calling stat. Other paths are converted to UTF-8 for
// stat.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(Unicode2Utf8(path).c_str(), &st) == 0;
}

class DlgLoadingFilesTest : public ProgramFolderTest {
protected:
    // A folder provider over the UI kit's test data is added to the application's resources. The
    // receiver window is created only at the end of this body.
    DlgLoadingFilesTest() : ProgramFolderTest(TVC_UI_PROGRAM_RESOURCES) {
        auto testLayouts = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        EXPECT_TRUE(testLayouts->Init(UiKitTestData()));
        m_app.AddResProvider(testLayouts);

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        EXPECT_NE(bin, nullptr);
        SetMediaProgramFolder(Utf82Unicode(DocumentStandInFolder()));

        // Exiting the process records a failure instead of exiting. Audio start returns 0 and the
        // shutdown request returns false, so no device or machine is touched.
        CBLLMain::Services services;
        services.dialogs = &m_dialogs;
        services.exitProcess = [](int code) { ADD_FAILURE() << "exit " << code; };
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        services.shutdownComputer = [] { return false; };
        m_engine = std::make_unique<CBLLMain>(services);
        // m_xdg is declared before the engine and is already in force here, so CreateDataFolders
        // puts the data folders under the temporary home. mkdir returns 0 only if "in" did not
        // exist before; the test's input files go there.
        m_engine->SetMainWnd(&m_mainWindow);
        EXPECT_TRUE(CreateDataFolders());
        EXPECT_EQ(::mkdir(m_home.File("in").c_str(), 0755), 0);

        // The receiver is created without a parent and shown. Its handle is both the owner of
        // every import dialog and the window that gets WM_IMPORT_FAILED.
        EXPECT_NE(m_receiver.Create(nullptr, 40, 40), nullptr);
        m_receiver.ShowWindow(SW_SHOW);
    }
    // The receiver's window is destroyed here, before the members, which include the receiver
    // object itself, are destroyed.
    ~DlgLoadingFilesTest() override {
        m_receiver.DestroyWindow();
        SetMediaProgramFolder(L"");
    }

    std::wstring In(const std::string& name) const { return Utf82Unicode(m_home.File("in/" + name)); }
    // An ASSERT failure here returns only from this helper. The test itself goes on, with the
    // failure recorded.
    void Write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(m_home.WriteFile("in/" + name, bytes)) << name;
    }
    CBLLTaskMgr& Tasks() { return m_engine->GetTaskMgr(); }

    // Runs an import dialog over the receiver; `script` runs inside its modal loop.
    INT_PTR Run(std::vector<std::wstring> paths, const std::wstring& feature,
                const std::function<void(Scripted<SDlgLoadingFiles>&)>& script) {
        // The script runs inside the dialog's modal loop. DoModal returns the dialog's result once
        // the script, or whatever the script triggers, ends the loop.
        Scripted<SDlgLoadingFiles> dialog(std::move(paths), feature, m_receiver.GetHwnd(), *m_engine);
        dialog.script = script;
        return dialog.DoModal(m_receiver.GetHwnd());
    }

    static std::wstring Text(SHostWnd& dialog, const wchar_t* name) {
        SWindow* control = dialog.FindChildByName(name);
        return control ? control->GetWindowText() : L"<none>";
    }
    static int BarValue(SHostWnd& dialog) {
        auto* bar = dialog.FindChildByName2<SProgress>(L"proProgress");
        return bar ? bar->GetValue() : -1;
    }

    // The end of an import as the main window sees it: the report arrives,
    // the next tick shows the last file and stops the timer, WM_CLOSE ends the run.
    void FinishAndClose(Scripted<SDlgLoadingFiles>& d, int count) {
        // The report can take up to 120 s to arrive. The dialog is still running after it, because
        // it stays open until closed. The timer count is read before the fake clock advances one
        // tick, so the later check shows that this tick stopped exactly one timer.
        ASSERT_TRUE(RunLoopUntil([&] { return m_receiver.received > 0; }, 120s));
        EXPECT_EQ(d.IsRunning(), 1);
        const size_t timers = m_backend.GetTimerCount();
        m_backend.Advance(SDlgLoadingFiles::kTimerMs);
        EXPECT_EQ(Text(d, L"labelCurrentFileIndex"), std::to_wstring(count) + L"/" + std::to_wstring(count));
        EXPECT_EQ(BarValue(d), count);
        EXPECT_EQ(m_backend.GetTimerCount(), timers - 1) << "timer 67 still runs";
        ::SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0);
    }

    // Members are constructed in declaration order. m_home must come before m_xdg, which points
    // XDG_DATA_HOME at one of m_home's folders.
    CTempFolder m_home;
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    CFakeMainWindow m_mainWindow;
    CFakeEngineDialogs m_dialogs;
    std::unique_ptr<CBLLMain> m_engine;
    SImportReceiver m_receiver{L"LAYOUT:wnd_owner"};
};

// The four inputs are a text file (not audio), an mp3 already in the voice job list, an empty mp3,
// and a 2-second WAV. Three are refused, each under its reason, and only the WAV is added. The
// labels read before any tick show the first file's name without its extension and 1/4.
TEST_F(DlgLoadingFilesTest, MediaFilesAreCheckedAndTheRefusalsReported) {
    Write("speech.wav", WavBytes(2));
    Write("notes.txt", "not media");
    Write("listed.mp3", "whatever");
    Write("zero.mp3", "");
    // The job is added before the import starts, so the dialog finds listed.mp3 already present.
    // Its status, progress and duration must come through untouched.
    CMediaTextJob listed(In("listed.mp3"));
    listed.status = STATUS_DONE;
    listed.progress = 0.45;
    listed.durationText = L"00:09:09";
    Tasks().GetVoiceJobs().Add(listed);

    const std::vector<std::wstring> paths = {In("notes.txt"), In("listed.mp3"), In("zero.mp3"), In("speech.wav")};
    std::wstring firstName, firstIndex;
    const INT_PTR result = Run(paths, kFeatureAudio, [&](Scripted<SDlgLoadingFiles>& d) {
        firstName = Text(d, L"labelCurrentFileName");
        firstIndex = Text(d, L"labelCurrentFileIndex");
        FinishAndClose(d, 4);
    });
    EXPECT_EQ(result, SDlgLoadingFiles::kResult);
    EXPECT_EQ(firstName, L"notes");
    EXPECT_EQ(firstIndex, L"1/4");

    EXPECT_EQ(m_receiver.received, 1);
    EXPECT_EQ(m_receiver.feature, L"AUDIO");
    const FailureMap expected = {{L"不支持该文件格式", {In("notes.txt")}},
                                 {L"已存在重复文件", {In("listed.mp3")}},
                                 {L"文件中不存在音频", {In("zero.mp3")}}};
    EXPECT_EQ(m_receiver.failures, expected);

    // The count of 2 is the job listed before the import plus the WAV.
    ASSERT_EQ(Tasks().GetVoiceJobCount(), 2);
    const CMediaTextJob kept = Tasks().GetVoiceJob(In("listed.mp3"));
    EXPECT_EQ(kept.status, STATUS_DONE);
    EXPECT_DOUBLE_EQ(kept.progress, 0.45);
    EXPECT_EQ(kept.durationText, L"00:09:09");
    const CMediaTextJob wav = Tasks().GetVoiceJob(In("speech.wav"));
    EXPECT_EQ(wav.duration, 2);
    EXPECT_EQ(wav.durationText, L"00:00:02");
    EXPECT_EQ(wav.size, static_cast<int64_t>(WavBytes(2).size()));
    EXPECT_EQ(wav.sizeText, L"62.54 KB");
    EXPECT_EQ(wav.status, STATUS_WAITING);
    // The refused files left no work file behind.
    const std::wstring pcm = GetPcmFolder(), temp = GetTempFolder();
    EXPECT_FALSE(Exists(pcm + L"zero.pcm"));
    EXPECT_FALSE(Exists(temp + L"zero.txt"));
    EXPECT_FALSE(Exists(pcm + L"notes.pcm"));
    // Nothing comes later.
    EXPECT_TRUE(RunLoopUntil([] { return false; }, 100ms) == false);
    EXPECT_EQ(m_receiver.received, 1);
}

TEST_F(DlgLoadingFilesTest, DocumentsAreConvertedAndABrokenOneIsRefused) {
    Write("source.txt", "\xEF\xBB\xBF第一段文字。\nSecond paragraph.");
    ASSERT_TRUE(ConvertDocument(In("source.txt"), In("report.docx")));
    std::string garbage = "PK\x03\x04";
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 7919 + i / 13) % 251);
    Write("broken.docx", garbage);
    Write("plain.TXT", "plain text");

    const std::vector<std::wstring> paths = {In("report.docx"), In("broken.docx"), In("plain.TXT")};
    EXPECT_EQ(Run(paths, kFeatureLongText, [&](Scripted<SDlgLoadingFiles>& d) { FinishAndClose(d, 3); }),
              SDlgLoadingFiles::kResult);
    EXPECT_EQ(m_receiver.received, 1);
    EXPECT_EQ(m_receiver.feature, L"LONG_TEXT");
    EXPECT_EQ(m_receiver.failures, (FailureMap{{L"解析文件失败", {In("broken.docx")}}}));

    ASSERT_EQ(Tasks().GetLongTextJobCount(), 2);
    const CLongTextJob report = Tasks().GetLongTextJob(In("report.docx"));
    EXPECT_EQ(report.ext, L"docx");
    // The converted text file has to contain the second paragraph, which shows that the document's
    // content went through the conversion.
    const std::string text = ReadFileBytes(Unicode2Utf8(report.textFile));
    EXPECT_NE(text.find("Second paragraph."), std::string::npos) << text;
    EXPECT_EQ(Tasks().GetLongTextJob(In("plain.TXT")).ext, L"txt");
    const std::wstring pcm = GetPcmFolder(), temp = GetTempFolder();
    // None of the refused document's work files may be left in the temporary or pcm folders.
    for (const std::wstring& file : {temp + L"broken.txt", pcm + L"broken_src.pcm", pcm + L"broken_mix.pcm"}) {
        SCOPED_TRACE(Unicode2Utf8(file));
        EXPECT_FALSE(Exists(file));
    }
}

TEST_F(DlgLoadingFilesTest, AStopDuringADocumentEndsTheImportAtOnce) {
    Write("source.txt", "\xEF\xBB\xBF要转换的文档。");
    ASSERT_TRUE(ConvertDocument(In("source.txt"), In("third.docx")));
    // The document's conversion lasts until it is ended.
    const CScopedEnv hold("TVC_DOCUMENT_STANDIN_HOLD_SECONDS", "300");
    // The paths are listed before the files are written, which is fine because the import only
    // reads them once the dialog runs.
    std::vector<std::wstring> paths = {In("first.txt"), In("second.wav"), In("third.docx")};
    Write("first.txt", "one");
    Write("second.wav", "not a text");
    for (int i = 4; i <= 10; ++i) {
        Write("file" + std::to_string(i) + ".txt", "more");
        paths.push_back(In("file" + std::to_string(i) + ".txt"));
    }
    std::chrono::steady_clock::duration stopTook{};
    int reachedIndex = -1;
    const INT_PTR result = Run(paths, kFeatureLongText, [&](Scripted<SDlgLoadingFiles>& d) {
        // Index 2 is the third file, the document being converted. The index is set by the import
        // thread, so the loop is polled.
        ASSERT_TRUE(PollUntil([&] { return d.GetProgress().index >= 2; }));
        reachedIndex = d.GetProgress().index;
        const auto start = std::chrono::steady_clock::now();
        d.Stop();
        stopTook = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(d.IsRunning(), 0);
    });
    EXPECT_EQ(result, SDlgLoadingFiles::kResult);
    EXPECT_EQ(reachedIndex, 2);
    // The converter was ended, not waited for.
    EXPECT_LT(stopTook, 1s);

    // Only first.txt becomes a job. second.wav is refused as an unsupported format for long text,
    // and files 4 to 10 are never reached. The report still arrives once after the stop.
    ASSERT_TRUE(RunLoopUntil([&] { return m_receiver.received > 0; }));
    EXPECT_EQ(m_receiver.failures, (FailureMap{{L"不支持该文件格式", {In("second.wav")}}}));
    ASSERT_EQ(Tasks().GetLongTextJobCount(), 1);
    EXPECT_GE(Tasks().IndexOfLongTextJob(In("first.txt")), 0);
    EXPECT_LT(Tasks().IndexOfLongTextJob(In("third.docx")), 0);
    const std::wstring pcm = GetPcmFolder(), temp = GetTempFolder();
    EXPECT_FALSE(Exists(temp + L"third.txt"));
    EXPECT_FALSE(Exists(pcm + L"third_src.pcm"));
    // A 200 ms run of the loop must bring no second report.
    EXPECT_FALSE(RunLoopUntil([&] { return m_receiver.received > 1; }, 200ms));
    EXPECT_EQ(m_receiver.received, 1);
}

// The close button and Esc end the dialog with its own result. The dialog stack's CloseAll returns
// 101 and ends the dialog with 100. Each round runs once for each of the three ways.
TEST_F(DlgLoadingFilesTest, TheCloseButtonEscAndTheDialogStackStop) {
    enum class Way { Button, Escape, Stack };
    struct Row {
        const char* what;
        Way way;
        INT_PTR result;
    } rows[] = {
        {"close button", Way::Button, SDlgLoadingFiles::kResult},
        {"Esc", Way::Escape, SDlgLoadingFiles::kResult},
        {"dialog stack", Way::Stack, 100},
    };
    Write("a.txt", "a");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each round starts from zero reports and an empty long-text job list. running is read
        // inside the script, right after the stop.
        m_receiver.received = 0;
        Tasks().ClearLongTextJobs();
        int running = 1;
        const INT_PTR result = Run({In("a.txt")}, kFeatureLongText, [&](Scripted<SDlgLoadingFiles>& d) {
            if (r.way == Way::Stack) {
                EXPECT_EQ(CDlgStackMgr::Instance()->CloseAll(), 101);
            } else if (r.way == Way::Escape) {
                // Esc ends the dialog on its press: the release finds no window of it any more.
                EXPECT_TRUE(m_backend.KeyDown(d.GetHwnd(), VK_ESCAPE));
            } else {
                SWindow* close = d.FindChildByName(L"btn_close");
                ASSERT_NE(close, nullptr);
                const CPoint at = close->GetWindowRect().CenterPoint();
                EXPECT_TRUE(m_backend.Click(d.GetHwnd(), at.x, at.y));
            }
            running = d.IsRunning();
        });
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(running, 0);
        // A stopped import still sends exactly one report.
        EXPECT_TRUE(RunLoopUntil([&] { return m_receiver.received == 1; }));
    }
}

// A converter that never finishes, so that the dialog can be seen in the middle of an import.
class DlgLoadingFilesPictureTest : public DlgLoadingFilesTest {
protected:
    // A shell script that only sleeps 300 s replaces the media program folder set in the
    // constructor, so a conversion this fixture starts never finishes.
    void SetUp() override {
        ASSERT_EQ(::mkdir(m_home.File("bin").c_str(), 0755), 0);
        ASSERT_TRUE(m_home.WriteFile("bin/build_3party", "#!/bin/sh\nexec sleep 300\n"));
        ASSERT_EQ(::chmod(m_home.File("bin/build_3party").c_str(), 0755), 0);
        SetMediaProgramFolder(Utf82Unicode(m_home.File("bin")));
    }
};

// The long names, with spaces and full-width brackets, exercise the labels' layout. Waiting for
// two processed files leaves the third, the .docx, inside the sleeping converter. One tick then
// shows 3/5 and a bar value of 2. The dialog is then compared with its reference picture and
// stopped. received is reset for the next scale.
TEST_F(DlgLoadingFilesPictureTest, DuringAnImport) {
    const std::vector<std::string> names = {"会议纪要 第一季度.txt", "产品说明.txt",
                                            "年度项目计划书（最终修订版本）第三稿.docx", "附录.txt", "封面.txt"};
    std::vector<std::wstring> paths;
    for (const std::string& name : names) {
        Write(name, "text");
        paths.push_back(In(name));
    }
    for (const int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        Tasks().ClearLongTextJobs();
        m_backend.SetScale(scale);
        Run(paths, kFeatureLongText, [&](Scripted<SDlgLoadingFiles>& d) {
            ASSERT_TRUE(PollUntil([&] { return d.GetProgress().processed == 2; }));
            m_backend.Advance(SDlgLoadingFiles::kTimerMs);
            EXPECT_EQ(Text(d, L"labelCurrentFileIndex"), L"3/5");
            EXPECT_EQ(BarValue(d), 2);
            BitmapPtr picture = ComposeWindows(m_backend, d.GetHwnd(), {d.GetHwnd()});
            CheckAgainstReference(*picture, "import_dialog_" + std::to_string(scale));
            d.Stop();
        });
        EXPECT_TRUE(RunLoopUntil([&] { return m_receiver.received > 0; }));
        m_receiver.received = 0;
    }
}

}  // namespace
}  // namespace SOUI
