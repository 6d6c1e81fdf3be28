/*
 * Tests the horizontal list view at 150 percent scale: hits only within the capped item height, a
 * scroll bar shown while the pointer is over the list, data changes held back while hidden,
 * refills in the existing panels, selection events, wheel and arrow keys, dialog codes with
 * wantTab, and the current item's focused child coming back. MakeList builds a host from XML,
 * attaches a CountingAdapter and paints once so item panels exist. ListEvents picks the list's own
 * event ids out of the host's event log.
 */
#include "ui/kit/SListViewExHor.h"

#include <string>
#include <vector>

#include "platform/kit/controls/SItemPanel.h"
#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/EventListHorMouseLeave.h"

namespace SOUI {
namespace {

// count items; each fill is recorded.
class CountingAdapter : public ILvAdapter {
public:
    // The adapter reports a fixed count of items; getView stores each item's position as the
    // panel's user data and counts every fill.
    explicit CountingAdapter(int count) : m_count(count) {}
    int getCount() override { return m_count; }
    void getView(int position, SWindow* item, pugi::xml_node) override {
        item->SetUserData(static_cast<ULONG_PTR>(position));
        ++fills;
    }
    int fills = 0;

private:
    int m_count;
};

// At 150 percent: the list at (15, 15), 300 x 225 pixels; items 66 pixels wide,
// 15 apart (a pitch of 81), hit and drawn in their top 180 pixels.
constexpr int kTop = 15;
constexpr int kLeft = 15;
// The template's 44-pixel items with a 10-pixel divider scale by 1.5 to 66 + 15 = 81; items 120
// high become 180.
constexpr int kPitch = 81;

class ListViewExHorTest : public ProgramControlTest {
protected:
    // The lists go before the adapter they show.
    ~ListViewExHorTest() override { m_host.reset(); }

    // Each call drops the previous host, so a test can build a fresh list on every loop pass; by
    // default the scroll bar is shown on mouse-over.
    SListViewExHor& MakeList(int count, const std::string& attrs = R"(mouseInShowScroll="1")") {
        m_host.reset();
        m_backend.SetScale(150);
        MakeHost(R"(<SOUI width="240" height="180"><root><listviewexhor name="list" pos="10,10" size="200,150" )"
                 R"(dividerSize="10" itemMaxHeight="120" sbWid="6" itemHeightOfWhole="1.0" )" +
                 attrs +
                 R"(><template itemWidth="44" itemHeight="120"><window name="box" msgTransparent="1" )"
                 R"(pos="4,4,-4,-4"/></template></listviewexhor></root></SOUI>)");
        // The old adapter is freed only here, after the host that used it was reset at the top of
        // this method.
        m_adapter = std::make_unique<CountingAdapter>(count);
        SListViewExHor& list = *Find<SListViewExHor>(L"list");
        EXPECT_TRUE(list.SetAdapter(m_adapter.get()));
        // One paint before returning lays out the list and creates the item panels the tests
        // query.
        m_host->Paint();
        return list;
    }
    // The list's own events, "id" each.
    std::vector<int> ListEvents() {
        // Host events read "list:<id>"; rfind at 0 keeps those starting with "list:" and substr(5)
        // leaves the id.
        std::vector<int> ids;
        for (const std::wstring& e : m_host->TakeEvents())
            if (e.rfind(L"list:", 0) == 0)
                ids.push_back(std::stoi(e.substr(5)));
        return ids;
    }
    std::unique_ptr<CountingAdapter> m_adapter;
};

TEST_F(ListViewExHorTest, ItemsAreHitOnlyInTheirCappedHeight) {
    // Items are hit down to 179 pixels below their top; 180 is the first pixel past the 180-pixel
    // cap. The x lies inside item 1.
    struct Row {
        int below;  // pixels below the item's top
        bool hits;
    } rows[] = {{0, true}, {179, true}, {180, false}, {185, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.below);
        SListViewExHor& list = MakeList(10);
        EXPECT_EQ(list.ItemAtPoint(CPoint(kLeft + kPitch + 10, kTop + r.below)), r.hits ? 1 : -1);
        // A click at the same point selects item 1 only when it hits; a miss leaves no selection
        // (-1).
        m_backend.Click(Hwnd(), kLeft + kPitch + 10, kTop + r.below);
        EXPECT_EQ(list.GetSel(), r.hits ? 1 : -1);
    }
}

TEST_F(ListViewExHorTest, BarShowsFromTheFirstMoveAndGoesOnLeave) {
    SListViewExHor& list = MakeList(10);
    ASSERT_TRUE(list.NeedsScrollBar());
    EXPECT_FALSE(list.IsScrollBarShown());
    // Drops the events from building the list, so each step sees only its own.
    m_host->TakeEvents();
    // The bar stays up while the pointer is anywhere over the list, even below the items; leaving
    // it, (3, 3) being outside a list that starts at 15, hides the bar and fires exactly one leave
    // event.
    struct Step {
        const char* name;
        int x, y;
        bool shown;
        bool leaveEvent;
    } steps[] = {
        {"onto an item from outside", kLeft + 10, kTop + 50, true, false},
        {"onto the list below the items", kLeft + 10, kTop + 200, true, false},
        {"onto another item", kLeft + kPitch + 10, kTop + 50, true, false},
        {"out of the list", 3, 3, false, true},
        {"onto the list itself", kLeft + 5, kTop + 210, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        m_backend.MouseMove(Hwnd(), s.x, s.y);
        EXPECT_EQ(list.IsScrollBarShown(), s.shown);
        const std::vector<int> events = ListEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), EVT_LISTHOR_MOUSE_LEAVE), s.leaveEvent ? 1 : 0);
    }
    // The pointer leaving the whole window also hides the bar.
    m_backend.MouseLeave(Hwnd());
    EXPECT_FALSE(list.IsScrollBarShown());
}

TEST_F(ListViewExHorTest, ChangesWhileHiddenAreAppliedWhenShown) {
    // While hidden, two item changes merge into one full refresh, a single item change refills
    // just that item, and a full change gives one refresh; none of them runs until the list is
    // shown.
    struct Row {
        const char* name;
        std::vector<int> changes;  // item indexes; -1 a full change
        int dataRefreshes;
        int itemRefreshes;
    } rows[] = {
        {"two item changes become one refresh", {1, 2}, 1, 0},
        {"one item change refills that item", {1}, 0, 1},
        {"a full change", {-1}, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SListViewExHor& list = MakeList(10);
        // The counts are read after MakeList, so the differences count only the changes made in
        // this pass.
        const int data = list.GetDataRefreshCount(), item = list.GetItemRefreshCount();
        list.SetVisible(false);
        for (int change : r.changes) {
            if (change < 0)
                m_adapter->notifyDataSetChanged();
            else
                list.GetObserver()->onItemChanged(change);
        }
        EXPECT_EQ(list.GetDataRefreshCount(), data);
        list.SetVisible(true);
        EXPECT_EQ(list.GetDataRefreshCount() - data, r.dataRefreshes);
        EXPECT_EQ(list.GetItemRefreshCount() - item, r.itemRefreshes);
    }
}

TEST_F(ListViewExHorTest, ADataChangeFillsTheShownItemsAgainInThePanelsTheyHave) {
    SListViewExHor& list = MakeList(10);
    std::vector<SItemPanel*> shown;
    // GetItemPanel returns null past the last shown item, which ends the loop.
    for (int i = 0; list.GetItemPanel(i); ++i)
        shown.push_back(list.GetItemPanel(i));
    ASSERT_GE(shown.size(), 3u);
    // The pointer on the second item: its panel is the hovered one.
    m_backend.MouseMove(Hwnd(), kLeft + kPitch + 10, kTop + 20);
    ASSERT_TRUE(shown[1]->GetState() & WndState_Hover);
    const int fills = m_adapter->fills;
    m_adapter->notifyDataSetChanged();
    m_host->Paint();
    // The data change refills each shown item once, keeps the same panel objects, and leaves the
    // hover state on item 1 alone.
    EXPECT_EQ(m_adapter->fills - fills, static_cast<int>(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetItemPanel(static_cast<int>(i)), shown[i]);
        EXPECT_EQ((shown[i]->GetState() & WndState_Hover) != 0, i == 1);
    }
}

TEST_F(ListViewExHorTest, ClickingTheCurrentItemFiresOnlyTheChangingEvent) {
    SListViewExHor& list = MakeList(10);
    m_host->TakeEvents();
    m_backend.Click(Hwnd(), kLeft + 10, kTop + 20);
    EXPECT_EQ(list.GetSel(), 0);
    EXPECT_EQ(ListEvents(), (std::vector<int>{EVT_LV_SELCHANGING, EVT_LV_SELCHANGED}));
    EXPECT_TRUE(list.GetItemPanel(0)->IsChecked());
    // Clicking the item already selected fires only the changing event, with no changed event.
    m_backend.Click(Hwnd(), kLeft + 10, kTop + 20);
    EXPECT_EQ(ListEvents(), (std::vector<int>{EVT_LV_SELCHANGING}));
    // With selection blocked, SetSel leaves the selection at 0 and fires nothing.
    list.SetSelectionBlocked(true);
    list.SetSel(3, true);
    EXPECT_EQ(list.GetSel(), 0);
    EXPECT_TRUE(ListEvents().empty());
}

TEST_F(ListViewExHorTest, WheelScrollsSidewaysAndKeysMoveTheCurrentItem) {
    SListViewExHor& list = MakeList(10, R"(mouseInShowScroll="0")");
    m_host->TakeEvents();
    // One wheel notch down (-120) scrolls by one pitch, 81 pixels, and fires one scroll event; a
    // notch up returns to 0.
    m_backend.Wheel(Hwnd(), kLeft + 10, kTop + 20, -120);
    EXPECT_EQ(list.GetScrollPos(), kPitch);
    EXPECT_EQ(ListEvents(), (std::vector<int>{EVT_SCROLL}));
    m_backend.Wheel(Hwnd(), kLeft + 10, kTop + 20, 120);
    EXPECT_EQ(list.GetScrollPos(), 0);
    // Drains the events from the scroll back.
    ListEvents();
    m_backend.Click(Hwnd(), kLeft + 10, kTop + 20);
    ASSERT_EQ(list.GetSel(), 0);
    // The selection stops at both ends (0 and 9), and after each key the selected item is scrolled
    // into view, so its panel exists and is checked.
    struct Step {
        const char* name;
        UINT vk;
        int sel;
    } steps[] = {
        {"left at the first item", VK_LEFT, 0}, {"right", VK_RIGHT, 1}, {"right", VK_RIGHT, 2}, {"end", 0x23, 9},
        {"right at the last", VK_RIGHT, 9},     {"home", 0x24, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        m_backend.PressKey(Hwnd(), s.vk);
        EXPECT_EQ(list.GetSel(), s.sel);
        SItemPanel* panel = list.GetItemPanel(s.sel);
        ASSERT_TRUE(panel);  // scrolled into view
        EXPECT_TRUE(panel->IsChecked());
    }
}

TEST_F(ListViewExHorTest, WantTabAsksForEveryKeyAndStillMovesTheCurrentItem) {
    // The dialog code differs with wantTab, yet in both cases the right arrow moves the selection
    // from item 0 to item 1.
    struct Row {
        const char* wantTab;
        UINT code;
    } rows[] = {{"0", 0x80000001u}, {"1", 0xFFFFu}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.wantTab);
        SListViewExHor& list = MakeList(4, std::string(R"(wantTab=")") + r.wantTab + R"(")");
        EXPECT_EQ(list.OnGetDlgCode(), r.code);
        m_backend.Click(Hwnd(), kLeft + 10, kTop + 20);
        m_backend.PressKey(Hwnd(), VK_RIGHT);
        EXPECT_EQ(list.GetSel(), 1);
    }
}

TEST_F(ListViewExHorTest, WithoutATemplateNoAdapterIsTaken) {
    MakeHost(R"(<SOUI width="200" height="100"><root><listviewexhor name="list" pos="0,0,-0,-0"/></root></SOUI>)");
    CountingAdapter adapter(3);
    // A list without a template refuses the adapter.
    EXPECT_FALSE(Find<SListViewExHor>(L"list")->SetAdapter(&adapter));
}

// The current item's focused child is given the focus back when the focus returns to the list;
// a move inside the list, a child of another item or a new current item keeps nothing.
TEST_F(ListViewExHorTest, TheCurrentItemGetsItsFocusedChildBackWithTheListsFocus) {
    // At 100 percent the pixel positions are those in the XML.
    m_backend.SetScale(100);
    MakeHost(R"(<SOUI width="300" height="200"><root>)"
             R"(<window name="outside" focusable="1" pos="0,170" size="40,20"/>)"
             R"(<listviewexhor name="list" pos="0,0" size="300,160" dividerSize="4">)"
             R"(<template itemWidth="60"><window pos="0,0,-0,-0"><window name="a" focusable="1" pos="0,0,-0,20"/>)"
             R"(<window name="b" focusable="1" pos="0,30,-0,50"/></window></template></listviewexhor></root></SOUI>)");
    m_adapter = std::make_unique<CountingAdapter>(4);
    SListViewExHor& list = *Find<SListViewExHor>(L"list");
    ASSERT_TRUE(list.SetAdapter(m_adapter.get()));
    m_host->Paint();
    SWindow* outside = Find<SWindow>(L"outside");
    // Gives null when the item has no panel, that is when it is not shown.
    auto child = [&](int item, const wchar_t* name) {
        SWindow* panel = list.GetItemPanel(item);
        return panel ? panel->FindChildByName(name) : nullptr;
    };
    list.SetSel(1, false);
    ASSERT_NE(child(1, L"a"), nullptr);

    child(1, L"a")->SetFocus();
    child(1, L"b")->SetFocus();  // inside the list: nothing kept
    EXPECT_EQ(list.GetStoredFocus(), 0u);
    outside->SetFocus();
    // When the focus leaves the list, the last focused child of the current item is kept.
    EXPECT_EQ(list.GetStoredFocus(), child(1, L"b")->GetSwnd());
    list.SetFocus();
    EXPECT_TRUE(child(1, L"b")->IsFocused());
    // Giving the focus back to the list refocuses that child and clears what was kept.
    EXPECT_EQ(list.GetStoredFocus(), 0u);

    // Another item's child leaving the focus is not the current item's.
    child(2, L"a")->SetFocus();
    outside->SetFocus();
    // Item 2 is not current, so its child leaving the focus keeps nothing.
    EXPECT_EQ(list.GetStoredFocus(), 0u);

    // A new current item forgets the old one's child; the focus inside the old item goes to the list.
    child(1, L"a")->SetFocus();
    outside->SetFocus();
    ASSERT_NE(list.GetStoredFocus(), 0u);
    // A new current item clears the kept child.
    list.SetSel(2, false);
    EXPECT_EQ(list.GetStoredFocus(), 0u);
    list.SetFocus();
    EXPECT_TRUE(list.IsFocused());
    child(2, L"b")->SetFocus();
    // When the focus is inside the old current item, changing the selection moves it to the list.
    list.SetSel(3, false);
    EXPECT_TRUE(list.IsFocused());
}

}  // namespace
}  // namespace SOUI
