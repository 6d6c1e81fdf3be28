/*
 * Tests the audio/video and long-text file lists, first through the main window and then through
 * their two adapters alone. FileListTest adds jobs to the engine's task manager, shows the
 * matching list page, refreshes and paints, then reads cells of each row panel by child name.
 * FileAdapterTest binds a CVoiceAdapter and a CLongAdapter to its own CBLLTaskMgr, one
 * CRecordingListener and one CNoticeCounter. It then drives button clicks and row operations and
 * counts the change notices they raise. Tests that expect rows must call Bind first.
 */
#include <gtest/gtest.h>

#include "engine/CBLLTaskMgr.h"
#include "engine/EngineMessages.h"
#include "engine/FeatureNames.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/kit/controls/STabCtrl.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/main/FileListRows.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/kit/SEllipsisText.h"
#include "ui/kit/SMCListViewEx.h"
#include "platform/kit/controls/SItemPanel.h"

namespace SOUI {
namespace {

using Row = FileListRow;

// The index goes into the row's key path, as the tests expect: index 0 with name "a.mp3" gives the
// key "/srv/in/0/a.mp3".
CMediaTextJob MediaJob(const Row& row, int index) { return FileListJob<CMediaTextJob>(row, index); }
CLongTextJob LongJob(const Row& row, int index) { return FileListJob<CLongTextJob>(row, index); }

// Counts the notices an adapter sends.
class CNoticeCounter : public IMcDataSetObserver {
public:
    // Both a whole-list change and a single-row change add to the same total, so a test sees one
    // count. An invalidation is not counted.
    void onChanged() override { ++changed; }
    void onInvalidated() override {}
    void onItemChanged(int) override { ++changed; }
    int changed = 0;
};

// Records every remove and button call in order and returns the answers a test has set, so a test
// chooses whether a remove is accepted and which action state a start click gets.
class CRecordingListener : public IVoiceListListener, public ILongListListener {
public:
    bool OnRemoveItem(int row) override {
        removes.push_back(row);
        return removeAnswer;
    }
    int OnItemButton(int row, const std::wstring& key, int action) override {
        buttons.push_back({row, key, action});
        return buttonAnswer;
    }
    struct Button {
        int row;
        std::wstring key;
        int action;
    };
    std::vector<int> removes;
    std::vector<Button> buttons;
    // By default a remove is accepted and a start click is answered with ACTION_CANCEL.
    bool removeAnswer = true;
    int buttonAnswer = ACTION_CANCEL;
};

class FileListTest : public MainDlgTest {
protected:
    CBLLTaskMgr& Tasks() { return m_engine->GetTaskMgr(); }
    SMCListViewEx* List(const wchar_t* name) { return m_dlg->FindChildByName2<SMCListViewEx>(name); }

    // The main window shown on the audio/video list page or the long-text list page.
    void ShowListPage(bool longText) {
        MakeMainDlg();
        auto* mainTab = m_dlg->FindChildByName2<STabCtrl>(L"tab_main");
        // The long-text page is tab 2 of tab_main and page 1 of tab_long; the audio page is tab 1
        // and page 2 of tab_voice. A refused index fails the test here.
        ASSERT_TRUE(mainTab->SetCurSel(longText ? 2 : 1));
        auto* sub = m_dlg->FindChildByName2<STabCtrl>(longText ? L"tab_long" : L"tab_voice");
        ASSERT_TRUE(sub->SetCurSel(longText ? 1 : 2));
        m_dlg->ShowWindow(SW_SHOW);
        m_dlg->Paint();
    }

    // Gives nullptr when the row has no panel or the panel has no child of that name. Text and Tip
    // turn that into "(no cell)", so a missing cell fails the comparison and the test does not
    // crash.
    SWindow* Cell(const wchar_t* list, int row, const wchar_t* name) {
        SItemPanel* panel = List(list)->GetRowPanel(row);
        return panel ? panel->FindChildByName(name) : nullptr;
    }

    std::wstring Text(const wchar_t* list, int row, const wchar_t* name) {
        SWindow* cell = Cell(list, row, name);
        return cell ? cell->GetWindowText() : L"(no cell)";
    }
    std::wstring Tip(const wchar_t* list, int row, const wchar_t* name) {
        SWindow* cell = Cell(list, row, name);
        // The tooltip is read at the centre of the cell's window rectangle.
        return cell ? cell->GetToolTipAt(cell->GetWindowRect().CenterPoint()) : L"(no cell)";
    }
    int Bar(const wchar_t* list, int row) {
        auto* bar = dynamic_cast<SProgress*>(Cell(list, row, L"item_progress"));
        // -1 marks a cell that is missing or is not an SProgress.
        return bar ? bar->GetValue() : -1;
    }
};

TEST_F(FileListTest, AudioRowsShowNameSizeDurationStateAndButtons) {
    struct Case {
        Row row;
        const wchar_t* state;
        int bar;
        bool icon;
        const wchar_t* startTip;
    };
    // The progress percentage is cut, not rounded: 0.456 shows "45%". A negative fraction shows
    // "0%". Failed and done rows show a full bar and the state icon. Waiting and stopped rows show
    // 0. An unknown action (7) still gives the "开始" tooltip. An empty name shows "无", and an empty
    // size or duration shows "loading...".
    const Case cases[] = {
        {{L"talk.mp3", L"1.20MB", L"00:01:02", 0.456, STATUS_RUNNING, ACTION_CANCEL}, L"45%", 45, false, L"取消"},
        {{L"talk2.mp3", L"1.20MB", L"00:01:02", -0.2, STATUS_RUNNING, ACTION_START}, L"0%", 0, false, L"开始"},
        {{L"bad.wav", L"3.00KB", L"00:00:01", 0.3, STATUS_FAILED, ACTION_RERUN}, L"转换失败", 100, true, L"重新开始"},
        {{L"good.mp4", L"20.0MB", L"01:00:00", 1.0, STATUS_DONE, ACTION_START}, L"转换成功", 100, true, L"开始"},
        {{L"", L"", L"", 0, STATUS_WAITING, ACTION_START}, L"待转换", 0, false, L"开始"},
        {{L"halt.mp3", L"1.00MB", L"", 0.5, STATUS_STOPPED, 7}, L"待转换", 0, false, L"开始"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        Tasks().GetVoiceJobs().Add(MediaJob(cases[i].row, static_cast<int>(i)));
    ShowListPage(false);
    m_dlg->RefreshFileList(kFeatureAudio);
    m_dlg->Paint();
    ASSERT_EQ(List(L"lv_voice")->GetVisibleRowCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int row = static_cast<int>(i);
        // Failure messages carry the case index.
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(L"lv_voice", row, L"item_state_text"), c.state);
        EXPECT_EQ(Bar(L"lv_voice", row), c.bar);
        EXPECT_EQ(Cell(L"lv_voice", row, L"item_state")->IsVisible(), c.icon);
        EXPECT_EQ(Tip(L"lv_voice", row, L"btn_lvstart"), c.startTip);
        const std::wstring name = c.row.name;
        EXPECT_EQ(Text(L"lv_voice", row, L"item_name"), name.empty() ? L"无" : name);
        EXPECT_EQ(Tip(L"lv_voice", row, L"item_name"),
                  name.empty() ? L"无" : L"/srv/in/" + std::to_wstring(i) + L"/" + name);
        const std::wstring size = *c.row.size ? c.row.size : L"loading...";
        const std::wstring duration = *c.row.duration ? c.row.duration : L"loading...";
        EXPECT_EQ(Text(L"lv_voice", row, L"item_size"), size);
        EXPECT_EQ(Tip(L"lv_voice", row, L"item_size"), size);
        EXPECT_EQ(Text(L"lv_voice", row, L"item_time"), duration);
        // The start and remove buttons carry their row index as user data, which is how the
        // adapter's click handlers find the row (see Click below).
        EXPECT_EQ(Cell(L"lv_voice", row, L"btn_lvstart")->GetUserData(), i);
        EXPECT_EQ(Cell(L"lv_voice", row, L"btn_lvremove")->GetUserData(), i);
    }
    // The fixture's log must stay empty: nothing in this run may log.
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(FileListTest, LongTextRowsKeepTheStartTooltipAndShowTheirState) {
    struct Case {
        Row row;
        const wchar_t* state;
        int bar;
    };
    // 0.999 is cut to "99%". Done and failed rows show a full bar whatever their stored fraction.
    const Case cases[] = {
        {{L"novel.txt", L"12.0KB", L"", 0.999, STATUS_RUNNING, ACTION_CANCEL}, L"99%", 99},
        {{L"story.docx", L"", L"", 1.0, STATUS_DONE, ACTION_RERUN}, L"转换成功", 100},
        {{L"note.doc", L"1.00KB", L"", 0.2, STATUS_FAILED, ACTION_START}, L"转换失败", 100},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        Tasks().GetLongTextJobs().Add(LongJob(cases[i].row, static_cast<int>(i)));
    ShowListPage(true);
    m_dlg->RefreshFileList(kFeatureLongText);
    m_dlg->Paint();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int row = static_cast<int>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(L"lv_longtext", row, L"item_state_text"), cases[i].state);
        EXPECT_EQ(Bar(L"lv_longtext", row), cases[i].bar);
        // The long list's start button keeps the "开始" tooltip whatever the row's action state.
        EXPECT_EQ(Tip(L"lv_longtext", row, L"btn_lvstart"), L"开始");
        EXPECT_EQ(Text(L"lv_longtext", row, L"item_size"), *cases[i].row.size ? cases[i].row.size : L"loading...");
        // Long-text rows have no duration cell at all.
        EXPECT_EQ(Cell(L"lv_longtext", row, L"item_time"), nullptr);
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(FileListTest, RowProgressMessagesRepaintOnlyWhenTheWholePercentageChanges) {
    Tasks().GetVoiceJobs().Add(MediaJob({L"a.mp3", L"1KB", L"00:00:01", 0, STATUS_RUNNING, ACTION_CANCEL}, 0));
    Tasks().GetLongTextJobs().Add(LongJob({L"a.txt", L"1KB", L"", 0, STATUS_RUNNING, ACTION_CANCEL}, 0));
    ShowListPage(false);
    CNoticeCounter voice;
    CNoticeCounter longText;
    m_dlg->GetVoiceAdapter().RegisterMcObserver(&voice);
    m_dlg->GetLongAdapter().RegisterMcObserver(&longText);
    struct Step {
        UINT msg;
        WPARAM row;
        LPARAM percent;
        int voiceNotices;
        int longNotices;
    };
    // There is one job per list, so voice row 1, voice row -1 (passed as the largest WPARAM) and
    // long row 3 are out of range and raise nothing. A repeated 45 or 30 raises nothing either.
    // Only 45 then 46 raises a second voice notice.
    const Step steps[] = {
        {WM_VOICE_ROW_PROGRESS, 0, 45, 1, 0}, {WM_VOICE_ROW_PROGRESS, 0, 45, 1, 0},
        {WM_VOICE_ROW_PROGRESS, 1, 50, 1, 0}, {WM_VOICE_ROW_PROGRESS, static_cast<WPARAM>(-1), 50, 1, 0},
        {WM_LONG_ROW_PROGRESS, 0, 30, 1, 1},  {WM_LONG_ROW_PROGRESS, 0, 30, 1, 1},
        {WM_LONG_ROW_PROGRESS, 3, 30, 1, 1},  {WM_VOICE_ROW_PROGRESS, 0, 46, 2, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.msg << " " << step.row << " " << step.percent);
        ::SendMessageW(m_dlg->GetHwnd(), step.msg, step.row, step.percent);
        EXPECT_EQ(voice.changed, step.voiceNotices);
        EXPECT_EQ(longText.changed, step.longNotices);
    }
    // A percentage message is stored as a fraction: 46 becomes 0.46.
    EXPECT_DOUBLE_EQ(Tasks().GetVoiceJobs().GetItemAt(0).progress, 0.46);
    EXPECT_DOUBLE_EQ(Tasks().GetLongTextJobs().GetItemAt(0).progress, 0.30);
    m_dlg->Paint();
    EXPECT_EQ(Text(L"lv_voice", 0, L"item_state_text"), L"46%");
    // Both counters live on the stack, so they are unregistered before the test ends.
    m_dlg->GetVoiceAdapter().UnregisterMcObserver(&voice);
    m_dlg->GetLongAdapter().UnregisterMcObserver(&longText);
}

TEST_F(FileListTest, TheEngineClearsTheAudioListThroughTheMainWindow) {
    Tasks().GetVoiceJobs().Add(MediaJob({L"a.mp3", L"1KB", L"00:00:01", 0, STATUS_WAITING, ACTION_START}, 0));
    ShowListPage(false);
    m_dlg->RefreshFileList(kFeatureAudio);
    EXPECT_EQ(List(L"lv_voice")->GetVisibleRowCount(), 1);
    // Clearing through the IMainWindow view empties the task manager's voice jobs as well as the
    // list.
    static_cast<IMainWindow&>(*m_dlg).GetMediaListView().ClearAll();
    EXPECT_EQ(Tasks().GetVoiceJobs().Count(), 0);
    EXPECT_EQ(List(L"lv_voice")->GetVisibleRowCount(), 0);
}

// RefreshAndSelectRow and SelectRow move the selection without firing EVT_LV_SELCHANGED. The audio
// list, never selected, reports -1.
TEST_F(FileListTest, RefreshAndSelectRowSelectsWithoutTheSelectionEvent) {
    for (int i = 0; i < 3; ++i)
        Tasks().GetLongTextJobs().Add(LongJob({L"t.txt", L"1KB", L"", 0, STATUS_WAITING, ACTION_START}, i));
    ShowListPage(true);
    int events = 0;
    List(L"lv_longtext")->SubscribeEvent(EVT_LV_SELCHANGED, [&events](EventArgs*) {
        ++events;
        return false;
    });
    m_dlg->RefreshAndSelectRow(2, kFeatureLongText);
    EXPECT_EQ(m_dlg->GetSelectedRow(kFeatureLongText), 2);
    EXPECT_EQ(m_dlg->GetSelectedRow(kFeatureAudio), -1);
    m_dlg->SelectRow(0, kFeatureLongText);
    EXPECT_EQ(m_dlg->GetSelectedRow(kFeatureLongText), 0);
    EXPECT_EQ(events, 0);
}

TEST_F(FileListTest, ALongNameIsShortenedToTheWidthItIsDrawnAtAndAgainAfterAResize) {
    const std::wstring name =
        L"一个非常非常长的文件名称_会议记录_第二季度_产品评审与市场分析_最终版本_修订稿_第三次修订_附录与补充材料_"
        L"会后纪要_行动项目清单_待办事项.mp3";
    // At each scale the job list is cleared and refilled, and the dialog is released at the end of
    // the pass, so the next pass builds a fresh one at the new scale.
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        Tasks().GetVoiceJobs().Clear();
        Tasks().GetVoiceJobs().Add(MediaJob({name.c_str(), L"1KB", L"00:00:01", 0, STATUS_WAITING, ACTION_START}, 0));
        ShowListPage(false);
        m_dlg->RefreshFileList(kFeatureAudio);
        // Paints, then requires the shown name to hold "...". Its measured width must be more than
        // half of the label's client width and at most that width. The tooltip must still hold the
        // full path. A fatal assertion here leaves only the lambda, so *shownLength keeps its 0.
        auto fits = [&](int* shownLength) {
            m_dlg->Paint();
            auto* label = dynamic_cast<SEllipsisText*>(Cell(L"lv_voice", 0, L"item_name"));
            ASSERT_NE(label, nullptr);
            const std::wstring shown = label->GetShownText();
            EXPECT_NE(shown.find(L"..."), std::wstring::npos) << platform::WideToUtf8(shown);
            CWindowTextMeasurer measurer(label);
            TextSize size;
            ASSERT_TRUE(measurer.Measure(shown, size));
            EXPECT_GT(size.width, label->GetClientRect().Width() / 2);
            EXPECT_LE(size.width, label->GetClientRect().Width());
            EXPECT_EQ(label->GetToolTipAt(label->GetWindowRect().CenterPoint()), L"/srv/in/0/" + name);
            *shownLength = static_cast<int>(shown.size());
        };
        int before = 0;
        fits(&before);
        const CRect rect = m_dlg->GetWindowRect();
        // Widens by 200 pixels at 100 percent and by 300 at 150. The wider label must then show
        // more characters than before.
        m_dlg->MoveWindow(CRect(rect.TopLeft(), CSize(rect.Width() + 200 * scale / 100, rect.Height())));
        int after = 0;
        fits(&after);
        EXPECT_GT(after, before);
        m_dlg.reset();
    }
}

TEST_F(FileListTest, ListsMatchTheirReferencePicturesAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        for (bool longText : {false, true}) {
            // Each pass compares with the picture named from list and scale, e.g.
            // "file_list_voice_150".
            FillFileListInEveryState(Tasks(), longText);
            ShowListPage(longText);
            const wchar_t* name = longText ? L"lv_longtext" : L"lv_voice";
            m_dlg->RefreshFileList(longText ? kFeatureLongText : kFeatureAudio);
            m_dlg->Paint();
            BitmapPtr shot = m_backend.Capture(m_dlg->GetHwnd());
            ASSERT_TRUE(shot);
            const CRect rc = List(name)->GetWindowRect();
            // Points into the capture's bits at the list's top-left and keeps the capture's
            // stride. For example, with rc at left 10 and top 20 in an 800-pixel-wide shot, the
            // offset is 20 * 800 + 10 = 16010.
            BitmapPtr list = CKitBitmap::CreateFromBits(shot->GetBits() + rc.top * shot->GetWidth() + rc.left,
                                                        rc.Width(), rc.Height(), shot->GetStride());
            ASSERT_TRUE(list);
            CheckAgainstReference(
                *list, std::string(longText ? "file_list_long_" : "file_list_voice_") + std::to_string(scale));
            EXPECT_TRUE(m_log.empty()) << LogText();
            m_dlg.reset();
        }
    }
}

// ---- the adapters alone ----

class FileAdapterTest : public FileListTest {
protected:
    // A task manager of this fixture's own, apart from the engine's. The adapters below are
    // attached to no list view.
    CBLLTaskMgr m_tasks;
    CRecordingListener m_listener;
    CNoticeCounter m_notices;
    CVoiceAdapter m_voice;
    CLongAdapter m_long;

    // Adding jobs after the observers are registered raises no notice: the remove test right after
    // Bind still expects a count of 0.
    void Bind() {
        m_voice.SetJobList(&m_tasks.GetVoiceJobs(), &m_tasks);
        m_long.SetJobList(&m_tasks.GetLongTextJobs(), &m_tasks);
        m_voice.SetListener(&m_listener);
        m_long.SetListener(&m_listener);
        m_voice.RegisterMcObserver(&m_notices);
        m_long.RegisterMcObserver(&m_notices);
        for (int i = 0; i < 2; ++i) {
            // The two rows of each list get the keys "/srv/in/0/…" and "/srv/in/1/…".
            m_tasks.GetVoiceJobs().Add(MediaJob({L"a.mp3", L"1KB", L"", 0, STATUS_WAITING, ACTION_START}, i));
            m_tasks.GetLongTextJobs().Add(LongJob({L"a.txt", L"1KB", L"", 0, STATUS_WAITING, ACTION_START}, i));
        }
    }
    // A click on a row button carrying the row.
    template <typename ADAPTER, typename HANDLER>
    bool Click(ADAPTER& adapter, HANDLER handler, int row) {
        // A stack button carrying the row as user data stands in for a row button. The handler is
        // called through the member pointer, and its answer is returned.
        SWindow button;
        button.SetUserData(static_cast<ULONG_PTR>(row));
        EventCmd evt(&button);
        return (adapter.*handler)(&evt);
    }
};

// Without SetJobList there are no rows, no progress change, no notice on ClearAll and no key. A
// start click is not handled, yet a remove click is.
TEST_F(FileAdapterTest, WithoutAJobListThereAreNoRowsAndNothingChanges) {
    EXPECT_EQ(m_voice.getCount(), 0);
    EXPECT_FALSE(m_voice.SetProgress(0, 0.5, true));
    EXPECT_FALSE(m_long.SetProgress(0, 0.5, true));
    m_voice.RegisterMcObserver(&m_notices);
    m_voice.ClearAll();
    EXPECT_EQ(m_notices.changed, 0);
    EXPECT_EQ(m_voice.GetRowKey(0), L"");
    EXPECT_FALSE(Click(m_voice, &CVoiceAdapter::OnStartClicked, 0));
    EXPECT_TRUE(Click(m_voice, &CVoiceAdapter::OnRemoveClicked, 0));
    EXPECT_FALSE(m_voice.OnMoveSelect(0, {1}));
    m_voice.UnregisterMcObserver(&m_notices);
}

TEST_F(FileAdapterTest, StartClicksAskTheListenerOnlyForRowsInTheList) {
    Bind();
    struct Case {
        bool longText;
        int row;
        int answer;
        bool handled;
        int calls;
        int notices;
        int stored;  // the row's action state afterwards (-2: no row)
    };
    // Cases run in order on the same bound lists, so each starts from the state the earlier ones
    // left. Row 5 is past both counts: the listener is not asked, but the voice and long adapters
    // still refresh once.
    const Case cases[] = {
        {false, 5, ACTION_CANCEL, true, 0, 1, -2},             // beyond the count: a refresh only
        {false, 1, ACTION_CANCEL, true, 1, 1, ACTION_CANCEL},  // a new state is stored
        {false, 0, ACTION_START, true, 1, 1, ACTION_START},    // an unchanged one still refreshes
        {true, 5, ACTION_CANCEL, true, 0, 1, -2},
        {true, 1, ACTION_CANCEL, true, 1, 1, ACTION_CANCEL},
        {true, 0, ACTION_START, false, 1, 0, ACTION_START},  // the long list leaves an unchanged row alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.longText << " " << c.row);
        m_listener.buttons.clear();
        m_notices.changed = 0;
        m_listener.buttonAnswer = c.answer;
        // In every case here the asked row holds ACTION_START before its click, and that is the
        // action the listener receives.
        const bool handled = c.longText ? Click(m_long, &CLongAdapter::OnStartClicked, c.row)
                                        : Click(m_voice, &CVoiceAdapter::OnStartClicked, c.row);
        EXPECT_EQ(handled, c.handled);
        ASSERT_EQ(static_cast<int>(m_listener.buttons.size()), c.calls);
        if (c.calls) {
            EXPECT_EQ(m_listener.buttons[0].row, c.row);
            EXPECT_EQ(m_listener.buttons[0].key,
                      L"/srv/in/" + std::to_wstring(c.row) + (c.longText ? L"/a.txt" : L"/a.mp3"));
            EXPECT_EQ(m_listener.buttons[0].action, ACTION_START);
        }
        EXPECT_EQ(m_notices.changed, c.notices);
        EXPECT_EQ(c.longText ? m_long.GetActionState(c.row) : m_voice.GetActionState(c.row), c.stored);
    }
}

TEST_F(FileAdapterTest, RemoveClicksAndRowOperationsNotifyOnlyOnChange) {
    Bind();
    // A refused remove reports the click as not handled and raises no notice.
    m_listener.removeAnswer = false;
    EXPECT_FALSE(Click(m_voice, &CVoiceAdapter::OnRemoveClicked, 1));
    EXPECT_EQ(m_notices.changed, 0);
    m_listener.removeAnswer = true;
    EXPECT_TRUE(Click(m_long, &CLongAdapter::OnRemoveClicked, 1));
    // The listener is asked once per click, refused or accepted, each time with row 1.
    EXPECT_EQ(m_listener.removes, (std::vector<int>{1, 1}));
    EXPECT_EQ(m_notices.changed, 1);

    struct Op {
        const char* what;
        std::function<void()> run;
        int notices;
    };
    const Op ops[] = {
        {"same state", [&] { m_voice.SetActionState(0, ACTION_START); }, 0},
        {"new state", [&] { m_voice.SetActionState(0, ACTION_RERUN); }, 1},
        {"no row", [&] { m_voice.SetActionState(9, ACTION_RERUN); }, 0},
        {"by key", [&] { m_long.SetActionState(L"/srv/in/1/a.txt", ACTION_CANCEL); }, 1},
        {"unknown key", [&] { m_long.SetActionState(L"/nowhere", ACTION_CANCEL); }, 0},
        {"all states", [&] { m_voice.SetAllActionState(ACTION_CANCEL); }, 1},
        {"all status", [&] { m_long.SetAllStatus(STATUS_DONE); }, 1},
        {"all progress", [&] { m_long.ResetAllProgress(); }, 1},
        {"remove no row", [&] { m_voice.RemoveRow(7); }, 0},
        {"remove by key", [&] { m_voice.RemoveRow(L"/srv/in/1/a.mp3"); }, 1},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.what);
        m_notices.changed = 0;
        op.run();
        EXPECT_EQ(m_notices.changed, op.notices);
    }
    // Removing key "/srv/in/1/a.mp3" left one voice row, so row 1 now has an empty key.
    EXPECT_EQ(m_voice.getCount(), 1);
    EXPECT_EQ(m_voice.GetRowKey(0), L"/srv/in/0/a.mp3");
    EXPECT_EQ(m_voice.GetRowKey(1), L"");
    EXPECT_EQ(m_voice.GetActionState(L"/srv/in/0/a.mp3"), ACTION_CANCEL);
    // The long list's row 1 still exists after its accepted remove click, and it holds the state
    // set by its key.
    EXPECT_EQ(m_long.GetActionState(1), ACTION_CANCEL);
    EXPECT_EQ(m_tasks.GetLongTextJobs().GetItemAt(0).status, STATUS_DONE);
    m_voice.UnregisterMcObserver(&m_notices);
    m_long.UnregisterMcObserver(&m_notices);
}

TEST_F(FileAdapterTest, SetProgressAnswersWhetherTheWholePercentageChanged) {
    Bind();
    struct Case {
        int row;
        double fraction;
        bool refresh;
        bool changed;
        int notices;
    };
    // In order, row 0 goes 0 → 0.451 (45%, changed, one notice), then 0.459 (still 45%,
    // unchanged), then 0.47 (47%, changed but no notice, since refresh is false). Row 2 and row -1
    // are out of range. Row 1 refuses 1.2 and stays unchanged.
    const Case cases[] = {
        {0, 0.451, true, true, 1}, {0, 0.459, true, false, 0}, {0, 0.47, false, true, 0},
        {2, 0.5, true, false, 0},  {-1, 0.5, true, false, 0},  {1, 1.2, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.fraction);
        m_notices.changed = 0;
        EXPECT_EQ(m_voice.SetProgress(c.row, c.fraction, c.refresh), c.changed);
        EXPECT_EQ(m_notices.changed, c.notices);
    }
    m_voice.UnregisterMcObserver(&m_notices);
    m_long.UnregisterMcObserver(&m_notices);
}

}  // namespace
}  // namespace SOUI
