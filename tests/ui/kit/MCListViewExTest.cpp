/*
 * Checks the multi-column list's layout, scroll bar, keys, selection events, panel reuse and
 * column operations on lists built by McListTest. In those lists each row takes 30 pixels under a
 * 30-pixel header. KeyRecordingHost stands in as the list's owner and keeps the key-downs it is
 * sent. RecordSelectionEvents logs the list's changing and changed events into events and can veto
 * every change. Table tests detach the adapter at the end of each row, before the next MakeList
 * replaces it.
 */
#include "ui/kit/SMCListViewEx.h"

#include <functional>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "tests/ui/kit/McListFixture.h"

namespace SOUI {
namespace {

// Records the key-downs it gets (the list's owner window).
class KeyRecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    // The wParam of each WM_KEYDOWN, in the order received.
    std::vector<WPARAM> keys;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_KEYDOWN) {
            keys.push_back(wp);
            // Consumed here, so the base host never sees the key.
            return 1;
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

class MCListViewExTest : public McListTest {
protected:
    // "changing old>new" and "changed old>new" for the list's selection events.
    void RecordSelectionEvents(bool cancelChanging = false) {
        m_list->SubscribeEvent(EVT_LV_SELCHANGING, [this, cancelChanging](EventArgs* e) {
            auto* c = static_cast<EventLVSelChanging*>(e);
            events.push_back(L"changing " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
            // Setting cancel on every changing event vetoes the change when cancelChanging is
            // true.
            c->cancel = cancelChanging;
            return true;
        });
        m_list->SubscribeEvent(EVT_LV_SELCHANGED, [this](EventArgs* e) {
            auto* c = static_cast<EventLVSelChanged*>(e);
            events.push_back(L"changed " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
            return true;
        });
    }
    std::vector<std::wstring> events;
};

// Nine rows fill 270 pixels and a 300-pixel list leaves exactly 270 below the header, so only 299
// needs the bar. vscrollshow of 0 or false keeps it hidden even when the content overflows, and
// the horizontal bar never shows.
TEST_F(MCListViewExTest, TheVerticalBarShowsOnlyForContentTallerThanTheView) {
    struct Row {
        int height;  // the list's; 9 rows are 270 pixels below the 30-pixel header
        const char* attrs;
        bool bar;
    } rows[] = {
        {300, "", false},  // content exactly as tall as the view
        {299, "", true},   // one pixel taller
        {299, R"(vscrollshow="0")", false},
        {200, R"(vscrollshow="false")", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.height) + " " + row.attrs);
        SMCListViewEx& list = MakeList(9, row.height, row.attrs);
        EXPECT_EQ(list.IsScrollBarShown(true), row.bar);
        EXPECT_FALSE(list.IsScrollBarShown(false));
        // The header fills the width the bar leaves.
        EXPECT_EQ(list.GetHeader()->GetTotalWidth(), row.bar ? 490 : 500);
        list.SetAdapter(nullptr);
    }
}

TEST_F(MCListViewExTest, RowsAreLaidOutBelowTheHeaderInTheirColumns) {
    SMCListViewEx& list = MakeList(20, 300);
    // Twenty rows overflow, so the list rect starts under the header and stops at 490, left of the
    // bar.
    EXPECT_EQ(list.GetListRect(), CRect(0, 30, 490, 300));
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    // 270 pixels hold nine 30-pixel rows.
    EXPECT_EQ(list.GetVisibleRowCount(), 9);
    // Row 2 starts at 30 + 2 x 30 = 90 and is 29 pixels high; the divider takes pixel 119.
    EXPECT_EQ(list.RowRect(2), CRect(0, 90, 490, 119));
    SItemPanel* panel = list.GetRowPanel(2);
    ASSERT_NE(panel, nullptr);
    // The weighted first column takes the width the 100-pixel second column leaves: 490 - 100 =
    // 390.
    EXPECT_EQ(panel->FindChildByName(L"col0")->GetWindowRect(), CRect(0, 90, 390, 119));
    EXPECT_EQ(panel->FindChildByName(L"col1")->GetWindowRect(), CRect(390, 90, 490, 119));
    EXPECT_EQ(panel->FindChildByName(L"col1")->GetWindowText(), L"200 KB");
    EXPECT_EQ(list.RowAtPoint(CPoint(10, 95)), panel);
    EXPECT_EQ(list.RowAtPoint(CPoint(10, 10)), nullptr);  // the header
}

// A target equal to the row count, 10, is out of range and changes nothing; a negative one clears
// to -1 with both events. Selecting the current row again fires changing but no changed.
TEST_F(MCListViewExTest, SetSelKeepsTheCurrentRowInsideTheRows) {
    struct Row {
        int start;
        int sel;
        bool cancel;
        int current;
        std::vector<int> selection;
        std::vector<std::wstring> events;
    } rows[] = {
        {3, 10, false, 3, {3}, {}},  // the row count: no change
        {3, -5, false, -1, {-1}, {L"changing 3>-1", L"changed 3>-1"}},
        {3, 6, false, 6, {6}, {L"changing 3>6", L"changed 3>6"}},
        {3, 6, true, 3, {3}, {L"changing 3>6"}},  // cancelled: the old row and its selection come back
        {3, 3, false, 3, {3}, {L"changing 3>3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + ">" + std::to_string(row.sel) + (row.cancel ? " cancelled" : ""));
        SMCListViewEx& list = MakeList(10, 300);
        list.SetSel(row.start, false);
        // Cleared for each table row, since events outlives the lists.
        events.clear();
        RecordSelectionEvents(row.cancel);
        list.SetSel(row.sel, true);
        EXPECT_EQ(list.GetSel(), row.current);
        EXPECT_EQ(m_adapter->GetSelectList(), row.selection);
        EXPECT_EQ(events, row.events);
        list.SetAdapter(nullptr);
    }
}

TEST_F(MCListViewExTest, KeysMoveTheCurrentRowAndScrollItIntoView) {
    // Win32 virtual-key codes for Page Down, End and Home.
    constexpr UINT kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
    // Thirty rows give 900 pixels of content in a 270-pixel view, so the furthest scroll is 630.
    // Down from row 8, the last row fully visible, moves to 9 and scrolls 30 so that row 9 ends at
    // the view's bottom.
    struct Row {
        int start;
        UINT key;
        int current;
        int scroll;  // vertical position after the key
    } rows[] = {
        {29, VK_DOWN, 29, 630},                        // Down on the last row: nothing
        {0, VK_UP, 0, 0},                              // Up on the first row: nothing
        {4, VK_DOWN, 5, 0},      {8, VK_DOWN, 9, 30},  // the next row is scrolled into view at the bottom
        {0, kEnd, 29, 630},                            // End: to the bottom, the last visible row
        {0, kPageDown, 17, 270},                       // a page down: rows 9 to 17 (17 partly) are visible
        {29, kHome, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " key " + std::to_string(row.key));
        SMCListViewEx& list = MakeList(30, 300);
        list.SetSel(row.start, false);
        // Row in view first, so any scroll after the key comes only from the move.
        list.ScrollRowIntoView(row.start);
        // Focused so the pressed keys reach the list.
        list.SetFocus();
        m_backend.PressKey(Hwnd(), row.key);
        EXPECT_EQ(list.GetSel(), row.current);
        EXPECT_EQ(list.GetScrollPos(true), row.scroll);
        list.SetAdapter(nullptr);
    }
}

// Enter and Escape go to the window set with SetOwner instead of moving the selection: the owner
// records both, and the current row stays 2.
TEST_F(MCListViewExTest, EnterAndEscapeGoToTheOwner) {
    AddResource(L"LAYOUT", L"owner", R"(<SOUI width="100" height="100"><root/></SOUI>)");
    KeyRecordingHost owner(L"LAYOUT:owner");
    ASSERT_NE(owner.Create(), nullptr);
    SMCListViewEx& list = MakeList(5, 300);
    list.SetOwner(owner.GetHwnd());
    list.SetSel(2, false);
    list.SetFocus();
    m_backend.PressKey(Hwnd(), VK_RETURN);
    m_backend.PressKey(Hwnd(), VK_ESCAPE);
    EXPECT_EQ(owner.keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
    EXPECT_EQ(list.GetSel(), 2);
    owner.DestroyWindow();
}

TEST_F(MCListViewExTest, AnItemChangedNoticeRebuildsEveryVisibleRow) {
    SMCListViewEx& list = MakeList(30, 300);
    m_adapter->filled.clear();
    // A notice for row 4 refills all nine visible rows, 0 to 8, not only row 4.
    m_adapter->notifyItemDataChanged(4);
    EXPECT_EQ(m_adapter->filled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(list.GetVisibleRowCount(), 9);
}

TEST_F(MCListViewExTest, PanelsAreReusedWhileScrolling) {
    SMCListViewEx& list = MakeList(1000, 300);
    for (int i = 0; i < 50; ++i)
        m_backend.Wheel(Hwnd(), 100, 150, -120);
    // Each -120 notch scrolls down by scrollSpeed, 30 pixels: 50 notches give 1500, so row 50 is
    // first.
    EXPECT_EQ(list.GetScrollPos(true), 50 * 30);
    EXPECT_EQ(list.GetFirstVisibleRow(), 50);
    // At most 11 panels for 1000 rows: panels leaving the view are reused.
    EXPECT_LE(list.GetPanelCount(), 11u);
}

TEST_F(MCListViewExTest, ARowRemovedUnderTheCurrentOneClearsIt) {
    SMCListViewEx& list = MakeList(10, 300);
    list.SetSel(8, false);
    // Shrinking to five rows drops row 8, so the current row clears; five rows fit in the view, so
    // the bar goes.
    m_adapter->SetCount(5);
    EXPECT_EQ(list.GetSel(), -1);
    EXPECT_FALSE(list.IsScrollBarShown(true));
}

TEST_F(MCListViewExTest, ColumnOperationsRelayTheCellsAndSingleRowsRefill) {
    SMCListViewEx& list = MakeList(30, 300);
    // Each step returns true when its call gave the expected result. col1 of row 0 lies in
    // whichever column is second, so its left edge tracks the first column: 0 when it is hidden,
    // 390 when shown, 50 after a 50-pixel column goes in front.
    struct Step {
        const char* name;
        std::function<bool()> op;
        int columns;
        int col1Left;  // of row 0's "col1", which lies in the second column whatever it is
    } steps[] = {
        {"hide the first", [&] { return !list.SetColumnVisible(0, false); }, 2, 0},
        {"show it again", [&] { return list.SetColumnVisible(0, true); }, 2, 390},
        {"insert one in front", [&] { return list.InsertColumn(0, L"new", 50) == 0; }, 3, 50},
        {"insert past the end", [&] { return list.InsertColumn(9, L"none", 50) == -1; }, 3, 50},
        {"delete it", [&] { return list.DeleteColumn(0); }, 2, 390},
        {"delete none", [&] { return !list.DeleteColumn(7); }, 2, 390},
    };
    // The out-of-range steps, an insert at 9 and a delete of 7, fail and leave the column count as
    // it was.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(step.op());
        EXPECT_EQ(list.GetColumnCount(), step.columns);
        EXPECT_EQ(list.GetRowPanel(0)->FindChildByName(L"col1")->GetWindowRect().left, step.col1Left);
    }
    // With true the row goes to the top: scroll 20 x 30 = 600.
    list.EnsureRowVisible(20, true);
    EXPECT_EQ(list.GetScrollPos(true), 20 * 30);
    // With false it goes to the bottom: the 270-pixel view ends right after row 20's last pixel,
    // 628, so the scroll is 629 - 270 = 359.
    list.EnsureRowVisible(20, false);
    EXPECT_EQ(list.GetScrollPos(true), 21 * 30 - 1 - 270);
    m_adapter->filled.clear();
    // UpdateRow refills only a visible row; row 0 has scrolled out, so that call refills nothing.
    list.UpdateRow(list.GetFirstVisibleRow() + 1);
    list.UpdateRow(0);  // not visible: nothing
    EXPECT_EQ(m_adapter->filled, std::vector<int>{list.GetFirstVisibleRow() + 1});
}

TEST_F(MCListViewExTest, ACellTheAdapterDoesNotNameStaysWhereThePanelPutIt) {
    SMCListViewEx& list = MakeList(3, 300);
    SItemPanel* panel = list.GetRowPanel(1);
    ASSERT_NE(panel, nullptr);
    SWindow* mark = panel->FindChildByName(L"mark");
    ASSERT_NE(mark, nullptr);
    // The adapter does not place mark, so it keeps the template's 5,5 offset and 10 x 10 size
    // inside row 1, whose top is 60.
    EXPECT_EQ(mark->GetWindowRect(), CRect(5, 60 + 5, 15, 60 + 15));
}

TEST_F(MCListViewExTest, WithoutATemplateNoAdapterIsTaken) {
    MakeHost(R"(<SOUI width="300" height="300"><root><mclistviewex name="lv" pos="0,0" size="200,200">
    <header name="hd"><items><item width="100" text="a"/></items></header></mclistviewex></root></SOUI>)");
    auto* list = Find<SMCListViewEx>(L"lv");
    ASSERT_NE(list, nullptr);
    McTestAdapter adapter(3);
    // The list has a header but no template, so SetAdapter refuses the adapter.
    EXPECT_FALSE(list->SetAdapter(&adapter));
    EXPECT_NE(list->GetHeader(), nullptr);  // the kit's header is a header too
}

TEST_F(MCListViewExTest, AttributesAreCheckedAndEmptyColoursRefused) {
    SMCListViewEx& list = MakeList(3, 300);
    // Empty colours are refused with E_FAIL, a hex number such as 0x3 is read for droplineheight,
    // and a non-number for dropBkAlpha fails.
    EXPECT_EQ(list.SetAttribute(L"colorSwapLine", L""), E_FAIL);
    EXPECT_EQ(list.SetAttribute(L"colorDropBk", L""), E_FAIL);
    EXPECT_EQ(list.SetAttribute(L"colorDropBk", L"#FF0000"), S_FALSE);
    EXPECT_EQ(list.SetAttribute(L"droplineheight", L"0x3"), S_OK);
    EXPECT_EQ(list.SetAttribute(L"dropBkAlpha", L"abc"), E_FAIL);
}

}  // namespace
}  // namespace SOUI
