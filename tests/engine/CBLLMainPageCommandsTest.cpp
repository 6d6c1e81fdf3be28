/*
 * Exercises the engine's page and list commands outside the media and text runs, setting a run
 * state only to see a command refused. Each test arranges the fake window's controls and texts,
 * the tip box's answer and the engine state, and calls one engine method. It then checks what the
 * fakes recorded: tips shown, list counts, page-logic calls, opened folders and file contents. The
 * translation tests forward the window's messages to HandleEngineMessage, because the
 * translation's completion reaches the engine through the window.
 */
#include "engine/CBLLMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/IBusyDialog.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/support/BoundedLoop.h"
#include "tests/engine/fakes/CEngineTestBed.h"
#include "tests/support/CTranslateStandIn.h"

namespace {

// The page operations and list commands of the business object, without any run.
class CBLLMainPageCommandsTest : public CEngineTestBed {
protected:
    void SetUp() override {
        CEngineTestBed::SetUp();
        MakeEngine();
    }
    // The main window hands the engine's messages to the engine, as the program's does.
    void ForwardMessagesToTheEngine() {
        // The handler passes each window message to HandleEngineMessage and returns its result;
        // the null check makes messages that arrive while no engine exists return 0.
        m_window.SetHandler([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            LRESULT result = 0;
            if (m_engine)
                m_engine->HandleEngineMessage(message, wParam, lParam, &result);
            return result;
        });
    }
};

}  // namespace

TEST_F(CBLLMainPageCommandsTest, PageSwitchIsRefusedWhileAListRunsAndAsksBeforeEmptyingTheList) {
    // Any run state refuses the switch, with the running tip except during a trial. When idle,
    // leaving an audio or video page with files asks first, and only a confirmation empties the
    // list; the long-text page keeps its list without asking.
    const struct {
        const char* name;
        uint32_t state;
        const wchar_t* page;
        int files;
        int answer;
        bool allowed;
        size_t runningTips;
        size_t questions;
        int filesLeft;
    } rows[] = {
        {"audio list running", CBLLMain::kStateMediaList, L"btn_text2audio_one", 0, 1, false, 1, 0, 0},
        {"audio row running", CBLLMain::kStateMediaRow, L"btn_longtext", 0, 1, false, 1, 0, 0},
        {"long text running", CBLLMain::kStateLongText, L"btn_audio2text", 3, 1, false, 1, 0, 3},
        {"trial playing", CBLLMain::kStateTrial, L"btn_text2audio_one", 0, 1, false, 0, 0, 0},
        {"audio page, cancelled", 0, L"btn_audio2text", 3, ITipBox::kCancel, false, 0, 1, 3},
        {"audio page, confirmed", 0, L"btn_video2text", 3, ITipBox::kOk, true, 0, 1, 0},
        {"audio page, empty list", 0, L"btn_audio2text", 0, ITipBox::kOk, true, 0, 0, 0},
        {"long-text page keeps its list", 0, L"btn_longtext", 3, ITipBox::kOk, true, 0, 0, 3},
        {"single voice", 0, L"btn_text2audio_one", 0, ITipBox::kOk, true, 0, 0, 0},
        {"multi voice", 0, L"btn_text2audio_more", 0, ITipBox::kOk, true, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.tipBox = CRecordingTipBox(row.answer);
        // The page button named here is the one selected in the fake window when the switch is
        // asked for.
        m_window.selectedChildren = {row.page};
        m_engine->SetState(row.state);
        CBLLTaskMgr& manager = m_engine->GetTaskMgr();
        manager.ClearVoiceJobs();
        manager.ClearLongTextJobs();
        // Both lists are filled, so filesLeft can be read from whichever list belongs to the page.
        for (int i = 0; i < row.files; ++i) {
            manager.AddVoiceJob(L"/in/" + std::to_wstring(i) + L".mp3");
            manager.AddLongTextJob(L"/in/" + std::to_wstring(i) + L".txt");
        }
        const bool onLongPage = std::wstring(row.page) == L"btn_longtext";
        // ClearAll calls are counted from here, since the fake's counter runs across rows.
        const int clears = m_window.mediaList.clearAllCalls;

        EXPECT_EQ(m_engine->CanSwitchModule(), row.allowed);

        EXPECT_EQ(Tips(L"正在执行转换操作中！"), row.runningTips);
        EXPECT_EQ(Tips(L"切换模块会清空列表文件，是否继续？"), row.questions);
        EXPECT_EQ(onLongPage ? manager.GetLongTextJobCount() : manager.GetVoiceJobCount(), row.filesLeft);
        // The media list is cleared only when the question was asked and then confirmed.
        EXPECT_EQ(m_window.mediaList.clearAllCalls - clears, row.questions && row.allowed ? 1 : 0);
        EXPECT_EQ(m_engine->GetState(), row.state);  // a switch changes no bit
        m_engine->SetState(0);
    }
    // This count spans every row, because the page log is not cleared between rows.
    EXPECT_EQ(m_window.pageLogic.Count(L"RememberSliderValues"), 1);
}

TEST_F(CBLLMainPageCommandsTest, ListCommandsAreRefusedOnlyByTheRunsThatUseTheLists) {
    const std::wstring music = Utf82Unicode(m_home.File("music"));
    // Runs refuse only the commands on lists they use. A long-text run still lets files be added
    // and opens the file dialog, while audio runs refuse adding files, folders and drops. A
    // long-text run does refuse emptying its own list. Emptying an empty list returns 1 and asks
    // nothing.
    const struct {
        const char* name;
        uint32_t state;
        std::function<int(CBLLMain&)> command;
        int result;
        bool refused;
        size_t dialogs;  // file dialogs opened
    } rows[] = {
        {"add files during a long-text run", CBLLMain::kStateLongText, [](CBLLMain& e) { return e.AddFiles(); }, 0,
         false, 1},
        {"add files during an audio run", CBLLMain::kStateMediaList, [](CBLLMain& e) { return e.AddFiles(); }, 0, true,
         0},
        {"add a folder during a row run", CBLLMain::kStateMediaRow, [](CBLLMain& e) { return e.AddFolder(); }, 0, true,
         0},
        {"drop during an audio run", CBLLMain::kStateMediaList, [](CBLLMain& e) { return e.AddDroppedFiles({}); }, 0,
         true, 0},
        {"remove all during a long-text run", CBLLMain::kStateLongText,
         [](CBLLMain& e) { return e.RemoveAllFiles(L"LONG_TEXT"); }, 0, true, 0},
        {"remove all from an empty list asks nothing", 0, [](CBLLMain& e) { return e.RemoveAllFiles(L"AUDIO"); }, 1,
         false, 0},
    };
    m_window.selectedChildren = {L"btn_longtext"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.tipBox = CRecordingTipBox();
        m_engine->SetState(row.state);
        // File dialogs are counted from here, because the fake's list keeps earlier rows' dialogs.
        const size_t before = m_dialogs.fileDialogs.size();
        EXPECT_EQ(row.command(*m_engine), row.result);
        EXPECT_EQ(Tips(L"正在执行转换操作中！"), row.refused ? 1u : 0u);
        EXPECT_EQ(m_dialogs.tipBox.GetShown().size(), row.refused ? 1u : 0u);
        EXPECT_EQ(m_dialogs.fileDialogs.size() - before, row.dialogs);
        m_engine->SetState(0);
    }

    // Emptying a list after the question: the video list goes, its page shows the video drop area.
    m_engine->GetTaskMgr().AddVoiceJob(L"/in/a.mp4");
    // VIDEO works on the same voice list that holds audio rows, so the video file added through
    // AddVoiceJob is removed with it.
    m_dialogs.tipBox = CRecordingTipBox(ITipBox::kOk);
    EXPECT_EQ(m_engine->RemoveAllFiles(L"VIDEO"), 1);
    EXPECT_EQ(Tips(L"是否从列表中移除所有文件？"), 1u);
    EXPECT_EQ(m_engine->GetTaskMgr().GetVoiceJobCount(), 0);
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetVoicePage 1");
}

TEST_F(CBLLMainPageCommandsTest, RemovingOneFileSelectsTheNextRowAndEmptiesThePage) {
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    manager.AddVoiceJob(L"/in/a.mp3");
    manager.AddVoiceJob(L"/in/b.mp3");
    manager.AddLongTextJob(L"/in/c.txt");
    // Cancelling the confirmation leaves both voice rows and returns false.
    m_dialogs.tipBox = CRecordingTipBox(ITipBox::kCancel);
    EXPECT_FALSE(m_engine->RemoveFile(0, L"AUDIO"));  // declined
    EXPECT_EQ(manager.GetVoiceJobCount(), 2);

    m_dialogs.tipBox = CRecordingTipBox(ITipBox::kOk);
    // Index 5 is past the two voice rows and returns false.
    EXPECT_FALSE(m_engine->RemoveFile(5, L"AUDIO"));
    // Removing row 1 of two refreshes the list and selects row 0, the row that remains.
    EXPECT_TRUE(m_engine->RemoveFile(1, L"AUDIO"));
    EXPECT_EQ(m_window.pageLogic.log.back(), L"RefreshAndSelectRow 0 AUDIO");
    // Removing the last voice row under VIDEO sets the voice page to 1; removing the only
    // long-text row sets the long-text page to 0.
    EXPECT_TRUE(m_engine->RemoveFile(0, L"VIDEO"));
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetVoicePage 1");
    EXPECT_TRUE(m_engine->RemoveFile(0, L"LONG_TEXT"));
    EXPECT_EQ(m_window.pageLogic.log.back(), L"SetLongPage 0");
    EXPECT_EQ(manager.GetLongTextJobCount(), 0);
}

TEST_F(CBLLMainPageCommandsTest, MarkersGoInAtTheCaretOfTheLastTextBox) {
    // Single-voice editor: CR LF become LF, the caret goes after the marker.
    m_window.tabPages[L"tab_anchor"] = 0;
    m_window.pageLogic.editorText = L"ab\r\ncdef";
    // Worked case: "ab CR LF cdef" becomes "ab LF cdef", so caret 3 sits before c. [1s] lands
    // there, and the caret moves to 3 + 4 = 7.
    m_engine->SetCaret(-1, 3);
    m_engine->InsertPause(L"1s");
    EXPECT_EQ(m_window.pageLogic.editorText, L"ab\n[1s]cdef");
    EXPECT_EQ(m_window.pageLogic.editorCaret, 7);
    // A caret past the end, 99 here, puts the marker after the last character.
    m_engine->SetCaret(-1, 99);
    m_engine->InsertTextAtCaret(L"[=]");
    EXPECT_EQ(m_window.pageLogic.editorText, L"ab\n[1s]cdef[=]");

    // Multi-voice page: without roles a tip; with roles the caret's role gets the marker.
    m_window.tabPages[L"tab_anchor"] = 1;
    m_engine->InsertPause(L"2s");
    EXPECT_EQ(Tips(L"请先添加角色"), 1u);
    CAnchorParam role;
    role.text = L"你好\r\n世界";
    m_window.roleList.roles = {role, role};
    // Role 1 with a negative caret of -4: the marker goes in at the start, the role's CR LF also
    // becomes LF, and the pending caret is 6, the marker's length.
    m_engine->SetCaret(1, -4);
    m_engine->InsertPause(L"0.5s");
    EXPECT_EQ(m_window.roleList.roles[1].text, L"[0.5s]你好\n世界");
    EXPECT_EQ(m_window.roleList.pendingCarets[1], 6);
    // Role 0 keeps its text untouched, CR LF included.
    EXPECT_EQ(m_window.roleList.roles[0].text, role.text);
}

TEST_F(CBLLMainPageCommandsTest, ScriptOptionsComeFromTheTextPage) {
    // Delays are read from their boxes by their leading digits: bgmdelay becomes the tail pause
    // and txtdelay the head pause, and they apply only when music is mixed. Mixing needs both the
    // music check and a non-empty path. Tab 0 gives one name prefix and any other tab gives the
    // other.
    const struct {
        const char* name;
        bool addMusic;
        const wchar_t* music;
        const wchar_t* bgmDelay;
        const wchar_t* txtDelay;
        int tab;
        int headPause;
        int tailPause;
        const wchar_t* prefix;
    } rows[] = {
        {"music with delays", true, L"/m/a.mp3", L"3x", L"", 0, 0, 3, L"文字转语音-"},
        {"music path empty", true, L"", L"3", L"4", 1, 0, 0, L"多主播配音-"},
        {"music off", false, L"/m/a.mp3", L"3", L"4", 5, 0, 0, L"多主播配音-"},
        {"both delays", true, L"/m/a.mp3", L"12", L"7s", 0, 7, 12, L"文字转语音-"},
    };
    m_engine->GetRunSettings().m_outputFolder = L"/out";
    m_engine->GetRunSettings().m_audioFormat = L"wav";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // check_loop is ticked in every row, yet loopMusic is set only when music is mixed.
        m_window.pageLogic.checked = row.addMusic ? std::set<std::wstring>{L"check_addbgm", L"check_loop"}
                                                  : std::set<std::wstring>{L"check_loop"};
        m_window.pageLogic.textBgmPath = row.music;
        m_window.texts[L"wnd_bgmdelay"] = row.bgmDelay;
        m_window.texts[L"wnd_txtdelay"] = row.txtDelay;
        m_window.tabPages[L"tab_anchor"] = row.tab;
        m_engine->PrepareScriptOptions();
        const CSpeechScript& script = m_engine->GetTaskMgr().GetSpeechScript();
        // *row.music is false for the empty path, so a ticked music box with no file does not mix.
        const bool mixes = row.addMusic && *row.music;
        // addMusic follows the check box alone, even without a file.
        EXPECT_EQ(script.addMusic, row.addMusic ? 1 : 0);
        EXPECT_EQ(script.musicFile, mixes ? row.music : L"");
        EXPECT_EQ(script.loopMusic, mixes ? 1 : 0);
        EXPECT_EQ(script.headPause, row.headPause);
        EXPECT_EQ(script.tailPause, row.tailPause);
        EXPECT_EQ(script.outputFolder, L"/out");
        EXPECT_EQ(script.outputFormat, L"wav");
        EXPECT_EQ(script.namePrefix, row.prefix);
    }
}

TEST_F(CBLLMainPageCommandsTest, AChosenVoiceGoesToANewRoleARoleOrTheSingleVoice) {
    const CDalAnchor voice = m_engine->GetCatalogue()->FindAnchor(L"小刚", L"");
    const CDalAnchor other = m_engine->GetCatalogue()->FindAnchor(L"艾琪", L"");
    // Mode 0 with index -1 appends a new role. New roles get volume 10 and speed 100, and only the
    // first one triggers SelectFirstRole.
    m_engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
    m_engine->UseAnchor(other, CAnchorLabel(), 0, -1);
    ASSERT_EQ(m_window.roleList.roles.size(), 2u);
    EXPECT_EQ(m_window.roleList.roles[0].anchor, voice);
    EXPECT_EQ(m_window.roleList.roles[1].volume, 10);
    EXPECT_EQ(m_window.roleList.roles[1].speed, 100);
    EXPECT_EQ(m_window.pageLogic.Count(L"SelectFirstRole"), 1);  // only for the first role

    // Mode 1 replaces the voice of the role at the given index; with index -1 it changes nothing.
    m_engine->UseAnchor(voice, CAnchorLabel(), 1, 1);
    EXPECT_EQ(m_window.roleList.roles[1].anchor, voice);
    m_engine->UseAnchor(other, CAnchorLabel(), 1, -1);
    EXPECT_EQ(m_window.roleList.roles[1].anchor, voice);

    // Mode 2 puts the voice on the single-voice page instead.
    m_engine->UseAnchor(other, CAnchorLabel(), 2, -1);
    EXPECT_EQ(m_window.pageLogic.singleVoiceUse.anchor, other);
    EXPECT_EQ(m_window.pageLogic.Count(L"SetVoiceLabel"), 2);
}

TEST_F(CBLLMainPageCommandsTest, OutputFolderOpensTheConfiguredFolderOrItsProductSubfolder) {
    const std::string out = m_home.File("out");
    // A trailing slash on the folder is dropped when it is opened; with doneCreatDir at 1, a
    // product subfolder ending in a slash is opened instead.
    const struct {
        const char* name;
        std::wstring folder;
        int doneCreatDir;
        std::wstring opened;
    } rows[] = {
        {"plain", Utf82Unicode(out) + L"/", 0, Utf82Unicode(out)},
        {"product subfolder", Utf82Unicode(out), 1, Utf82Unicode(out) + L"/Tarvo文字语音转换软件/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_openedFolders.clear();
        m_engine->GetRunSettings().m_outputFolder = row.folder;
        CCommonSettings common = m_engine->GetCommonSettings();
        common.doneCreatDir = row.doneCreatDir;
        m_engine->SetCommonSettings(common);
        m_engine->OpenOutputFolder(m_window.GetHwnd());
        EXPECT_EQ(m_openedFolders, std::vector<std::wstring>{row.opened});
    }
}

TEST_F(CBLLMainPageCommandsTest, TrialSampleSentenceFollowsTheAcousticDescription) {
    // The first three descriptions pick the Chinese sentence; the English description and the
    // empty one pick the English sentence.
    const struct {
        const wchar_t* acoustic;
        bool chinese;
    } rows[] = {{L"粤语", true}, {L"中英文", true}, {L"通用场景", true}, {L"英文", false}, {L"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.acoustic));
        CDalAnchor voice;
        voice.acoustic = row.acoustic;
        EXPECT_EQ(CBLLMain::TrialSampleSentence(voice),
                  row.chinese ? L"Tarvo文字语音转换软件，您的文字语音转换助手"
                              : L"Tarvo text to speech conversion software, your text to speech conversion assistant.");
    }
}

TEST_F(CBLLMainPageCommandsTest, StartGuardsChangeNothing) {
    // A text run during a trial, a long-text row start while another row runs.
    m_engine->SetState(CBLLMain::kStateLongText);
    m_engine->GetTaskMgr().AddLongTextJob(L"/in/a.txt");
    EXPECT_EQ(m_engine->StartLongTextItem(0, L"/in/a.txt", ACTION_START), ACTION_START);
    EXPECT_EQ(m_engine->StartLongTextItem(3, L"/in/a.txt", ACTION_RERUN), ACTION_RERUN);
    EXPECT_EQ(m_engine->StartVoiceToTextItem(0, L"/in/none.mp3", ACTION_START), ACTION_START);
    EXPECT_TRUE(m_engine->GetTaskMgr().GetTaskIds().empty());

    // A missing output folder that cannot be made.
    m_engine->SetState(0);
    // This folder is expected not to be creatable, so the start is refused with the missing-folder
    // tip and the state stays 0.
    m_engine->GetRunSettings().m_outputFolder = L"/proc/no-such-folder/out";
    EXPECT_EQ(m_engine->StartLongTextItem(0, L"/in/a.txt", ACTION_START), ACTION_START);
    EXPECT_EQ(Tips(L"该输出目录不存在！"), 1u);
    EXPECT_EQ(m_engine->GetState(), 0u);
    EXPECT_TRUE(m_engine->GetTaskMgr().GetTaskIds().empty());
}

// The translation no page offers: refused during an audio/video run; otherwise its wait box
// runs until the completion closes it, or its cancel asks and stops the translation.
TEST_F(CBLLMainPageCommandsTest, TranslationRunsUnderItsWaitBoxUntilTheCompletionClosesIt) {
    // The translation's completion comes back through the window, so it has to reach the engine
    // before the wait box can be closed.
    ForwardMessagesToTheEngine();
    m_engine->GetTaskMgr().AddVoiceJob(L"/in/a.mp3");
    // During an audio run the translation is refused with result 0 and no wait box. Otherwise it
    // returns 1 and shows one wait box, which is closed with 1 by the completion or with cancel by
    // the user, whose confirmed question then stops the translation.
    const struct {
        const char* name;
        uint32_t state;
        int waitAnswer;  // 0: until the OK command
        int result;
        size_t waitBoxes;
        bool stopped;
    } rows[] = {
        {"during an audio run", CBLLMain::kStateMediaRow, 0, 0, 0, false},
        {"closed by the completion", 0, 0, 1, 1, false},
        {"cancelled by the user", 0, ITipBox::kCancel, 1, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The tip box answers OK, which confirms the stop question in the cancelled row.
        m_dialogs.tipBox = CRecordingTipBox(ITipBox::kOk);
        // A waitAnswer of 0 makes the fake wait box stay open until the completion's OK command.
        m_dialogs.waitBoxAnswer = row.waitAnswer;
        m_engine->SetState(row.state);
        const size_t boxes = m_dialogs.waitBoxes.size();

        EXPECT_EQ(m_engine->StartTranslate(L"/in/a.mp3", L"", L"app", L"key", "en"), row.result);

        ASSERT_EQ(m_dialogs.waitBoxes.size() - boxes, row.waitBoxes);
        if (row.waitBoxes) {
            const auto& box = *m_dialogs.waitBoxes.back();
            EXPECT_FALSE(box.timedOut);
            EXPECT_EQ(box.endedWith, row.stopped ? ITipBox::kCancel : 1);
            EXPECT_EQ(box.cancelText, L"取消");
        }
        EXPECT_EQ(Tips(L"正在翻译中，是否停止翻译？"), row.stopped ? 1u : 0u);
        // The busy dialog's last status shows a stop request only in the cancelled row.
        EXPECT_EQ(!m_dialogs.LastBusy()->statuses.empty() &&
                      m_dialogs.LastBusy()->statuses.back() == IBusyDialog::kStoppingTranslation,
                  row.stopped);
        // Waits until no translation task remains, so the next row starts with an empty task list;
        // StopAll then clears anything left behind.
        ASSERT_TRUE(RunLoopUntil([this] { return m_engine->GetTaskMgr().GetTaskIds().empty(); }));
        m_engine->GetTaskMgr().StopAll(true);
        m_engine->SetState(0);
    }
}

// A translation that fails shows its reason for its row once its wait box has closed, as a
// failed row's run does, and writes its line to "Error.log"; a translation that succeeds gives
// its text to the row and shows nothing.
TEST_F(CBLLMainPageCommandsTest, AFailedTranslationShowsItsReasonAndWritesItsErrorLogLine) {
    ForwardMessagesToTheEngine();
    CTranslateStandIn translator(m_standIns.Server(), "20240101000001", "right-key");
    CServiceSettings settings = *CServiceSettings::Current();
    settings.translateUrl = CServiceSettings::JoinUrl(m_standIns.Server().BaseUrl(), CTranslateStandIn::kPath);
    CServiceSettings::Replace(settings);
    const std::wstring input = L"/in/a.mp3";
    CBLLTaskMgr& manager = m_engine->GetTaskMgr();
    const struct {
        const char* name;
        const wchar_t* key;
        bool fails;
        const wchar_t* rowText;
    } rows[] = {
        {"refused signature", L"wrong-key", true, L"hello"},
        {"translated", L"right-key", false, L"[hello]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        manager.ClearVoiceJobs();
        manager.AddVoiceJob(input);
        CMediaTextJob job = manager.GetVoiceJob(input);
        job.extraText = L"hello";
        ASSERT_TRUE(manager.SetVoiceJob(input, job));
        // Removing the error log makes its content after the run belong to this row alone.
        DeleteFileIfExists(m_engine->GetErrorLog().GetPath());
        m_dialogs.failedFilesBox.shown.clear();

        EXPECT_EQ(m_engine->StartTranslate(input, L"", L"20240101000001", row.key, "en"), 1);
        // Both the task list and the state have to clear before the row's effects are checked.
        ASSERT_TRUE(RunLoopUntil([&] { return manager.GetTaskIds().empty() && !m_engine->GetState(); }));

        EXPECT_EQ(manager.GetVoiceJob(input).extraText, row.rowText);
        const std::wstring log = Acsi2WideByte(ReadFileBytes(Unicode2Utf8(m_engine->GetErrorLog().GetPath())));
        if (!row.fails) {
            EXPECT_TRUE(m_dialogs.failedFilesBox.shown.empty());
            EXPECT_EQ(log, L"");
            continue;
        }
        ASSERT_EQ(m_dialogs.failedFilesBox.shown.size(), 1u);
        const IFailedFilesBox::Content& box = m_dialogs.failedFilesBox.shown[0].content;
        EXPECT_EQ(box.mode, IFailedFilesBox::kModeExport);
        EXPECT_EQ(box.message, L"翻译失败，失败原因如下");
        EXPECT_EQ(box.title, L"提示");
        ASSERT_EQ(box.reasons.size(), 1u);
        const std::wstring reason = box.reasons.begin()->first;
        EXPECT_FALSE(reason.empty());
        // The reason must be an actual message, neither empty nor the generic unknown-error text.
        EXPECT_NE(reason, L"未知错误");
        EXPECT_EQ(box.reasons.begin()->second, std::vector<std::wstring>{input});
        // Log line layout: the input path, three spaces, "Translate errorMessage:", the reason,
        // then a newline.
        EXPECT_EQ(log, input + L"   Translate errorMessage:" + reason + L"\n");
        // The completion closed the wait box.
        ASSERT_FALSE(m_dialogs.waitBoxes.empty());
        EXPECT_EQ(m_dialogs.waitBoxes.back()->endedWith, 1);
    }
}

// An edited transcript is written as the row's text (UTF-16 with its mark), converted into its
// output and the success box is shown.
TEST_F(CBLLMainPageCommandsTest, AnEditedTranscriptBecomesTheRowsOutputAgain) {
    const std::wstring input = L"/in/a.mp3";
    m_engine->GetTaskMgr().AddVoiceJob(input);
    CMediaTextJob job = m_engine->GetTaskMgr().GetVoiceJob(input);
    // The new row must have a text file path, whose folder is created so the save can write there.
    ASSERT_FALSE(job.textFile.empty());
    ASSERT_TRUE(CreateFolderPath(GetFileDir(job.textFile, true)));
    job.outputFile = Utf82Unicode(m_home.File("a.txt"));
    ASSERT_TRUE(m_engine->GetTaskMgr().SetVoiceJob(input, job));

    // During a list run the save is refused with the running tip and returns 0.
    m_engine->SetState(CBLLMain::kStateMediaList);
    EXPECT_EQ(m_engine->SaveEditedText(input, L"改好的文字"), 0);
    EXPECT_EQ(Tips(L"正在执行转换操作中！"), 1u);
    m_engine->SetState(0);

    // Answer 1 on the success box opens the output folder, which is counted once below.
    m_dialogs.resultBox.answer = 1;
    EXPECT_EQ(m_engine->SaveEditedText(input, L"改好的文字"), 1);
    std::wstring saved;
    // The output is read back as UTF-16 and must equal the edited text.
    ASSERT_TRUE(ReadFileAsUtf16(Utf82Unicode(m_home.File("a.txt")), saved));
    EXPECT_EQ(saved, L"改好的文字");
    ASSERT_EQ(m_dialogs.resultBox.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.resultBox.shown[0].page, IResultBox::kPageSuccess);
    EXPECT_EQ(m_openedFolders.size(), 1u);
}

// Saving an edited transcript whose text or output cannot be written reports the failure with
// its reason, and never shows the success box.
TEST_F(CBLLMainPageCommandsTest, AnEditedTranscriptThatIsNotWrittenIsReportedAsAFailure) {
    const std::wstring input = L"/in/b.mp3";
    m_engine->GetTaskMgr().AddVoiceJob(input);
    const CMediaTextJob listed = m_engine->GetTaskMgr().GetVoiceJob(input);
    ASSERT_FALSE(listed.textFile.empty());
    ASSERT_TRUE(CreateFolderPath(GetFileDir(listed.textFile, true)));
    // A missing output folder or an empty output path fails at the conversion step; a text file in
    // a missing folder fails earlier, when the text file is created.
    const struct {
        const char* name;
        std::wstring textFile;
        std::wstring outputFile;
        const wchar_t* secondLine;  // the start of the tip's reason
    } rows[] = {
        {"output folder missing", listed.textFile, Utf82Unicode(m_home.File("missing/b.txt")), L"输出文件格式转换失败"},
        {"no output chosen", listed.textFile, L"", L"输出文件格式转换失败"},
        {"text file in a missing folder", Utf82Unicode(m_home.File("gone/b.txt")), Utf82Unicode(m_home.File("b.txt")),
         L"创建文本文件失败"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMediaTextJob job = listed;
        job.textFile = row.textFile;
        job.outputFile = row.outputFile;
        ASSERT_TRUE(m_engine->GetTaskMgr().SetVoiceJob(input, job));
        m_dialogs.resultBox.shown.clear();
        // Tips are counted from here, because the tip box is not replaced per row.
        const size_t tips = m_dialogs.tipBox.GetShown().size();

        EXPECT_EQ(m_engine->SaveEditedText(input, L"改好的文字"), 0);

        EXPECT_TRUE(m_dialogs.resultBox.shown.empty());
        const auto shown = m_dialogs.tipBox.GetShown();
        ASSERT_EQ(shown.size(), tips + 1);
        EXPECT_EQ(shown.back().firstLine, L"保存失败！");
        // rfind at position 0 checks that the second line starts with the row's reason text.
        EXPECT_EQ(shown.back().secondLine.rfind(row.secondLine, 0), 0u) << Unicode2Utf8(shown.back().secondLine);
        // m_openedFolders is not cleared in this loop, so it stays empty only if no row opened a
        // folder.
        EXPECT_TRUE(m_openedFolders.empty());
    }
}
