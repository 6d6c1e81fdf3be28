#include <string>
#include <vector>

#include "platform/kit/IToolTip.h"
#include "platform/kit/SKitDefs.h"
#include "platform/win/WinMessages.h"
#include "tests/ui/kit/McListFixture.h"

namespace SOUI {
namespace {

// A focusable window of a row that records the focus, keys, input-method
// messages and wheel turns it gets; it takes the wheel when told to.
class SRowRecorder : public SWindow {
    SOUI_CLASS_NAME(SRowRecorder, SWindow, L"rowrecorder")

public:
    SRowRecorder() { SetAttribute(L"focusable", L"1"); }
    std::vector<UINT> got;
    bool takeWheel = false;

    BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_CHAR || msg == WM_KEYUP ||
            msg == WM_IME_STARTCOMPOSITION || msg == WM_IME_COMPOSITION || msg == WM_IME_ENDCOMPOSITION ||
            msg == WM_MOUSEWHEEL)
            got.push_back(msg);
        if (msg == WM_CHAR || msg == WM_KEYUP || (msg == WM_MOUSEWHEEL && takeWheel))
            return 1;
        return SWindow::ProcessSwndMessage(msg, wp, lp, result);
    }
};

// The host's tooltip: records whose tips it is given.
class RecordingToolTip : public IToolTip {
public:
    struct Tip {
        SWND swnd;
        CRect rect;
        std::wstring text;
    };
    std::vector<Tip> tips;
    int clears = 0;
    void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int) override {
        tips.push_back({id.swnd, rect, text});
    }
    void ClearTip() override { ++clears; }
    void RelayEvent(const MSG*) override {}
};

class MCListRowFocusTest : public McListTest {
protected:
    MCListRowFocusTest() { m_app.RegisterWindowClass<SRowRecorder>(); }
    // A list of 10 rows whose rows hold a recorder ("rec") at x 400 to 440, and a
    // focusable window outside the list.
    SMCListViewEx& MakeRecordingList() {
        SMCListViewEx& list = MakeList(10, 300, "", 0, R"(<rowrecorder name="rec" pos="400,5" size="40,20"/>)");
        SWindow* root = m_host->GetRoot();
        m_outside = static_cast<SRowRecorder*>(
            root->CreateChildren(LR"(<rowrecorder name="outside" pos="520,10" size="40,20"/>)"));
        m_host->Paint();
        return list;
    }
    SRowRecorder* Recorder(int row) const {
        SItemPanel* panel = m_list->GetRowPanel(row);
        return panel ? static_cast<SRowRecorder*>(panel->FindChildByName(L"rec")) : nullptr;
    }
    SRowRecorder* m_outside = nullptr;
};

TEST_F(MCListRowFocusTest, TheFocusedWindowOfTheCurrentRowComesBackWithTheListsFocus) {
    SMCListViewEx& list = MakeRecordingList();
    // A click on the recorder of row 2: the row becomes current, the recorder its focused window.
    m_backend.Click(Hwnd(), 410, RowY(2));
    SRowRecorder* rec = Recorder(2);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(list.GetSel(), 2);
    EXPECT_TRUE(list.IsFocused());
    EXPECT_TRUE(rec->IsFocused());
    EXPECT_EQ(list.GetPanelFocus(), rec->GetSwnd());
    EXPECT_EQ(rec->got, std::vector<UINT>{WM_SETFOCUS});

    // The focus leaves the list and comes back.
    m_outside->SetFocus();
    EXPECT_FALSE(rec->IsFocused());
    EXPECT_EQ(rec->got.back(), WM_KILLFOCUS);
    list.SetFocus();
    EXPECT_TRUE(rec->IsFocused());
    EXPECT_EQ(rec->got, (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_SETFOCUS}));

    // Another current row drops the window; the list's focus then brings nothing back.
    list.SetSel(5, 1);
    EXPECT_FALSE(rec->IsFocused());
    EXPECT_EQ(list.GetPanelFocus(), 0u);
    m_outside->SetFocus();
    list.SetFocus();
    EXPECT_EQ(rec->got, (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS, WM_SETFOCUS, WM_KILLFOCUS}));
}

TEST_F(MCListRowFocusTest, KeysAndTheInputMethodGoToTheCurrentRow) {
    SMCListViewEx& list = MakeRecordingList();
    m_backend.Click(Hwnd(), 410, RowY(3));
    SRowRecorder* rec = Recorder(3);
    ASSERT_NE(rec, nullptr);
    rec->got.clear();
    m_backend.TypeText(Hwnd(), L"a");
    m_backend.ImeCompose(Hwnd(), L"ni", 2);
    m_backend.PressKey(Hwnd(), VK_DOWN);  // the key-down moves the row, its release goes to the row
    EXPECT_EQ(rec->got, (std::vector<UINT>{WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(list.GetSel(), 3);  // the composition held the key
    m_backend.ImeCommit(Hwnd(), L"你");
    EXPECT_EQ(rec->got, (std::vector<UINT>{WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                           WM_IME_ENDCOMPOSITION, WM_CHAR}));
    rec->got.clear();
    m_backend.PressKey(Hwnd(), VK_DOWN);
    EXPECT_EQ(list.GetSel(), 4);
    // Row 3 is no longer current: row 4's panel takes the key's release and the text.
    m_backend.TypeText(Hwnd(), L"b");
    EXPECT_TRUE(std::find(rec->got.begin(), rec->got.end(), WM_CHAR) == rec->got.end());
}

TEST_F(MCListRowFocusTest, TheWheelOverTheCurrentRowGoesToItFirst) {
    SMCListViewEx& list = MakeList(30, 300, "", 0, R"(<rowrecorder name="rec" pos="400,5" size="40,20"/>)");
    list.SetSel(1, 0);
    list.SetFocus();
    SRowRecorder* rec = Recorder(1);
    ASSERT_NE(rec, nullptr);
    rec->takeWheel = true;
    m_backend.Wheel(Hwnd(), 410, RowY(1), -120);
    EXPECT_EQ(rec->got.back(), WM_MOUSEWHEEL);
    EXPECT_EQ(list.GetScrollPos(true), 0);
    // Not taken by the row, or over another row: the list scrolls.
    rec->takeWheel = false;
    m_backend.Wheel(Hwnd(), 410, RowY(1), -120);
    EXPECT_EQ(list.GetScrollPos(true), 30);
    m_backend.Wheel(Hwnd(), 410, RowY(5), -120);
    EXPECT_EQ(list.GetScrollPos(true), 60);
}

TEST_F(MCListRowFocusTest, EachRowsWindowShowsItsOwnTip) {
    SMCListViewEx& list = MakeList(3, 300);
    RecordingToolTip tip;
    IToolTip* kit = m_host->SetToolTip(&tip);
    for (int row = 0; row < 3; ++row)
        list.GetRowPanel(row)->FindChildByName(L"mark")->SetToolTipText(L"row " + std::to_wstring(row));
    struct Step {
        int x, row;
        const wchar_t* text;  // null: the list's own tip
    } steps[] = {
        {10, 0, L"row 0"}, {12, 0, nullptr},                  // the same window: told once
        {10, 1, L"row 1"}, {10, 2, L"row 2"}, {200, 2, L""},  // the row's panel has no tip
    };
    size_t told = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.row));
        m_backend.MouseMove(Hwnd(), step.x, RowY(step.row));
        if (!step.text) {
            EXPECT_EQ(tip.tips.size(), told);
            continue;
        }
        ASSERT_EQ(tip.tips.size(), ++told);
        EXPECT_EQ(tip.tips.back().text, step.text);
        if (step.x == 10) {
            SWindow* mark = list.GetRowPanel(step.row)->FindChildByName(L"mark");
            EXPECT_EQ(tip.tips.back().swnd, mark->GetSwnd());
            EXPECT_EQ(tip.tips.back().rect, mark->GetWindowRect());
        }
    }
    // Below the rows: the list's own tip.
    list.SetToolTipText(L"list");
    m_backend.MouseMove(Hwnd(), 10, 250);
    ASSERT_EQ(tip.tips.size(), told + 1);
    EXPECT_EQ(tip.tips.back().swnd, list.GetSwnd());
    EXPECT_EQ(tip.tips.back().text, L"list");
    m_backend.MouseLeave(Hwnd());
    EXPECT_EQ(tip.clears, 1);
    m_host->SetToolTip(kit);
}

}  // namespace
}  // namespace SOUI
