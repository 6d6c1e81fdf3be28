/*
 * Drives the multi-column list with mouse presses, moves and releases and with timer advances of
 * the test back end, all through the McListTest fixture. It then checks the test adapter's
 * selection, the check state of the row panels, and the band, drag and auto-scroll flags. Each
 * case builds a fresh list with MakeList, so a table row detaches the adapter before the next
 * build replaces it. Selection() returns the adapter's list in its own order, so expected vectors
 * put the row a range grew from first.
 */
#include "ui/kit/SMCListViewEx.h"

#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SItemPanel.h"
#include "tests/ui/kit/McListFixture.h"

namespace SOUI {
namespace {

// Ten rows (all visible, empty space below them) unless a test says otherwise.
class MCListSelectionTest : public McListTest {
protected:
    static constexpr int kX = 100;
    // Order matters: the adapter lists the row a range grew from first, so {7, 6, 5, 4} and {4, 5,
    // 6, 7} are different results.
    std::vector<int> Selection() const { return m_adapter->GetSelectList(); }
};

// Shift extends from the last entry of the selection, not the first: with 2 then 7 selected, Shift
// on row 4 gives 7, 6, 5, 4 and drops 2. An empty selection leaves Shift nothing to extend from,
// and none of these presses starts a band.
TEST_F(MCListSelectionTest, ShiftExtendsFromTheLastSelectedRowAndCtrlToggles) {
    struct Row {
        const char* name;
        std::vector<int> before;
        WPARAM keys;
        int row;
        std::vector<int> after;
    } rows[] = {
        {"shift", {2, 7}, MK_LBUTTON | MK_SHIFT, 4, {7, 6, 5, 4}},
        {"shift alone", {3}, MK_SHIFT, 5, {3, 4, 5}},
        {"shift on an empty selection", {}, MK_LBUTTON | MK_SHIFT, 4, {}},
        {"ctrl adds", {2}, MK_LBUTTON | MK_CONTROL, 6, {2, 6}},
        {"ctrl removes", {2, 6}, MK_LBUTTON | MK_CONTROL, 2, {6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeList(10, 400);
        for (int r : row.before)
            m_adapter->ToggleSelect(r);
        m_adapter->calls.clear();
        // The modifier keys travel in wParam, so the list must read them from the message; the
        // "shift alone" row leaves MK_LBUTTON out to show the button flag is not needed.
        SendMouse(WM_LBUTTONDOWN, row.keys, kX, RowY(row.row));
        EXPECT_EQ(Selection(), row.after);
        // The release must keep the selection the press made.
        SendMouse(WM_LBUTTONUP, row.keys & ~MK_LBUTTON, kX, RowY(row.row));
        EXPECT_EQ(Selection(), row.after);
        EXPECT_FALSE(m_list->IsBandActive());
        // Detached so the list never points at the adapter the next MakeList replaces; the
        // fixture's destructor does the same for the last row.
        m_list->SetAdapter(nullptr);
    }
}

TEST_F(MCListSelectionTest, CtrlClickOnASelectedRowClearsItsCheckStateAtOnce) {
    MakeList(10, 400);
    m_adapter->SelectSingle(5);
    m_adapter->ToggleSelect(7);
    // Painted first so the row panels exist and show both checks before the click.
    m_host->Paint();
    ASSERT_TRUE(m_list->GetRowPanel(5)->IsChecked());
    ASSERT_TRUE(m_list->GetRowPanel(7)->IsChecked());
    // Ctrl on a row already selected removes it from the adapter and unchecks its panel in the
    // same press.
    SendMouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, kX, RowY(5));
    EXPECT_FALSE(m_list->GetRowPanel(5)->IsChecked());  // before any repaint
    EXPECT_EQ(Selection(), std::vector<int>{7});
    SendMouse(WM_LBUTTONUP, MK_CONTROL, kX, RowY(5));
    // The change notice goes to the adapter on the release.
    EXPECT_EQ(m_adapter->calls.back(), L"OnSelectChanged");
}

TEST_F(MCListSelectionTest, ABandFromBelowTheRowsSelectsUpToTheRowUnderThePointer) {
    MakeList(10, 400);  // the rows end at 330
    // The header's 30 pixels plus ten 30-pixel rows end at 330, so y 370 is empty space: the band
    // starts on no row, shown as {-1}.
    m_backend.LButtonDown(Hwnd(), kX, 370);
    EXPECT_TRUE(m_list->IsBandActive());
    EXPECT_EQ(Selection(), std::vector<int>{-1});
    m_backend.MouseMove(Hwnd(), kX, RowY(3));
    // From empty space below the rows, the band counts from the last row, 9, up to row 3 under the
    // pointer.
    EXPECT_EQ(Selection(), (std::vector<int>{9, 8, 7, 6, 5, 4, 3}));
    m_backend.LButtonUp(Hwnd(), kX, RowY(3));
    EXPECT_FALSE(m_list->IsBandActive());
    EXPECT_EQ(Selection(), (std::vector<int>{9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(m_adapter->calls.back(), L"OnSelectChanged");
}

TEST_F(MCListSelectionTest, ABandFromARowFollowsThePointerBothWays) {
    MakeList(10, 400);
    m_backend.LButtonDown(Hwnd(), kX, RowY(4));
    m_backend.MouseMove(Hwnd(), kX, RowY(7));
    EXPECT_EQ(Selection(), (std::vector<int>{4, 5, 6, 7}));
    // The band keeps row 4 as its anchor: moving up past it drops 5 to 7 and adds 3 and 2 after
    // the anchor.
    m_backend.MouseMove(Hwnd(), kX, RowY(2));
    EXPECT_EQ(Selection(), (std::vector<int>{4, 3, 2}));
    m_backend.LButtonUp(Hwnd(), kX, RowY(2));
    m_host->Paint();
    // After the release and a repaint, exactly rows 2 to 4 are checked.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(m_list->GetRowPanel(r)->IsChecked(), r >= 2 && r <= 4) << r;
}

TEST_F(MCListSelectionTest, ABandAboveTheListScrollsUpEveryTenMillisecondsUntilReleased) {
    MakeList(30, 200, "", 60);  // 170 pixels of rows below the header, 900 of content
    // Scrolled to the bottom: 900 - 170 = 730.
    m_list->ScrollRowIntoView(29);
    const int bottom = m_list->GetScrollPos(true);
    ASSERT_EQ(bottom, 900 - 170);
    m_backend.LButtonDown(Hwnd(), kX, RowY(25));
    // y 20 lies above the list, which starts at 60, so holding the band there starts the
    // auto-scroll.
    m_backend.MouseMove(Hwnd(), kX, 20);  // above the list
    EXPECT_TRUE(m_list->IsAutoScrolling());
    const int start = m_list->GetScrollPos(true);
    // One 10 ms tick scrolls up by scrollSpeed, 30 pixels; 30 ms more are three ticks, four in
    // all, so 120 pixels.
    m_backend.Advance(10);
    EXPECT_EQ(m_list->GetScrollPos(true), start - 30);
    m_backend.Advance(30);
    EXPECT_EQ(m_list->GetScrollPos(true), start - 4 * 30);
    // The band reaches the first visible row as the list scrolls.
    EXPECT_EQ(Selection().back(), m_list->GetFirstVisibleRow());
    m_backend.LButtonUp(Hwnd(), kX, 20);
    EXPECT_FALSE(m_list->IsAutoScrolling());
    const int released = m_list->GetScrollPos(true);
    // Once released, no further tick moves the list.
    m_backend.Advance(50);
    EXPECT_EQ(m_list->GetScrollPos(true), released);
}

// With canSwapItem off, a press on a selected row starts a band; with it on, the same press starts
// no band.
TEST_F(MCListSelectionTest, APressOnASelectedRowStartsABandOrADragBySwapping) {
    struct Row {
        const char* attrs;
        bool band;
    } rows[] = {{R"(canSwapItem="0")", true}, {R"(canSwapItem="1")", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attrs);
        MakeList(10, 400, row.attrs);
        m_list->SetSel(5, false);
        m_backend.LButtonDown(Hwnd(), kX, RowY(5));
        EXPECT_EQ(m_list->IsBandActive(), row.band);
        m_backend.LButtonUp(Hwnd(), kX, RowY(5));
        m_list->SetAdapter(nullptr);
    }
}

// RowY(5, 3) lands 21 of row 5's 29 pixels down, in its lower half, so the drop targets row 6;
// RowY(5, 1) lands 7 pixels down and targets row 5 itself.
TEST_F(MCListSelectionTest, ADropOnTheLowerHalfOfARowAsksForTheRowBelow) {
    struct Row {
        int quarter;  // of row 5 where the drop lands
        int target;
    } rows[] = {{3, 6}, {1, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quarter);
        MakeList(10, 400, R"(canSwapItem="1")");
        m_adapter->SelectSingle(2);
        m_adapter->ToggleSelect(3);
        m_host->Paint();
        m_backend.LButtonDown(Hwnd(), kX, RowY(2));
        // 101 ms is past the drag delay; the next test shows that 100 ms is not enough.
        m_backend.Advance(101);
        m_backend.MouseMove(Hwnd(), kX, RowY(5, row.quarter));
        EXPECT_TRUE(m_list->IsDragMoveActive());
        m_backend.LButtonUp(Hwnd(), kX, RowY(5, row.quarter));
        EXPECT_FALSE(m_list->IsDragMoveActive());
        // The adapter is asked exactly once, with the target row.
        EXPECT_EQ(m_adapter->moveTargets, std::vector<int>{row.target});
        EXPECT_EQ(Selection(), (std::vector<int>{2, 3}));  // the adapter refused: nothing moved
        m_list->SetAdapter(nullptr);
    }
}

TEST_F(MCListSelectionTest, APressHeldNoLongerThanTheDelayIsNoDrag) {
    MakeList(10, 400, R"(canSwapItem="1")");
    m_adapter->SelectSingle(2);
    m_backend.LButtonDown(Hwnd(), kX, RowY(2));
    // Exactly 100 ms: the delay must be exceeded, not only reached.
    m_backend.Advance(100);
    m_backend.MouseMove(Hwnd(), kX, RowY(5));
    EXPECT_FALSE(m_list->IsDragMoveActive());
    m_backend.LButtonUp(Hwnd(), kX, RowY(5));
    EXPECT_TRUE(m_adapter->moveTargets.empty());
}

// The rows pin how BandFillColor combines the colour's alpha with the band alpha: 255 with 128
// gives 127, 255 with 255 keeps 255, 100 with 128 gives 50, and a zero alpha stays zero, while the
// colour channels pass through.
TEST_F(MCListSelectionTest, TheBandFillTakesTheScaledAlpha) {
    struct Row {
        int alpha;
        int bandAlpha;
        int expected;
    } rows[] = {{255, 128, 127}, {255, 255, 255}, {255, 88, 87}, {100, 128, 50}, {0, 128, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bandAlpha);
        const CColor c =
            SMCListViewEx::BandFillColor(CColor(10, 20, 30, static_cast<uint8_t>(row.alpha)), row.bandAlpha);
        EXPECT_EQ(c.Alpha(), row.expected);
        EXPECT_EQ(c.Red(), 10);
    }
    // Painted: a red band at alpha 127 over the rows it selected.
    MakeList(10, 400, R"(colorDropBk="#FF0000" dropBkAlpha="128")");
    m_backend.LButtonDown(Hwnd(), 50, RowY(1));
    m_backend.MouseMove(Hwnd(), 300, RowY(6));
    // x 150, 5 pixels into row 4, lies inside the band dragged from (50, row 1) to (300, row 6).
    const uint32_t inside = PixelAt(150, RowY(4) + 5);
    // Over a selected row (#E0E8F8): red 224 + (255 - 224) x 127 / 255, green 232 x 128 / 255.
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 239, 3);
    EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 116, 3);
    m_backend.LButtonUp(Hwnd(), 300, RowY(6));
}

TEST_F(MCListSelectionTest, APlainClickSelectsTheRowInThisOrder) {
    MakeList(10, 400);
    // Both handlers push into the adapter's call log, so the event entries interleave with the
    // adapter calls in the order they happened.
    m_list->SubscribeEvent(EVT_LV_SELCHANGING, [this](EventArgs* e) {
        auto* c = static_cast<EventLVSelChanging*>(e);
        m_adapter->calls.push_back(L"changing " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    });
    m_list->SubscribeEvent(EVT_LV_SELCHANGED, [this](EventArgs* e) {
        auto* c = static_cast<EventLVSelChanged*>(e);
        m_adapter->calls.push_back(L"changed " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    });
    m_backend.Click(Hwnd(), kX, RowY(3));
    // A plain click first clears with SelectSingle(-1) and fires changing from -1 to -1, then
    // anchors row 3 and selects it alone, then fires changing and changed, and tells the adapter
    // last.
    EXPECT_EQ(m_adapter->calls,
              (std::vector<std::wstring>{L"SelectSingle(-1)", L"changing -1>-1", L"BeginSelect(3)", L"SelectSingle(3)",
                                         L"changing -1>3", L"changed -1>3", L"OnSelectChanged"}));
    EXPECT_EQ(m_list->GetSel(), 3);
    EXPECT_EQ(Selection(), std::vector<int>{3});
    // The click also focuses the list.
    EXPECT_TRUE(m_list->IsFocused());
}

TEST_F(MCListSelectionTest, LosingTheFocusEndsTheBand) {
    MakeList(30, 200);
    m_backend.LButtonDown(Hwnd(), kX, RowY(2));
    // y 250 is below this 200-pixel list, so the band auto-scrolls down.
    m_backend.MouseMove(Hwnd(), kX, 250);
    ASSERT_TRUE(m_list->IsAutoScrolling());
    // Losing the focus ends the band and stops the timer: no later tick scrolls the list.
    m_list->KillFocus();
    EXPECT_FALSE(m_list->IsBandActive());
    EXPECT_FALSE(m_list->IsAutoScrolling());
    const int pos = m_list->GetScrollPos(true);
    m_backend.Advance(50);
    EXPECT_EQ(m_list->GetScrollPos(true), pos);
}

}  // namespace
}  // namespace SOUI
