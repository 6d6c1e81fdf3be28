#include "engine/CBLLMain.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CDalAnchorArray.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "engine/IBusyDialog.h"
#include "foundation/CJsonCppReader.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/fakes/CEngineTestBed.h"
#include "tests/engine/fakes/EngineIdle.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CFlashRecognizerStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/DocumentStandIn.h"

namespace {

constexpr auto kRunLimit = std::chrono::seconds(90);

std::wstring W(const std::string& text) { return Utf82Unicode(text); }

// Debian's ffmpeg makes the media inputs from its generators.
bool MakeMedia(const std::vector<std::wstring>& args) {
    std::vector<std::wstring> all = {L"-nostdin", L"-loglevel", L"error", L"-y"};
    all.insert(all.end(), args.begin(), args.end());
    return RunExeWait(L"/usr/bin/ffmpeg", all);
}

// The files directly in a folder whose names start with the prefix and end with the suffix.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (entry->d_type == DT_REG && name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.push_back(folder + "/" + name);
        }
        ::closedir(dir);
    }
    return found;
}

// The whole program's engine around one test: the business object over its stand-ins (the
// maker's servers, the token host, the synthesis gateway, flash recognition, the long-text
// service), the media programs, fake windows that answer as a user would, a temporary data
// folder and an ALSA configuration whose default device is a file. The fake main window hands
// every message to the engine's map, as the real one does.
class CBLLMainRunsTest : public CEngineTestBed {
protected:
    void SetUp() override {
        CEngineTestBed::SetUp();
        std::string error;
        m_gateway = CSynthesisGatewayStandIn::Start(&error);
        ASSERT_TRUE(m_gateway) << error;
        m_host = std::make_unique<CTokenHostStandIn>(m_standIns.Server());
        m_recognizer = std::make_unique<CFlashRecognizerStandIn>(m_standIns.Server());
        const struct {
            const char* id;
            const char* secret;
            const char* app;
            const char* en;
        } accounts[] = {{"id-trial", "secret-trial", "app-trial", "en-trial"},
                        {"id-commercial", "secret-commercial", "app-commercial", "en-commercial"}};
        for (const auto& account : accounts) {
            m_host->AddAccount(account.id, account.secret);
            m_recognizer->AddAppKey(account.app, account.id);
            m_recognizer->AddAppKey(account.en, account.id);
        }
        CTokenHostStandIn* host = m_host.get();
        m_recognizer->SetTokenOwner([host](const std::string& token) { return host->OwnerOf(token); });
        m_standIns.AppServer().SetNow(1800000000);
        m_host->SetNow(1800000000);

        CServiceSettings settings = *CServiceSettings::Current();
        settings.tokenUrl = m_standIns.Server().BaseUrl() + "/";
        settings.synthesisUrl = m_gateway->Url();
        settings.recognitionUrl = m_standIns.Server().BaseUrl() + CFlashRecognizerStandIn::kPath;
        settings.connectTimeoutMs = settings.totalTimeoutMs = settings.stallLimitMs = 10000;
        settings.tokenTimeoutMs = settings.gatewayReplyMs = 10000;
        CServiceSettings::Replace(settings);
        SpeechTokenCache::Instance().Clear();

        const char* bin = std::getenv("TVC_TEST_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        SetMediaProgramFolder(W(DocumentStandInFolder()));
        ASSERT_TRUE(m_home.WriteFile("asound.conf", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                                        m_home.File("played.raw") +
                                                        "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n"));
        ASSERT_EQ(::mkdir(m_home.File("in").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_home.File("out").c_str(), 0700), 0);
        m_window.SetHandler([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_IMPORT_FILES)
                m_imported.push_back(*reinterpret_cast<const std::vector<std::wstring>*>(wParam));
            if (message == WM_PROGRESS_CLOSED && m_engine) {
                m_engine->StopTextToVoice();  // what the main window does with it
                return 0;
            }
            LRESULT result = 0;
            if (m_engine)
                m_engine->HandleEngineMessage(message, wParam, lParam, &result);
            return result;
        });
        m_recordingAccount = true;
        MakeEngine(L"", true);
        CCommonSettings common = m_engine->GetCommonSettings();
        common.doneCreatDir = 0;
        common.outputType = 1;
        m_engine->SetCommonSettings(common);
        m_engine->GetRunSettings().m_outputFolder = W(Out());
        m_engine->GetRunSettings().m_recognitionLanguage = L"zh";
        m_window.texts[L"wnd_anchortype"] = L"通用-小云";
        m_window.pageLogic.longTextOptions.m_format = L"mp3";
        m_window.pageLogic.longTextOptions.m_tone = 0;
    }

    void TearDown() override {
        CEngineTestBed::TearDown();
        SetMediaProgramFolder(L"");
    }

    std::string Out() const { return m_home.File("out"); }
    std::string In(const std::string& name) const { return m_home.File("in/" + name); }

    // A role that speaks the text with a voice of the catalogue.
    CAnchorParam Role(const std::wstring& name, const std::wstring& text) const {
        CAnchorParam role;
        role.anchor = m_engine->GetCatalogue()->FindAnchor(name, L"");
        role.text = text;
        return role;
    }

    // Runs the test thread's loop until every run has ended: no bit, no task.
    bool WaitForTheEnd(std::chrono::milliseconds limit = kRunLimit) { return RunUntilEngineIdle(*m_engine, limit); }

    // The "button" of every usage event handed to the account service's reporter.
    std::vector<std::string> UsageButtons() {
        std::vector<std::string> buttons;
        CJsonCppReader reader;
        for (const auto& [name, text] : m_accountRoot->reports) {
            Json::Value event;
            if (name == L"1" && reader.Parse(Unicode2Utf8(text), event))
                buttons.push_back(event["button"].asString());
        }
        return buttons;
    }

    CScopedEnv m_alsa{"ALSA_CONFIG_PATH", m_home.File("asound.conf")};
    CScopedEnv m_jack{"JACK_NO_START_SERVER", "1"};
    std::unique_ptr<CSynthesisGatewayStandIn> m_gateway;
    std::unique_ptr<CTokenHostStandIn> m_host;
    std::unique_ptr<CFlashRecognizerStandIn> m_recognizer;
    std::vector<std::vector<std::wstring>> m_imported;
};

}  // namespace

// The text page's start button with one voice and with three roles: the progress dialog sees
// the worker's percents and ends with the run, the file decodes, the success box opens the
// output folder.
TEST_F(CBLLMainRunsTest, TextRunsOfOneVoiceAndThreeRolesWriteTheirFileUnderTheProgressDialog) {
    const struct {
        const char* name;
        bool single;
        const char* prefix;
        std::vector<std::string> voices;
    } rows[] = {
        {"one voice", true, "文字转语音-", {"xiaoyun"}},
        {"three roles", false, "多主播配音-", {"xiaoyun", "xiaogang", "aiqi"}},
    };
    m_dialogs.resultBox.answer = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_window.selectedChildren = {row.single ? L"btn_text2audio_one" : L"btn_text2audio_more"};
        m_window.tabPages[L"tab_anchor"] = row.single ? 0 : 1;
        std::wstring sentences;
        for (int i = 0; i < 6; ++i)
            sentences += L"今天天气很好，我们去公园散步吧。";
        m_window.pageLogic.editorText = sentences + L"[1s]" + sentences;
        m_window.roleList.roles = {Role(L"小云", sentences), Role(L"小刚", sentences), Role(L"艾琪", sentences)};
        m_dialogs.resultBox.shown.clear();
        m_openedFolders.clear();
        const size_t tasks = m_gateway->TaskCount();
        const size_t dialogs = m_dialogs.progressDialogs.size();

        m_engine->StartTextToVoice();  // returns when the progress dialog has closed

        ASSERT_EQ(m_dialogs.progressDialogs.size(), dialogs + 1);
        const auto& progress = *m_dialogs.LastProgress();
        EXPECT_EQ(progress.endedWith, IProgressDialog::kEnded);
        EXPECT_FALSE(progress.timedOut);
        ASSERT_FALSE(progress.percents.empty());
        EXPECT_EQ(progress.percents.back(), 100);
        EXPECT_EQ(progress.owner, m_window.GetHwnd());
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(m_engine->GetState(), 0u);

        std::vector<std::string> voices;
        for (const auto& task : m_gateway->Tasks())
            voices.push_back(task.voice);
        voices.erase(voices.begin(), voices.begin() + static_cast<long>(tasks));
        voices.erase(std::unique(voices.begin(), voices.end()), voices.end());  // a pause splits a segment
        EXPECT_EQ(voices, row.voices);
        const auto outputs = FilesIn(Out(), row.prefix, ".mp3");
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_GT(GetMediaDuration(W(outputs[0])), 0);

        ASSERT_EQ(m_dialogs.resultBox.shown.size(), 1u);
        EXPECT_EQ(m_dialogs.resultBox.shown[0].page, IResultBox::kPageSuccess);
        EXPECT_EQ(m_dialogs.resultBox.shown[0].title, L"提示");
        EXPECT_EQ(m_openedFolders, std::vector<std::wstring>{W(Out())});
        EXPECT_EQ(m_engine->GetExportResult().GetSuccessCount(), 1);
    }
    EXPECT_EQ(m_dialogs.progressDialogs.front()->destroyed, true);  // freed when the next run began
    EXPECT_EQ(UsageButtons().size(), 2u);
    EXPECT_EQ(m_desktop.shutdowns, 0);
}

// The progress dialog's cancel stops the run, whether its message goes to the stop or, as the
// old map did, to the start entry: never a second run, and the dialog lives until its modal
// loop has returned (the address sanitizer sees any use after free).
TEST_F(CBLLMainRunsTest, ProgressCancelStopsTheTextRunAndNeverStartsAnother) {
    const struct {
        const char* name;
        bool throughStartEntry;
    } rows[] = {{"routed to the stop", false}, {"through the start entry", true}};
    m_window.selectedChildren = {L"btn_text2audio_one"};
    m_window.tabPages[L"tab_anchor"] = 0;
    m_window.pageLogic.editorText = std::wstring(250, L'好');
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_gateway->SetFault(GatewayFault::Stall);
        CSynthesisGatewayStandIn* gateway = m_gateway.get();
        const size_t before = gateway->TaskCount();
        m_dialogs.progressScript.cancelWhen = [gateway, before] {
            return gateway->TaskCount() > before && gateway->WaitForStall(std::chrono::milliseconds(0));
        };
        const bool throughStartEntry = row.throughStartEntry;
        m_window.SetHandler([this, throughStartEntry](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (!m_engine)
                return 0;
            if (message == WM_PROGRESS_CLOSED) {
                if (throughStartEntry)
                    m_engine->StartTextToVoice();
                else
                    m_engine->StopTextToVoice();  // what the main window does with it
                return 0;
            }
            LRESULT result = 0;
            m_engine->HandleEngineMessage(message, wParam, lParam, &result);
            return result;
        });
        const size_t dialogs = m_dialogs.progressDialogs.size();

        m_engine->StartTextToVoice();

        EXPECT_EQ(m_dialogs.progressDialogs.size(), dialogs + 1);
        EXPECT_TRUE(m_dialogs.LastProgress()->closedSent);
        EXPECT_FALSE(m_dialogs.LastProgress()->destroyed);
        EXPECT_EQ(m_dialogs.LastBusy()->statuses.back(), IBusyDialog::kStoppingRun);
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(m_dialogs.progressDialogs.size(), dialogs + 1);
        EXPECT_FALSE(m_dialogs.LastBusy()->visible);
        EXPECT_EQ(m_engine->GetExportResult().GetSuccessCount(), 0);
        EXPECT_GE(m_engine->GetExportResult().GetCancelCount(), 1);
        EXPECT_TRUE(m_dialogs.resultBox.shown.empty());
        EXPECT_TRUE(FilesIn(Out(), "文字转语音-", ".mp3").empty());
        m_gateway->ClearFaults();
    }
}

// Three audio files, one of which is no audio at all: two transcripts, the failed row with its
// reason, and the mixed summary with its counts.
TEST_F(CBLLMainRunsTest, AudioListOfThreeWithOneFailureShowsRowsAndTheSummary) {
    ASSERT_TRUE(MakeMedia({L"-f", L"lavfi", L"-i", L"sine=frequency=440:sample_rate=44100:duration=2", L"-c:a",
                           L"libmp3lame", W(In("first.mp3"))}));
    ASSERT_TRUE(m_home.WriteFile("in/broken.mp3", "this is not audio"));
    WriteToneWav(In("third.wav"), 1.5, 440, 8000);
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    for (const char* name : {"first.mp3", "broken.mp3", "third.wav"})
        manager.AddVoiceJob(W(In(name)));
    m_window.selectedChildren = {L"btn_audio2text"};
    m_dialogs.failedFilesBox.answer = 1;

    m_engine->StartVoiceToText();
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateMediaList));
    ASSERT_TRUE(WaitForTheEnd());

    const int expected[] = {STATUS_DONE, STATUS_FAILED, STATUS_DONE};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const CMediaTextJob job = manager.GetVoiceJobAt(row);
        EXPECT_EQ(job.status, expected[row]);
        EXPECT_EQ(job.actionState, ACTION_RERUN);
    }
    EXPECT_FALSE(manager.GetVoiceJobAt(0).extraText.empty());
    EXPECT_EQ(FilesIn(Out(), "first", ".txt").size(), 1u);
    EXPECT_EQ(FilesIn(Out(), "third", ".txt").size(), 1u);
    EXPECT_EQ(FilesIn(Out(), "broken", "").size(), 0u) << "a failed row leaves no empty reservation";
    ASSERT_EQ(m_dialogs.failedFilesBox.shown.size(), 1u);
    const auto& summary = m_dialogs.failedFilesBox.shown[0].content;
    EXPECT_EQ(summary.mode, IFailedFilesBox::kModeExportWithFolder);
    EXPECT_EQ(summary.message, L"导出完成！成功2个，失败1个，失败原因如下");
    ASSERT_EQ(summary.reasons.size(), 1u);
    EXPECT_FALSE(summary.reasons.begin()->first.empty());
    EXPECT_EQ(summary.reasons.begin()->second, std::vector<std::wstring>{W(In("broken.mp3"))});
    EXPECT_EQ(m_openedFolders, std::vector<std::wstring>{W(Out())});
    EXPECT_EQ(m_window.pageLogic.Count(L"SetStartButtonText 停止转换"), 1);
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetStartButtonText 开始转换");
    EXPECT_EQ(UsageButtons(), std::vector<std::string>(3, "<开始转换>按钮"));
}

// One video row's button: a docx transcript through the document converter, and the success
// box of a single run.
TEST_F(CBLLMainRunsTest, VideoRowBecomesADocxTranscript) {
    ASSERT_TRUE(MakeMedia({L"-f", L"lavfi", L"-i", L"testsrc=size=64x48:rate=10:duration=1.5", L"-f", L"lavfi", L"-i",
                           L"sine=frequency=440:sample_rate=48000:duration=1.5", L"-c:v", L"mpeg4", L"-c:a", L"aac",
                           L"-shortest", W(In("clip.mp4"))}));
    m_engine->GetTaskMgr().AddVoiceJob(W(In("clip.mp4")));
    m_window.selectedChildren = {L"btn_video2text"};
    m_window.pageLogic.textOutputFormat = L"docx";

    EXPECT_EQ(m_engine->StartVoiceToTextItem(0, W(In("clip.mp4")), ACTION_START), ACTION_CANCEL);
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateMediaRow));
    ASSERT_TRUE(WaitForTheEnd());

    EXPECT_EQ(m_engine->GetTaskMgr().GetVoiceJobAt(0).status, STATUS_DONE);
    const auto outputs = FilesIn(Out(), "clip", ".docx");
    ASSERT_EQ(outputs.size(), 1u);
    std::ifstream docx(outputs[0], std::ios::binary);
    char magic[2] = {};
    docx.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");
    ASSERT_EQ(m_dialogs.resultBox.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.resultBox.shown[0].page, IResultBox::kPageSuccess);
    EXPECT_EQ(UsageButtons(), std::vector<std::string>{"列表中的<单个转换>icon"});
}

// A long-text list of a txt and a docx document: two audio files, rows done, the success box
// and the long-text usage event.
TEST_F(CBLLMainRunsTest, LongTextListOfTxtAndDocxWritesTwoAudioFiles) {
    std::wstring story;
    for (int i = 0; i < 8; ++i)
        story += L"今天的天气很好。我们一起去公园散步吧！";
    ASSERT_TRUE(m_home.WriteFile("in/story.txt", Unicode2Utf8(story)));
    std::wstring letter;
    for (int i = 0; i < 8; ++i)
        letter += L"亲爱的朋友，你好。祝你一切顺利，工作愉快，身体健康。";
    ASSERT_TRUE(m_home.WriteFile("in/letter.txt", Unicode2Utf8(letter)));
    ASSERT_TRUE(ConvertDocument(W(In("letter.txt")), W(In("letter.docx"))));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(W(In("story.txt")));
    manager.AddLongTextJob(W(In("letter.docx")));
    m_window.selectedChildren = {L"btn_longtext"};

    m_engine->StartLongText();
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateLongText));
    ASSERT_TRUE(WaitForTheEnd());

    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(manager.GetLongTextJobAt(row).status, STATUS_DONE);
        EXPECT_EQ(manager.GetLongTextJobAt(row).actionState, ACTION_RERUN);
    }
    for (const char* title : {"story", "letter"}) {
        SCOPED_TRACE(title);
        const auto outputs = FilesIn(Out(), title, ".mp3");
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_GT(GetMediaDuration(W(outputs[0])), 0);
    }
    EXPECT_EQ(m_engine->GetExportResult().GetTotal(), 2);
    ASSERT_EQ(m_dialogs.resultBox.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.resultBox.shown[0].page, IResultBox::kPageSuccess);
    EXPECT_EQ(UsageButtons().size(), 1u);
}

// Two runs whose bits the completion used to leave behind: a row re-run during a list run,
// and a long-text list started during a trial. Afterwards every command is accepted again.
TEST_F(CBLLMainRunsTest, OverlappingRunsLeaveNoBitAndEveryCommandIsAcceptedAgain) {
    WriteToneWav(In("one.wav"), 1.0, 440, 8000);
    WriteToneWav(In("two.wav"), 1.0, 660, 8000);
    ASSERT_TRUE(m_home.WriteFile("in/doc.txt", Unicode2Utf8(L"今天的天气很好。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddVoiceJob(W(In("one.wav")));
    manager.AddVoiceJob(W(In("two.wav")));
    manager.AddLongTextJob(W(In("doc.txt")));

    // A row re-run while its list runs.
    m_window.selectedChildren = {L"btn_audio2text"};
    m_engine->StartVoiceToText();
    EXPECT_EQ(m_engine->StartVoiceToTextItem(1, W(In("two.wav")), ACTION_RERUN), ACTION_CANCEL);
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateMediaRow | CBLLMain::kStateMediaList));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_engine->GetState(), 0u);

    // A long-text list started while the text page's trial plays.
    m_window.selectedChildren = {L"btn_text2audio_one"};
    m_window.pageLogic.editorText = L"你好。";
    m_engine->TryListenText();
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateTrial));
    m_engine->StartLongText();
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateTrial | CBLLMain::kStateLongText));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_engine->GetState(), 0u);
    EXPECT_EQ(manager.GetLongTextJobAt(0).status, STATUS_DONE);
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetStartButtonText 开始转换");
    ASSERT_FALSE(m_dialogs.resultBox.shown.empty());  // the long-text run's summary

    // Every command is accepted again.
    m_dialogs.tipBox = CRecordingTipBox(ITipBox::kCancel);
    m_window.selectedChildren = {L"btn_audio2text"};
    m_dialogs.fileDialogAnswers.push_back({W(In("one.wav"))});
    EXPECT_EQ(m_engine->AddFiles(), 1);
    EXPECT_EQ(m_engine->RemoveAllFiles(L"AUDIO"), 1);
    m_window.selectedChildren = {L"btn_longtext"};
    EXPECT_TRUE(m_engine->CanSwitchModule());
    EXPECT_EQ(Tips(L"正在执行转换操作中！"), 0u);
    ASSERT_TRUE(m_window.WaitFor(WM_IMPORT_FILES, 1));
}

// A second click of each list's start button, and the progress dialog's cancel, stop a run in
// its middle: rows read stopped, only cancellations, so no box; the start button reads
// "开始转换" again.
TEST_F(CBLLMainRunsTest, AStopInTheMiddleOfEachListRunCancelsItsRows) {
    WriteToneWav(In("tone.wav"), 1.0, 440, 8000);
    ASSERT_TRUE(m_home.WriteFile("in/doc.txt", Unicode2Utf8(L"今天的天气很好。明天也很好。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddVoiceJob(W(In("tone.wav")));
    manager.AddLongTextJob(W(In("doc.txt")));
    const struct {
        const char* name;
        const char* stalledPath;
        std::function<void(CBLLMain&)> start;
        std::function<int(CBLLTaskMgr&)> status;
        UINT progress;
        const char* output;  // the start of the output's name
    } rows[] = {
        {"audio list", CFlashRecognizerStandIn::kPath, [](CBLLMain& e) { e.StartVoiceToText(); },
         [](CBLLTaskMgr& m) { return m.GetVoiceJobAt(0).status; }, WM_VOICE_ROW_PROGRESS, "tone"},
        {"long-text list", CBaiduTtsStandIn::kPath, [](CBLLMain& e) { e.StartLongText(); },
         [](CBLLTaskMgr& m) { return m.GetLongTextJobAt(0).status; }, WM_LONG_ROW_PROGRESS, "doc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_standIns.Server().SetFault(row.stalledPath, StandInFault::Stall);
        const int started = m_window.Count(WM_TASK_STARTED);
        row.start(*m_engine);
        ASSERT_TRUE(m_window.WaitFor(WM_TASK_STARTED, started + 1));
        ASSERT_TRUE(m_window.WaitFor(row.progress, m_window.Count(row.progress) + 1));

        row.start(*m_engine);  // the second click stops

        EXPECT_EQ(m_dialogs.LastBusy()->statuses.back(), IBusyDialog::kStoppingRun);
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(row.status(manager), STATUS_STOPPED);
        EXPECT_EQ(m_engine->GetExportResult().GetSuccessCount(), 0);
        EXPECT_EQ(m_engine->GetExportResult().GetFailureCount(), 0);
        EXPECT_GE(m_engine->GetExportResult().GetCancelCount(), 1);
        EXPECT_TRUE(m_dialogs.resultBox.shown.empty());
        EXPECT_TRUE(m_dialogs.failedFilesBox.shown.empty());
        EXPECT_EQ(m_window.pageLogic.log.back(), L"SetStartButtonText 开始转换");
        EXPECT_FALSE(m_dialogs.LastBusy()->visible);
        EXPECT_EQ(FilesIn(Out(), row.output, "").size(), 0u) << "a stopped row leaves no empty reservation";
        m_standIns.Server().SetFault(row.stalledPath, StandInFault::None);
    }
}

// A text of blanks and markers alone leaves the service nothing to speak: the start says
// "请输入文本内容" before any request and changes nothing; a word among blanks is spoken.
TEST_F(CBLLMainRunsTest, ATextRunOfBlanksAndMarkersAloneIsRefusedBeforeAnyRequest) {
    const struct {
        const char* name;
        bool single;
        std::vector<std::wstring> texts;
        bool refused;
    } rows[] = {
        {"spaces", true, {L"   "}, true},
        {"tabs and line ends", true, {L"\t\r\n\n\t"}, true},
        {"full-width spaces", true, {L"\u3000\u3000 "}, true},
        {"pause markers", true, {L"[2s] [0.5s]\n[12s]"}, true},
        {"polyphone marker and removed characters", true, {L"[=hang2] &'<>"}, true},
        {"roles of blanks", false, {L" \n", L"\u3000", L"[1s]"}, true},
        {"a word among blanks", true, {L" \u3000好。\n"}, false},
        {"one role speaks", false, {L"  ", L"你好。"}, false},
    };
    m_dialogs.resultBox.answer = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_window.selectedChildren = {row.single ? L"btn_text2audio_one" : L"btn_text2audio_more"};
        m_window.pageLogic.singleVoiceUse = Role(L"小云", L"");
        m_window.pageLogic.editorText = row.texts.front();
        m_window.roleList.roles.clear();
        for (const std::wstring& text : row.texts)
            m_window.roleList.roles.push_back(Role(L"小刚", text));
        const size_t tips = Tips(L"请输入文本内容");
        const size_t requests = m_gateway->TaskCount();
        const size_t progress = m_dialogs.progressDialogs.size();

        m_engine->StartTextToVoice();

        if (row.refused) {
            EXPECT_EQ(Tips(L"请输入文本内容"), tips + 1);
            EXPECT_EQ(m_dialogs.progressDialogs.size(), progress);
            EXPECT_EQ(m_engine->GetState(), 0u);
            EXPECT_TRUE(m_engine->GetTaskMgr().GetTaskIds().empty());
        } else {
            EXPECT_EQ(Tips(L"请输入文本内容"), tips);
            EXPECT_EQ(m_dialogs.progressDialogs.size(), progress + 1);
        }
        ASSERT_TRUE(WaitForTheEnd());
        EXPECT_EQ(m_gateway->TaskCount() > requests, !row.refused);
        if (!row.refused)
            EXPECT_EQ(m_engine->GetExportResult().GetSuccessCount(), 1);
    }
}

// Row buttons of the long-text list while one row converts: start on another row does nothing,
// re-run queues it, cancel stops only its own row.
TEST_F(CBLLMainRunsTest, LongTextRowButtonsWhileARowConverts) {
    ASSERT_TRUE(m_home.WriteFile("in/a.txt", Unicode2Utf8(L"今天的天气很好。")));
    ASSERT_TRUE(m_home.WriteFile("in/b.txt", Unicode2Utf8(L"明天的天气也很好。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(W(In("a.txt")));
    manager.AddLongTextJob(W(In("b.txt")));
    const std::wstring a = W(In("a.txt"));
    const std::wstring b = W(In("b.txt"));
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall);

    EXPECT_EQ(m_engine->StartLongTextItem(0, a, ACTION_START), ACTION_CANCEL);
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateLongText));
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_STARTED, 1));
    EXPECT_EQ(m_engine->StartLongTextItem(1, b, ACTION_START), ACTION_START);
    EXPECT_FALSE(manager.HasTask(b, CConvertSettings::kModeLongText));
    EXPECT_EQ(m_engine->StartLongTextItem(1, b, ACTION_RERUN), ACTION_CANCEL);
    EXPECT_TRUE(manager.HasTask(b, CConvertSettings::kModeLongText));

    EXPECT_EQ(m_engine->StartLongTextItem(0, a, ACTION_CANCEL), ACTION_RERUN);
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_DONE, 1));
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::None);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(manager.GetLongTextJobAt(0).status, STATUS_STOPPED);
    EXPECT_EQ(manager.GetLongTextJobAt(1).status, STATUS_DONE);
    EXPECT_EQ(m_engine->GetState(), 0u);
}

// Removing a row while it converts waits for its worker to end before its work files go: when
// the removal returns, the row's run has reported its end and nothing writes the files again.
TEST_F(CBLLMainRunsTest, RemovingAConvertingLongTextRowWaitsForItsWorker) {
    ASSERT_TRUE(m_home.WriteFile("in/a.txt", Unicode2Utf8(L"今天的天气很好。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    const std::wstring a = W(In("a.txt"));
    manager.AddLongTextJob(a);
    const CLongTextJob job = manager.GetLongTextJobAt(0);
    ASSERT_FALSE(job.srcPcmFile.empty());
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall);
    EXPECT_EQ(m_engine->StartLongTextItem(0, a, ACTION_START), ACTION_CANCEL);
    ASSERT_TRUE(m_window.WaitFor(WM_TASK_STARTED, 1));
    // The worker is inside its stalled request.
    ASSERT_TRUE(RunLoopUntil([this] { return m_standIns.Server().RequestCount(CBaiduTtsStandIn::kPath) >= 1; }));
    m_dialogs.tipBox = CRecordingTipBox(ITipBox::kOk);

    EXPECT_TRUE(m_engine->RemoveFile(0, L"LONG_TEXT"));

    EXPECT_EQ(m_window.Count(WM_TASK_DONE), 1) << "the removal returned before the worker ended";
    EXPECT_EQ(manager.GetLongTextJobCount(), 0);
    for (const std::wstring* file : {&job.textFile, &job.srcPcmFile, &job.mixPcmFile})
        EXPECT_FALSE(PathIsExist(*file)) << Unicode2Utf8(*file);
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::None);
    ASSERT_TRUE(WaitForTheEnd());
}

// Removing a row while its trial listening loads or plays stops the trial and waits for it
// before the row's work files go: when the removal returns, the trial has sent its end notice.
TEST_F(CBLLMainRunsTest, RemovingALongTextRowStopsItsTrialAndWaitsForIt) {
    const struct {
        const char* name;
        bool stalled;  // the service never answers: the trial is still loading
        int noticesBefore;
    } rows[] = {{"loading", true, 0}, {"playing", false, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_home.WriteFile("in/a.txt", Unicode2Utf8(L"今天的天气很好，我们一起去公园散步吧。")));
        CBLLTaskMgr& manager = m_engine->GetTaskMgr();
        const std::wstring a = W(In("a.txt"));
        manager.AddLongTextJob(a);
        const CLongTextJob job = manager.GetLongTextJobAt(0);
        m_window.listSelectedRows[L"lv_longtext"] = 0;
        m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, row.stalled ? StandInFault::Stall : StandInFault::None);
        const int notices = m_window.Count(WM_TRYLISTEN_STATE);

        m_engine->TryListenLongText();
        ASSERT_TRUE(m_engine->HasState(CBLLMain::kStateTrial));
        if (row.stalled)
            ASSERT_TRUE(
                RunLoopUntil([this] { return m_standIns.Server().RequestCount(CBaiduTtsStandIn::kPath) >= 1; }));
        else
            ASSERT_TRUE(m_window.WaitFor(WM_TRYLISTEN_STATE, notices + 1));  // "停止播放": it plays
        ASSERT_EQ(m_window.Count(WM_TRYLISTEN_STATE), notices + row.noticesBefore);
        m_dialogs.tipBox = CRecordingTipBox(ITipBox::kOk);

        EXPECT_TRUE(m_engine->RemoveFile(0, L"LONG_TEXT"));

        EXPECT_EQ(m_window.Count(WM_TRYLISTEN_STATE), notices + row.noticesBefore + 1)
            << "the removal returned before the trial ended";
        EXPECT_EQ(manager.GetLongTextJobCount(), 0);
        for (const std::wstring* file : {&job.textFile, &job.srcPcmFile, &job.mixPcmFile})
            EXPECT_FALSE(PathIsExist(*file)) << Unicode2Utf8(*file);
        m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::None);
        ASSERT_TRUE(WaitForTheEnd());
    }
}

// A long-text row whose requests fail in transport (the connection closes) fails with the
// transport's reason, which the summary shows and "Error.log" keeps.
TEST_F(CBLLMainRunsTest, ALongTextTransportFailureGivesItsReasonToTheRowAndTheErrorLog) {
    ASSERT_TRUE(m_home.WriteFile("in/a.txt", Unicode2Utf8(L"今天的天气很好。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(W(In("a.txt")));
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::CloseWithoutAnswer);

    m_engine->StartLongText();
    ASSERT_TRUE(WaitForTheEnd());

    EXPECT_EQ(manager.GetLongTextJobAt(0).status, STATUS_FAILED);
    const auto reasons = m_engine->GetExportResult().GetReasons();
    ASSERT_EQ(reasons.size(), 1u);
    const std::wstring reason = reasons.begin()->first;
    EXPECT_EQ(reason.rfind(L"请求服务失败：", 0), 0u) << Unicode2Utf8(reason);
    const std::wstring log = Acsi2WideByte(ReadFileBytes(Unicode2Utf8(m_engine->GetErrorLog().GetPath())));
    EXPECT_NE(log.find(L"BaiduTextToVoice errorMessage:" + reason + L"\n"), std::wstring::npos) << Unicode2Utf8(log);
    m_standIns.Server().SetFault(CBaiduTtsStandIn::kPath, StandInFault::None);
}

// Trial listening of the text page (the sample sentence for an empty editor), of a role, and of
// catalogue voices: a voice asked for while another plays waits and is played once the pool is
// idle; a third request replaces the waiting one.
TEST_F(CBLLMainRunsTest, TrialsOfThePageARoleAndACatalogueVoiceWithAPendingRequest) {
    m_window.selectedChildren = {L"btn_text2audio_one"};
    m_window.pageLogic.editorText.clear();
    m_window.pageLogic.singleVoiceUse = Role(L"小云", L"");
    m_engine->TryListenText();
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetTryListenButton 加载中");
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_GE(m_gateway->TaskCount(), 1u);
    EXPECT_NE(m_gateway->Tasks()[0].text.find("Tarvo"), std::string::npos);
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetTryListenButton 试听前30字");

    m_window.roleList.roles = {Role(L"小刚", L"大家好。"), Role(L"艾琪", L"")};
    EXPECT_EQ(m_engine->TryListenAnchor(1, 1, CAnchorParam()), 1);
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_gateway->Tasks().back().voice, "aiqi");
    EXPECT_EQ(m_window.pageLogic.Count(L"SetRoleListenIdle 1"), 1);

    // Voice tiles: 3 plays, 5 waits and is replaced by 7, which plays after the idle notice.
    m_gateway->SetFault(GatewayFault::Stall, 1);
    EXPECT_EQ(m_engine->TryListenAnchor(3, 0, Role(L"小云", L"第一")), 1);
    ASSERT_TRUE(RunLoopUntil([this] { return m_gateway->WaitForStall(std::chrono::milliseconds(0)); }));
    EXPECT_FALSE(m_engine->StopTryListen(false));
    EXPECT_EQ(m_engine->TryListenAnchor(5, 0, Role(L"小刚", L"第二")), 0);
    EXPECT_EQ(m_engine->TryListenAnchor(7 | (2 << 16), 4, Role(L"艾琪", L"第三")), 0);
    EXPECT_EQ(m_engine->GetPendingTrial().request, 7 | (2 << 16));
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_engine->GetPendingTrial().source, -1);
    const auto tasks = m_gateway->Tasks();
    EXPECT_EQ(tasks.back().voice, "aiqi");
    EXPECT_NE(tasks.back().text.find("第三"), std::string::npos);
    EXPECT_EQ(m_window.pageLogic.Count(L"UpdateVoicePickerListen 7 2 0"), 1);
    EXPECT_EQ(m_window.pageLogic.Count(L"UpdateVoicePickerListen 7 2 1"), 1);
    EXPECT_EQ(m_window.pageLogic.Count(L"UpdateVoicePickerListen 5 0 0"), 0);
    EXPECT_EQ(Tips(L"正在停止其他试听音频..."), 0u);
}

// The text page's trial stopped while it loads, once while the gateway holds the answer and
// once when the voice has come but its "停止播放" waits behind the user's stop: the button goes
// from "加载中" straight back to "试听前30字", nothing plays and the request is not tried again.
TEST_F(CBLLMainRunsTest, ATrialStoppedWhileItLoadsNeverShowsPlaying) {
    m_window.selectedChildren = {L"btn_text2audio_one"};
    m_window.pageLogic.editorText = L"今天天气很好，我们去公园散步吧。";
    m_window.pageLogic.singleVoiceUse = Role(L"小云", L"");
    const struct {
        const char* name;
        bool stall;
    } rows[] = {{"the voice has come", false}, {"the gateway stalls", true}};
    size_t stalls = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t tasksBefore = m_gateway->TaskCount();
        const size_t logBefore = m_window.pageLogic.log.size();
        if (row.stall)
            m_gateway->SetFault(GatewayFault::Stall, 1);
        DispatchPendingMessages();  // what the start-up left for this thread
        m_engine->TryListenText();
        if (row.stall)
            ASSERT_TRUE(m_gateway->WaitForStalls(++stalls, std::chrono::seconds(30)));
        else
            ASSERT_TRUE(WaitForPendingMessage());  // the task's notice waits for this thread
        // What the button does when it is pressed while it reads "加载中".
        EXPECT_FALSE(m_engine->StopTryListen(false));
        ASSERT_TRUE(WaitForTheEnd());

        std::vector<std::wstring> button;
        for (size_t i = logBefore; i < m_window.pageLogic.log.size(); ++i)
            if (m_window.pageLogic.log[i].rfind(L"SetTryListenButton ", 0) == 0)
                button.push_back(m_window.pageLogic.log[i]);
        EXPECT_EQ(button, (std::vector<std::wstring>{L"SetTryListenButton 加载中", L"SetTryListenButton 试听前30字"}));
        EXPECT_EQ(m_gateway->TaskCount(), tasksBefore + 1);
    }
    struct stat played {};
    EXPECT_TRUE(::stat(m_home.File("played.raw").c_str(), &played) != 0 || played.st_size == 0);
    EXPECT_EQ(Tips(L"正在停止其他试听音频..."), 0u);
}

// The long-text page's trial takes the selected document, the first one when none is selected,
// and is refused while the list converts.
TEST_F(CBLLMainRunsTest, LongTextTrialPlaysTheSelectedOrTheFirstDocument) {
    ASSERT_TRUE(m_home.WriteFile("in/first.txt", Unicode2Utf8(L"第一篇文章的开头。")));
    ASSERT_TRUE(m_home.WriteFile("in/second.txt", Unicode2Utf8(L"第二篇文章的开头。")));
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddLongTextJob(W(In("first.txt")));
    manager.AddLongTextJob(W(In("second.txt")));
    m_window.selectedChildren = {L"btn_longtext"};
    const struct {
        const char* name;
        int selected;
        const char* spoken;
    } rows[] = {{"nothing selected", -1, "第一篇"}, {"second selected", 1, "第二篇"}, {"out of range", 7, "第一篇"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_window.listSelectedRows[L"lv_longtext"] = row.selected;
        const size_t before = m_standIns.BaiduTts().Texts().size();
        m_engine->TryListenLongText();
        EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateTrial));
        EXPECT_EQ(m_window.pageLogic.log.back(), L"SetTryListenButton 加载中");
        ASSERT_TRUE(WaitForTheEnd());
        const auto requests = m_standIns.BaiduTts().Texts();
        ASSERT_GT(requests.size(), before);
        EXPECT_NE(requests.back().find(row.spoken), std::string::npos) << requests.back();
    }
    EXPECT_TRUE(m_dialogs.resultBox.shown.empty());
}

// Adding a folder that holds a link back to itself: the walk ends, each file once.
TEST_F(CBLLMainRunsTest, AddingAFolderWithALinkLoopListsEveryFileOnce) {
    ASSERT_EQ(::mkdir(In("music").c_str(), 0700), 0);
    ASSERT_TRUE(m_home.WriteFile("in/music/a.mp3", "a"));
    ASSERT_EQ(::symlink(In("music").c_str(), In("music/loop").c_str()), 0);
    m_window.selectedChildren = {L"btn_audio2text"};
    m_dialogs.fileDialogAnswers.push_back({W(In("music"))});

    EXPECT_EQ(m_engine->AddFolder(), 1);

    ASSERT_TRUE(m_window.WaitFor(WM_IMPORT_FILES, 1));
    ASSERT_EQ(m_imported.size(), 1u);
    EXPECT_EQ(m_imported[0], std::vector<std::wstring>{W(In("music/a.mp3"))});
    EXPECT_EQ(reinterpret_cast<const wchar_t*>(m_window.Received().back().lParam), std::wstring(L"AUDIO"));
}
