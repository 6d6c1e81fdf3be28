/*
 * Drives the main window, a recording subclass built by the shared fixture, through start-up, page
 * switching, closing, tray commands, imports, engine messages, the settings dialog and reference
 * pictures. Tests create it with MakeShownMainDlg or by hand, send or post native messages to its
 * handle, and then call Drain so posted messages are handled before anything is checked.
 * Table-driven tests build a fresh window for each row and end the row by resetting m_dlg and
 * calling m_engine->SetMainWnd(nullptr). This detaches the engine from the destroyed window before
 * the next row creates one.
 */
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "engine/IFailedFilesBox.h"
#include "foundation/SystemActions.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/win/CMessagePayload.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "ui/main/dialogs/CKitBusyDialog.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/dialogs/SDlgFileComSet.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/window/MainWindowMessages.h"

namespace SOUI {
namespace {

// Installs a network probe and a folder opener for as long as the fixture lives, and sets both
// back to empty in the destructor, so they hold only for these tests.
class CMainDlgTest : public MainDlgTest {
protected:
    CMainDlgTest() {
        // The network always counts as present, so start buttons never stop on the network tip
        // unless a test swaps the probe, as the start-button test does.
        SetNetworkProbe([] { return true; });
        // Folders are recorded rather than opened; the named-click test counts them afterwards.
        SetFolderOpener([this](const std::wstring& folder) {
            m_openedFolders.push_back(folder);
            return true;
        });
    }
    ~CMainDlgTest() override {
        SetNetworkProbe({});
        SetFolderOpener({});
    }

    // The window as the user sees it once the start-up has ended.
    void MakeShownMainDlg() {
        MakeMainDlg();
        // The window stays hidden after initialisation until the queued start-up messages run, as
        // the start-up test shows, so the visibility check only holds after this Drain.
        Drain();
        ASSERT_TRUE(m_dlg->IsWindowVisible()) << LogText();
    }

    // Returns the tab control's current page index, or -1 when the layout has no control of that
    // name.
    int Tab(const wchar_t* name) const { return m_dlg->GetTabPage(name); }
    // Joins the names of all selected left-bar buttons with "+". A comparison with one button's
    // name therefore fails if a second button is also selected.
    std::wstring Checked() const {
        std::wstring checked;
        for (const wchar_t* name : {CUIMain::kSingleVoiceButton, CUIMain::kMultiVoiceButton, CUIMain::kLongTextButton,
                                    CUIMain::kAudioButton, CUIMain::kVideoButton})
            if (m_dlg->IsChildSelected(name))
                checked += checked.empty() ? name : std::wstring(L"+") + name;
        return checked;
    }
    // Counts the shown tips, over the whole test, whose first line equals `line`. Callers compare
    // a count taken before and after an action.
    size_t TipsOf(const std::wstring& line) const {
        size_t n = 0;
        for (const auto& tip : m_dialogs.tipBox.GetShown())
            n += tip.firstLine == line ? 1 : 0;
        return n;
    }

    std::vector<std::wstring> m_openedFolders;
};

TEST_F(CMainDlgTest, StartUpKeepsTheWindowHiddenUntilTheSplashEnded) {
    struct Row {
        const char* name;
        bool initAnswer;
        bool startsUpdater;
        bool autoCheck;
        std::vector<std::string> lines;
        int showMain;
        int quits;
    };
    // The "no server configuration" row never reaches the "80" splash step. The updater row gets
    // no WM_SHOW_MAIN, yet the window still ends up visible and quits once through WM_CLOSE. With
    // the automatic check off, the same updater answer behaves like "no update".
    const Row rows[] = {
        {"no server configuration", false, false, true, {"加载中...", "30", "60", "70", "100", "exit"}, 1, 0},
        {"no update", true, false, true, {"加载中...", "30", "60", "70", "80", "100", "exit"}, 1, 0},
        {"updater started", true, true, true, {"加载中...", "30", "60", "70", "80", "100", "exit"}, 0, 1},
        {"automatic check off", true, true, false, {"加载中...", "30", "60", "70", "80", "100", "exit"}, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_splash.lines.clear();
        m_account.initAnswer = row.initAnswer;
        m_update.startsUpdater = row.startsUpdater;
        m_dlg = std::make_unique<CRecordingMainDlg>(*m_engine, DlgServices());
        ASSERT_TRUE(m_dlg->CreateAndInitialise()) << LogText();
        // Set after initialisation but before Drain, so it still governs the start-up steps that
        // are queued and not yet run.
        m_dlg->GetCaptionBar()->SetAutoUpdateCheck(row.autoCheck);
        EXPECT_TRUE(m_dlg->IsInitialised());
        EXPECT_EQ(m_engine->GetMainWnd(), m_dlg.get());
        // Initialisation alone has already set the engine's server data flag to 1, before any
        // queued message has run.
        EXPECT_EQ(m_engine->GetServerDataFlag(), 1);
        EXPECT_FALSE(m_dlg->IsWindowVisible());  // fully initialised, still hidden
        Drain();
        EXPECT_EQ(m_splash.lines, row.lines);
        EXPECT_EQ(m_dlg->Count(WM_SHOW_MAIN), row.showMain);
        EXPECT_TRUE(m_dlg->IsWindowVisible());
        // An updater that started closes the program, through the close question.
        EXPECT_EQ(m_dlg->Count(WM_CLOSE), row.quits);
        EXPECT_EQ(m_dlg->quits, row.quits);
        // The window is destroyed first, then the engine's pointer to it is cleared, before the
        // next row builds a new window.
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
    }
}

TEST_F(CMainDlgTest, OpensOnTheAudioPageWithTheLeftBarCheckedByThePageLogic) {
    MakeShownMainDlg();
    EXPECT_EQ(Checked(), CUIMain::kAudioButton);
    EXPECT_EQ(Tab(L"tab_main"), CUIMain::kMediaPage);
    EXPECT_EQ(Tab(L"tab_voice"), IPageLogic::kVoicePageAudioDrop);
    EXPECT_FALSE(Child(L"wnd_stop")->IsVisible());
    // Speed slider indexes 1 to 16 map to percent texts; index 6 gives "100", 1 gives "50" and 16
    // gives "200". Index 0 and index 17, just outside that range, give an empty text.
    EXPECT_EQ(m_dlg->GetSpeedText(6), L"100");
    EXPECT_EQ(m_dlg->GetSpeedText(1), L"50");
    EXPECT_EQ(m_dlg->GetSpeedText(16), L"200");
    EXPECT_EQ(m_dlg->GetSpeedText(0), L"");
    EXPECT_EQ(m_dlg->GetSpeedText(17), L"");
    for (OutputFolderList list :
         {OutputFolderList::TextPage, OutputFolderList::LongTextPage, OutputFolderList::MediaPage})
        EXPECT_NE(m_dlg->GetOutputFolderList(list), nullptr);
    EXPECT_TRUE(m_systemBoxes.empty());  // the drop registration held
}

TEST_F(CMainDlgTest, CloseAsksAndEndsThroughTheEngineOnlyOnYes) {
    struct Trigger {
        const char* name;
        std::function<void()> fire;
    };
    // Three ways to ask for closing; the tray exit is WM_COMMAND with id 43. Each trigger is tried
    // with all three tip answers, on the same window.
    const Trigger triggers[] = {
        {"window manager's close", [this] { ::SendMessageW(m_dlg->GetHwnd(), WM_CLOSE, 0, 0); }},
        {"caption close button", [this] { Click(L"btn_close"); }},
        {"tray exit", [this] { ::SendMessageW(m_dlg->GetHwnd(), WM_COMMAND, 43, 0); }},
    };
    MakeShownMainDlg();
    for (const Trigger& trigger : triggers) {
        for (int answer : {ITipBox::kOk, ITipBox::kCancel, ITipBox::kClose}) {
            SCOPED_TRACE(std::string(trigger.name) + " answered " + std::to_string(answer));
            // The tip answer is set before each trigger, so each close question gets exactly this
            // row's answer.
            m_tips.SetAnswer(answer);
            const size_t asked = m_tips.GetShown().size();
            const int quits = m_dlg->quits;
            trigger.fire();
            Drain();
            ASSERT_EQ(m_tips.GetShown().size(), asked + 1);
            EXPECT_EQ(m_tips.GetShown().back().firstLine, L"是否关闭客户端?");
            // Only kOk counts a quit; cancel and closing the box leave it unchanged. In all cases
            // the window keeps its handle and stays visible.
            EXPECT_EQ(m_dlg->quits, quits + (answer == ITipBox::kOk ? 1 : 0));
            EXPECT_NE(m_dlg->GetHwnd(), nullptr);
            EXPECT_TRUE(m_dlg->IsWindowVisible());
        }
    }
}

TEST_F(CMainDlgTest, TheEnginesQuitEndsTheThreadsLoopWithItsCode) {
    MakeShownMainDlg();
    // With keepQuits off, the posted WM_QUIT has to end RunMessageLoop, which returns the quit's
    // wParam 7 as its code.
    m_dlg->keepQuits = false;
    ::PostMessageW(m_dlg->GetHwnd(), WM_QUIT, 7, 0);
    EXPECT_EQ(RunMessageLoop(), 7);
}

TEST_F(CMainDlgTest, LeftBarSwitchesPagesWhenTheEngineAgrees) {
    struct Row {
        const char* name;
        const wchar_t* start;  // clicked first, with an agreeing engine
        const wchar_t* click;
        bool engineBusy;  // the engine refuses (a list run is under way)
        const wchar_t* checked;
        int mainTab;
        int anchorTab;  // -1: not looked at
        int voiceTab;   // -1: not looked at
        bool asked;
        bool addRoleVisible;
    };
    // mainTab 0 is the text page, 1 the media page and 2 the long-text page; anchorTab 0 is single
    // voice and 1 multi voice. A busy engine refuses the switch away from audio. Clicking the
    // already checked audio, video or long-text button asks nothing, but the single and multi
    // voice buttons are still asked while checked.
    const Row rows[] = {
        {"audio to single voice", nullptr, CUIMain::kSingleVoiceButton, false, CUIMain::kSingleVoiceButton, 0, 0, -1,
         true, false},
        {"audio to multi voice", nullptr, CUIMain::kMultiVoiceButton, false, CUIMain::kMultiVoiceButton, 0, 1, -1, true,
         true},
        {"audio to long text", nullptr, CUIMain::kLongTextButton, false, CUIMain::kLongTextButton, 2, -1, -1, true,
         false},
        {"audio to video", nullptr, CUIMain::kVideoButton, false, CUIMain::kVideoButton, 1, -1, 1, true, false},
        {"long text to audio", CUIMain::kLongTextButton, CUIMain::kAudioButton, false, CUIMain::kAudioButton, 1, -1, 0,
         true, false},
        {"refused", nullptr, CUIMain::kSingleVoiceButton, true, CUIMain::kAudioButton, 1, -1, 0, true, false},
        {"audio again", nullptr, CUIMain::kAudioButton, true, CUIMain::kAudioButton, 1, -1, 0, false, false},
        {"video again", CUIMain::kVideoButton, CUIMain::kVideoButton, true, CUIMain::kVideoButton, 1, -1, 1, false,
         false},
        {"long text again", CUIMain::kLongTextButton, CUIMain::kLongTextButton, true, CUIMain::kLongTextButton, 2, -1,
         -1, false, false},
        {"single voice again", CUIMain::kSingleVoiceButton, CUIMain::kSingleVoiceButton, true,
         CUIMain::kSingleVoiceButton, 0, 0, -1, true, false},
        {"multi voice again", CUIMain::kMultiVoiceButton, CUIMain::kMultiVoiceButton, true, CUIMain::kMultiVoiceButton,
         0, 1, -1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeShownMainDlg();
        // The start click runs before the busy state is added, so the engine agrees to it and each
        // "again" row begins on its own page.
        if (row.start)
            Click(row.start);
        if (row.engineBusy)
            m_engine->AddState(CBLLMain::kStateMediaList);
        const size_t tips = m_dialogs.tipBox.GetShown().size();
        Click(row.click);
        EXPECT_EQ(Checked(), row.checked);
        EXPECT_EQ(Tab(L"tab_main"), row.mainTab);
        if (row.anchorTab >= 0)
            EXPECT_EQ(Tab(L"tab_anchor"), row.anchorTab);
        if (row.voiceTab >= 0)
            EXPECT_EQ(Tab(L"tab_voice"), row.voiceTab);
        // A busy engine answers with a tip: that shows whether it was asked.
        if (row.engineBusy)
            EXPECT_EQ(m_dialogs.tipBox.GetShown().size(), tips + (row.asked ? 1 : 0));
        // The add-role button is visible only on the multi-voice page, in every row.
        EXPECT_EQ(Child(L"btn_addanchor")->IsVisible(), row.addRoleVisible);
        if (row.mainTab == CUIMain::kLongTextPage) {
            EXPECT_FALSE(Child(L"wnd_anchor_long") == nullptr);
        }
        // Removed in every row, even rows that never added it, so no row inherits a busy engine.
        m_engine->RemoveState(CBLLMain::kStateMediaList);
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
    }
}

TEST_F(CMainDlgTest, LongTextPageShowsItsOwnVoiceRowAndNoDelays) {
    MakeShownMainDlg();
    Click(CUIMain::kLongTextButton);
    STabCtrl* main = dynamic_cast<STabCtrl*>(Child(L"tab_main"));
    ASSERT_NE(main, nullptr);
    SWindow* page = main->GetItem(CUIMain::kLongTextPage);
    const struct {
        const wchar_t* name;
        bool visible;
    } expected[] = {{L"wnd_anchor", false}, {L"wnd_anchor_long", true}, {L"wnd_delay1", false}, {L"wnd_delay2", false}};
    for (const auto& row : expected) {
        SCOPED_TRACE(platform::WideToUtf8(row.name));
        SWindow* window = page->FindChildByName(row.name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->IsVisible(), row.visible);
    }
    // The long page's list mode selects tab_long page 1 and shows its settings button; drop mode
    // goes back to page 0 and hides it.
    m_dlg->SetLongPage(IPageLogic::kLongPageList);
    EXPECT_EQ(Tab(L"tab_long"), 1);
    EXPECT_TRUE(page->FindChildByName(L"btn_long_initset")->IsVisible());
    m_dlg->SetLongPage(IPageLogic::kLongPageDrop);
    EXPECT_EQ(Tab(L"tab_long"), 0);
    EXPECT_FALSE(page->FindChildByName(L"btn_long_initset")->IsVisible());
}

TEST_F(CMainDlgTest, EveryNamedClickIsHandledAndOthersReachTheWindowBase) {
    MakeShownMainDlg();
    const wchar_t* names[] = {
        L"btn_text2audio_one", L"btn_text2audio_more", L"btn_longtext",  L"btn_audio2text",    L"btn_video2text",
        L"btn_pinyin",         L"btn_sec05",           L"btn_sec1",      L"btn_sec2",          L"btn_sec3",
        L"btn_sec5",           L"btn_addanchor",       L"btn_replace",   L"btn_txt_reduce",    L"btn_txt_add",
        L"btn_bgm_reduce",     L"btn_bgm_add",         L"btn_convert",   L"btn_startvoice",    L"btn_long_convert",
        L"btn_long_listen",    L"btn_trylisten",       L"btn_addfile",   L"btn_audio_addfile", L"btn_video_addfile",
        L"btn_long_addfile",   L"btn_addfolder",       L"btn_delete",    L"btn_voice_open",    L"btn_text_open",
        L"radio_zh",           L"radio_eng",           L"btn_bgmvolume", L"btn_addbgm",        L"btn_delete_text",
        L"btn_initset",        L"btn_long_initset",    L"check_addbgm"};
    // Every event comes from tab_main, so only nameFrom can choose the handler; the sender's own
    // name plays no part.
    SWindow* sender = Child(L"tab_main");
    for (const wchar_t* name : names) {
        SCOPED_TRACE(platform::WideToUtf8(name));
        EventCmd evt(sender);
        evt.nameFrom = name;
        // Each listed name must be taken by the window's own dispatch: OnEvent returns true and
        // the event is marked handled at least once.
        EXPECT_TRUE(m_dlg->OnEvent(&evt));
        EXPECT_GE(evt.handled, 1);
    }
    // The two editor events are taken by id.
    for (int id : {static_cast<int>(EVT_KILLFOCUS), static_cast<int>(EVT_RE_NOTIFY)}) {
        SCOPED_TRACE(id);
        EventArgs evt(Child(L"edit_one"), id);
        evt.nameFrom = L"edit_one";
        EXPECT_TRUE(m_dlg->OnEvent(&evt));
    }
    // A name of no row goes on to the window base's handlers.
    int reached = 0;
    // A handler registered for a name with no row of its own shows whether unknown names still
    // reach the window base: it must run exactly once.
    m_dlg->AddEventHandler(EVT_CMD, std::wstring(L"btn_nobody"), [&](EventArgs*) {
        ++reached;
        return true;
    });
    EventCmd unknown(sender);
    unknown.nameFrom = L"btn_nobody";
    m_dlg->OnEvent(&unknown);
    EXPECT_EQ(reached, 1);
    // The output folder buttons open the folder through the desktop's opener.
    EXPECT_GE(m_openedFolders.size(), 2u);
}

TEST_F(CMainDlgTest, StartButtonsAskForTheNetworkOnlyWhenTheyStart) {
    MakeShownMainDlg();
    SetNetworkProbe([] { return false; });
    struct Row {
        const wchar_t* button;
        const wchar_t* text;
        size_t networkTips;
    };
    // The button's caption decides start or stop. Only a start caption probes the network and adds
    // one "check the network" tip; a stop caption adds none.
    const Row rows[] = {{L"btn_startvoice", L"开始转换", 1},    {L"btn_startvoice", L"停止转换", 0},
                        {L"btn_long_convert", L"开始转换", 1},  {L"btn_long_convert", L"停止转换", 0},
                        {L"btn_long_listen", L"试听前30字", 1}, {L"btn_long_listen", L"停止播放", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.button) + " " + platform::WideToUtf8(row.text));
        SWindow* button = Child(row.button);
        ASSERT_NE(button, nullptr);
        // The long-text start button is clicked only after switching to the long-text page.
        if (std::wstring(row.button) == L"btn_long_convert")
            Click(CUIMain::kLongTextButton);
        // The caption is set directly before each click, so each row tests its own caption
        // whatever the previous click left behind.
        button->SetWindowText(row.text);
        const size_t before = TipsOf(L"请检查当前网络情况！");
        Click(row.button);
        EXPECT_EQ(TipsOf(L"请检查当前网络情况！"), before + row.networkTips);
    }
}

TEST_F(CMainDlgTest, ImportMessagesOpenTheImportOrSayWhatWasRefused) {
    MakeShownMainDlg();
    const HWND hwnd = m_dlg->GetHwnd();
    auto postPaths = [&](std::vector<std::wstring> paths) {
        // The list travels twice: its address goes in wParam, and CMessagePayload::Adopt takes the
        // unique_ptr. The list therefore lives with the posted message, not with this lambda's
        // scope.
        auto list = std::make_unique<std::vector<std::wstring>>(std::move(paths));
        const auto wParam = reinterpret_cast<WPARAM>(list.get());
        ::PostMessageWithPayload(hwnd, WM_IMPORT_FILES, wParam, reinterpret_cast<LPARAM>(L"AUDIO"),
                                 CMessagePayload::Adopt(std::move(list)));
        Drain();
    };
    // An empty list: the tip, translated, over the best owner.
    postPaths({});
    ASSERT_EQ(TipsOf(L"没有可识别的文件格式!"), 1u);
    EXPECT_EQ(m_dialogs.tipBox.GetShown().back().title, L"错误");
    EXPECT_EQ(m_dialogs.tipBox.GetShown().back().okText, L"确认");
    EXPECT_TRUE(m_dlg->imports.empty());
    // Paths open the import dialog with them.
    postPaths({L"/srv/a.mp3", L"/srv/b.wav"});
    ASSERT_EQ(m_dlg->imports.size(), 1u);
    EXPECT_EQ(m_dlg->imports[0], (std::vector<std::wstring>{L"/srv/a.mp3", L"/srv/b.wav"}));
    // While an import runs, a new list is dropped (and freed).
    m_dlg->importRunning = true;
    // While an import runs, both a non-empty and an empty list are ignored: no second import opens
    // and the "no recognisable format" tip is not shown again.
    postPaths({L"/srv/c.mp3"});
    postPaths({});
    EXPECT_EQ(m_dlg->imports.size(), 1u);
    EXPECT_EQ(TipsOf(L"没有可识别的文件格式!"), 1u);

    // The import's report: the running dialog is closed, the refusals listed, map and name freed
    // by the window.
    auto failures = std::make_unique<ImportFailures>();
    (*failures)[L"不支持该文件格式"] = {L"/srv/x.txt", L"/srv/y.doc"};
    (*failures)[L"文件已存在"] = {L"/srv/a.mp3"};
    ::PostMessageW(hwnd, WM_IMPORT_FAILED, reinterpret_cast<WPARAM>(failures.release()),
                   reinterpret_cast<LPARAM>(new std::wstring(L"AUDIO")));
    Drain();
    EXPECT_EQ(m_dlg->importCloses, 1);
    ASSERT_EQ(m_dialogs.failedFilesBox.shown.size(), 1u);
    const IFailedFilesBox::Content& content = m_dialogs.failedFilesBox.shown[0].content;
    EXPECT_EQ(content.mode, IFailedFilesBox::kModeImport);
    // The count 3 sums the paths of both reasons: two unsupported files and one that already
    // exists.
    EXPECT_EQ(content.message, L"3 个文件导入失败，请检查失败原因");
    EXPECT_EQ(content.title, L"提示");
    EXPECT_EQ(content.reasons.size(), 2u);
    // An empty map only refreshes the page: no box.
    m_dlg->importRunning = false;
    ::PostMessageW(hwnd, WM_IMPORT_FAILED, reinterpret_cast<WPARAM>(new ImportFailures),
                   reinterpret_cast<LPARAM>(new std::wstring(L"LONG_TEXT")));
    Drain();
    EXPECT_EQ(m_dialogs.failedFilesBox.shown.size(), 1u);
    EXPECT_EQ(m_dlg->importCloses, 1);
}

// A tip box whose run sees a second text-limit message arrive, as its modal loop would.
class CNestingTipBox : public CRecordingTipBox {
public:
    // The window to which the nested WM_TEXT_LIMIT is sent; while it is null the box only records.
    HWND window = nullptr;
    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override {
        const int answer = CRecordingTipBox::ShowTip(owner, title, firstLine, secondLine, iconSkin, okText, cancelText);
        // Only the first shown tip sends the second limit message, synchronously from inside
        // ShowTip, as a box's modal loop would dispatch it. The size check stops any later tip
        // from sending again.
        if (window && GetShown().size() == 1)
            ::SendMessageW(window, WM_TEXT_LIMIT, 0, 0);
        return answer;
    }
};

TEST_F(CMainDlgTest, TextLimitShowsOneBoxAtATime) {
    MakeShownMainDlg();
    CNestingTipBox nesting;
    nesting.window = m_dlg->GetHwnd();
    m_dialogs.tipOverride = &nesting;
    ::PostMessageW(m_dlg->GetHwnd(), WM_TEXT_LIMIT, 0, 0);
    Drain();
    ASSERT_EQ(nesting.GetShown().size(), 1u);  // the one inside the box's run showed nothing
    EXPECT_EQ(nesting.GetShown()[0].firstLine, L"文本超出限制，最多可输入5000个字！");
    EXPECT_EQ(nesting.GetShown()[0].okText, L"确定");
    EXPECT_EQ(nesting.GetShown()[0].cancelText, L"");
    // The box is owned by the main window's handle, and the nested message added no second entry.
    EXPECT_EQ(nesting.GetShown()[0].owner, m_dlg->GetHwnd());
    // One after the other: a box each.
    ::PostMessageW(m_dlg->GetHwnd(), WM_TEXT_LIMIT, 0, 0);
    Drain();
    // Once the first box has returned, a new limit message shows a box again, so the guard lasts
    // only while a box is up.
    EXPECT_EQ(nesting.GetShown().size(), 2u);
    // `nesting` is a local of this test, so the override is cleared before it goes out of scope.
    m_dialogs.tipOverride = nullptr;
}

TEST_F(CMainDlgTest, EngineMessagesReachTheEngineAndRecordsAreFreedOnce) {
    MakeShownMainDlg();
    // A worker's send is served while the UI thread runs a nested loop (a tip box's).
    std::atomic<bool> sent{false};
    // Starts at -1, so only a SendMessageW that returned changes it; the sent flag then ends the
    // UI thread's modal loop.
    LRESULT answer = -1;
    const uint64_t uiThread = GetQueueThreadId();
    std::thread worker([&] {
        // A blank result record, handed to the window through the message.
        auto* record = new CTaskResult();
        answer = ::SendMessageW(m_dlg->GetHwnd(), WM_TASK_DONE, reinterpret_cast<WPARAM>(record), 0);
        sent = true;
        // Wakes the UI thread's queue so RunModalLoop checks its predicate again after the send
        // has returned.
        WakeThread(uiThread);
    });
    // The UI thread sits in a nested loop here, and that loop has to serve the worker's
    // cross-thread send.
    RunModalLoop([&] { return sent.load(); });
    worker.join();
    EXPECT_NE(answer, -1);  // the engine took it (a record of no job)
    // The recorder saw the message exactly once, so the worker's one send reached the window only
    // once.
    EXPECT_EQ(m_dlg->Count(WM_TASK_DONE), 1);
    // Row progress for rows the lists do not have changes nothing.
    for (int row : {-1, 0, 5}) {
        ::SendMessageW(m_dlg->GetHwnd(), WM_VOICE_ROW_PROGRESS, static_cast<WPARAM>(row), 50);
        ::SendMessageW(m_dlg->GetHwnd(), WM_LONG_ROW_PROGRESS, static_cast<WPARAM>(row), 50);
    }
    // Taken without action.
    ::SendMessageW(m_dlg->GetHwnd(), 41024, 0, 0);
    // The recorder lists the unnamed message number as taken by the window itself.
    EXPECT_EQ(m_dlg->ownHandled.back(), 41024u);
}

TEST_F(CMainDlgTest, AnImageMessageRepaintsOnlyAControlStillInTheWindow) {
    MakeShownMainDlg();
    SWindow* host = Child(L"wnd_leftbar");
    ASSERT_NE(host, nullptr);
    SWindow* image = new SWindow();
    host->InsertChild(image);
    image->Release();  // the tree holds it now
    ::PostMessageW(m_dlg->GetHwnd(), WM_IMAGE_LOADED, 0, reinterpret_cast<LPARAM>(image));
    // Destroyed after its message was posted but before Drain, so the first queued message carries
    // the address of a control no longer in the tree.
    host->DestroyChild(image);
    Drain();  // the control is gone by now: nothing reads it (the address sanitizer would say)
    ::PostMessageW(m_dlg->GetHwnd(), WM_IMAGE_LOADED, 0, reinterpret_cast<LPARAM>(host));
    Drain();
    // Both reached the window, which is still whole.
    EXPECT_EQ(m_dlg->Count(WM_IMAGE_LOADED), 2);
    EXPECT_EQ(Child(L"wnd_leftbar"), host);
}

TEST_F(CMainDlgTest, AMessageABarHandlesNeverReachesTheWindow) {
    MakeShownMainDlg();
    // The caption bar answers the account service's session refresh itself.
    m_dlg->ownHandled.clear();
    ::SendMessageW(m_dlg->GetHwnd(), WM_ACCOUNT_SESSION_REFRESH, 0, 0);
    for (UINT msg : m_dlg->ownHandled)
        EXPECT_NE(msg, WM_ACCOUNT_SESSION_REFRESH);
}

TEST_F(CMainDlgTest, SizeMessagesSwapTheMaximiseAndRestoreButtons) {
    MakeShownMainDlg();
    SWindow* restore = Child(L"btn_restore");
    SWindow* maximise = Child(L"btn_max");
    ASSERT_NE(restore, nullptr);
    ASSERT_NE(maximise, nullptr);
    Click(L"btn_max");
    // The native window really is maximised, and only the restore button is shown.
    EXPECT_TRUE(m_backend.IsNativeMaximized(m_dlg->GetHwnd()));
    EXPECT_TRUE(restore->IsVisible());
    EXPECT_FALSE(maximise->IsVisible());
    Click(L"btn_restore");
    EXPECT_FALSE(m_backend.IsNativeMaximized(m_dlg->GetHwnd()));
    EXPECT_FALSE(restore->IsVisible());
    EXPECT_TRUE(maximise->IsVisible());
    // Minimising changes no button.
    Click(L"btn_min");
    // A real minimise, yet the button pair keeps the state the restore left.
    EXPECT_TRUE(m_backend.IsNativeMinimized(m_dlg->GetHwnd()));
    EXPECT_FALSE(restore->IsVisible());
    EXPECT_TRUE(maximise->IsVisible());
}

TEST_F(CMainDlgTest, SizeMessagesBeforeTheInitialisationChangeNoButton) {
    m_dlg = std::make_unique<CRecordingMainDlg>(*m_engine, DlgServices());
    // Create only, without CreateAndInitialise: the window has a handle but has not loaded its
    // layout.
    ASSERT_NE(m_dlg->Create(nullptr, 0, 0, 0, 0), nullptr);
    ::SendMessageW(m_dlg->GetHwnd(), WM_SIZE, SIZE_MAXIMIZED, MakePointParam(1020, 670));
    EXPECT_FALSE(m_dlg->IsInitialised());
    // A maximised WM_SIZE before initialisation finds no caption buttons to swap and leaves the
    // window uninitialised.
    EXPECT_EQ(m_dlg->FindChildByName(L"btn_restore"), nullptr);  // the caption is not loaded yet
}

TEST_F(CMainDlgTest, TrayCommandsHideAndBringBackTheWindow) {
    MakeShownMainDlg();
    const HWND hwnd = m_dlg->GetHwnd();
    ::SendMessageW(hwnd, WM_COMMAND, 42, 0);  // visible: hidden
    // Command 42 toggles: a visible window is hidden, a hidden one is shown and made the active
    // native window.
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    ::SendMessageW(hwnd, WM_COMMAND, 42, 0);  // hidden: back on top
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_EQ(m_backend.GetActiveNative(), hwnd);
    // Minimised still counts as visible, so 42 hides it; the next 42 brings it back un-minimised.
    // Command 41 only hides.
    m_backend.MinimizeNative(hwnd);  // a minimised window counts as visible
    ::SendMessageW(hwnd, WM_COMMAND, 42, 0);
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    ::SendMessageW(hwnd, WM_COMMAND, 42, 0);
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_FALSE(m_backend.IsNativeMinimized(hwnd));
    ::SendMessageW(hwnd, WM_COMMAND, 41, 0);
    EXPECT_FALSE(m_dlg->IsWindowVisible());
}

TEST_F(CMainDlgTest, TheSettingsCommandShowsAndStoresTheWindowsOwnEngineSettings) {
    MakeShownMainDlg();
    struct Row {
        int isclose, doneCreatDir;
    } rows[] = {{1, 0}, {0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.isclose * 10 + row.doneCreatDir);
        CCommonSettings common = m_engine->GetCommonSettings();
        common.isclose = row.isclose;
        common.doneCreatDir = row.doneCreatDir;
        m_engine->SetCommonSettings(common);
        // Each starts as the opposite of what this row expects. If the script never reaches the
        // dialog, both equality checks below fail along with `opened`.
        bool opened = false, shutDown = !row.isclose, creatDir = !row.doneCreatDir;
        const HWND script = CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            // The settings dialog is found as the active native window. The script does nothing
            // until that window is an SDlgFileComSet and the message is WM_USER.
            auto* dialog = dynamic_cast<SDlgFileComSet*>(SHostWnd::FromHwnd(m_backend.GetActiveNative()));
            if (msg != WM_USER || !dialog)
                return 0;
            opened = true;
            SWindow* shutDownCheck = dialog->FindChildByName(L"check_done_shutDown");
            SWindow* creatDirCheck = dialog->FindChildByName(L"check_done_creatNewDir");
            shutDown = shutDownCheck->IsChecked();
            creatDir = creatDirCheck->IsChecked();
            // Both turned over and confirmed.
            shutDownCheck->SetCheck(!shutDown);
            creatDirCheck->SetCheck(!creatDir);
            const CPoint at = dialog->FindChildByName(L"btn_set_ok")->GetWindowRect().CenterPoint();
            // A real click at the centre of the OK button, so the dialog stores the flipped values
            // through its own confirm path.
            m_backend.Click(dialog->GetHwnd(), at.x, at.y);
            return 0;
        });
        ::PostMessageW(script, WM_USER, 0, 0);
        ::SendMessageW(m_dlg->GetHwnd(), WM_COMMAND, 14, 0);
        ::DestroyWindow(script);
        EXPECT_TRUE(opened);
        EXPECT_EQ(shutDown, row.isclose == 1);
        EXPECT_EQ(creatDir, row.doneCreatDir == 1);
        // Both stored settings come back inverted, since the script flipped both checks and
        // confirmed.
        EXPECT_EQ(m_engine->GetCommonSettings().isclose, row.isclose == 1 ? 0 : 1);
        EXPECT_EQ(m_engine->GetCommonSettings().doneCreatDir, row.doneCreatDir == 1 ? 0 : 1);
    }
}

TEST_F(CMainDlgTest, ALayoutWithoutTheControlsIsReportedAndWorksWithoutThem) {
    // A layout beside the program that lost its controls: every missing one is a debug line.
    auto bare = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
    // A layout resource under the main window's name whose root holds no controls.
    bare->Add(L"LAYOUT", L"XML_MAINWND", R"(<SOUI size="400,300"><root/></SOUI>)");
    // The provider is added before MakeMainDlg, so the window loads this bare layout instead of
    // its usual one.
    m_app.AddResProvider(bare);
    MakeMainDlg();
    Drain();
    EXPECT_TRUE(m_dlg->IsInitialised());
    EXPECT_TRUE(m_dlg->IsWindowVisible());  // the start-up still ends
    const std::string log = LogText();
    // Each sampled missing control must be named in the debug log.
    for (const char* name : {"part_caption", "tab_main", "edit_one", "lv_voice", "cbx_voice_outdir"})
        EXPECT_NE(log.find(name), std::string::npos) << name;
    // Clicks, page switches, the engine's questions and the window's messages do without them.
    SWindow* root = m_dlg->GetRoot();
    for (const wchar_t* name :
         {CUIMain::kSingleVoiceButton, CUIMain::kLongTextButton, L"btn_startvoice", L"btn_close", L"btn_max"}) {
        EventCmd evt(root);
        evt.nameFrom = name;
        // The return value is ignored; the dispatch only has to run without the controls being
        // present.
        m_dlg->OnEvent(&evt);
    }
    m_dlg->SetVoicePage(IPageLogic::kVoicePageList);
    m_dlg->SetLongPage(IPageLogic::kLongPageList);
    m_dlg->SetStartButtonText(L"停止转换");
    EXPECT_EQ(m_dlg->GetEditorText(), L"");
    // A missing tab control answers -1, and a missing output list answers null.
    EXPECT_EQ(m_dlg->GetTabPage(L"tab_main"), -1);
    EXPECT_EQ(m_dlg->GetOutputFolderList(OutputFolderList::TextPage), nullptr);
    ::SendMessageW(m_dlg->GetHwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ::SendMessageW(m_dlg->GetHwnd(), WM_CLOSE, 0, 0);
    m_app.RemoveResProvider(bare.get());
}

TEST_F(CMainDlgTest, VoicePickerOpensInTheModeOfItsButton) {
    MakeShownMainDlg();
    Click(CUIMain::kSingleVoiceButton);
    Click(L"btn_replace");  // the single voice
    Click(CUIMain::kMultiVoiceButton);
    Click(L"btn_addanchor");  // a new role
    m_dlg->OnRoleChangeVoice(2);
    using Opened = std::vector<std::pair<int, int>>;
    // Each pair records what one opening passed, in click order. The replace button gave (2,-1)
    // and add-role gave (0,-1). Only the change-voice opening for role row 2 carries a row, giving
    // (1,2).
    EXPECT_EQ(m_dlg->pickers, (Opened{{2, -1}, {0, -1}, {1, 2}}));
    // No picker window: a listening state has nowhere to go.
    m_dlg->UpdateVoicePickerListen(0, -1, 1);
}

TEST_F(CMainDlgTest, MatchesItsReferencePicturesOnEachFeatureAtTwoScales) {
    const struct {
        const char* name;
        const wchar_t* button;
    } pages[] = {{"single_voice", CUIMain::kSingleVoiceButton},
                 {"multi_voice", CUIMain::kMultiVoiceButton},
                 {"long_text", CUIMain::kLongTextButton},
                 {"audio", CUIMain::kAudioButton},
                 {"video", CUIMain::kVideoButton}};
    for (int scale : {100, 150}) {
        // The scale is set before the window is built, so the window is created at that scale, and
        // each scale gets its own window and reference names.
        m_backend.SetScale(scale);
        MakeShownMainDlg();
        for (const auto& page : pages) {
            const std::string name = std::string("main_window_") + page.name + "_" + std::to_string(scale);
            SCOPED_TRACE(name);
            Click(page.button);
            m_dlg->Paint();
            BitmapPtr shot = m_backend.Capture(m_dlg->GetHwnd());
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, name);
        }
        // Under the busy dialog the engine shows while a run stops.
        {
            const std::string name = "main_window_busy_" + std::to_string(scale);
            SCOPED_TRACE(name);
            // The busy dialog is created over the main window and centred on it.
            std::unique_ptr<CKitBusyDialog> busy = CKitBusyDialog::Create(m_dlg->GetHwnd());
            ASSERT_TRUE(busy);
            busy->SetStatus(IBusyDialog::kStoppingRun);
            busy->CenterOver(m_dlg->GetHwnd());
            busy->Show();
            // Both native windows are composed into one picture, with the busy dialog over the
            // main window.
            BitmapPtr shot = ComposeWindows(m_backend, m_dlg->GetHwnd(), {m_dlg->GetHwnd(), busy->GetHwnd()});
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, name);
        }
        // Reset and detach before the next scale builds its window.
        m_dlg.reset();
        m_engine->SetMainWnd(nullptr);
    }
}

}  // namespace
}  // namespace SOUI
