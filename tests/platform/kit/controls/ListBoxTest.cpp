/*
 * Tests the list box using a shared layout with two boxes: one of eight 20-pixel rows, and a
 * second whose curSel attribute preselects a row. One test drives selection through clicks, keys,
 * the wheel and a double click from a table whose rows run in order, and SelLog records the events
 * raised. The other test edits rows from code and checks how the selection, searches and item data
 * follow.
 */
#include "platform/kit/controls/SListBox.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Rows of 20 pixels in a 100-pixel box: five show at a time.
const char kLayout[] = R"(<SOUI size="200,120"><root colorBkgnd="#FFFFFF">
    <listbox name="lb" pos="0,0,150,100" itemHeight="20" sbWidth="10">
      <items><item text="zero" data="100"/><item text="one"/><item text="two"/><item text="three"/>
        <item text="four"/><item text="five"/><item text="six"/><item text="seven"/></items>
    </listbox>
    <listbox name="preset" pos="0,0,10,10" curSel="1"><items><item text="a"/><item text="b"/></items></listbox>
  </root></SOUI>)";

// Logs change events as "old>new" strings and double clicks as "dbclick". OnChanging sets cancel
// when the proposed row equals refuse.
struct SelLog {
    std::vector<std::wstring> seen;
    int refuse = -1;
    bool OnChanging(EventArgs* e) {
        auto* c = static_cast<EventLBSelChanging*>(e);
        c->cancel = c->newSel == refuse;
        return true;
    }
    bool OnChanged(EventArgs* e) {
        auto* c = static_cast<EventLBSelChanged*>(e);
        seen.push_back(std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    }
    bool OnDbClick(EventArgs*) {
        seen.push_back(L"dbclick");
        return true;
    }
};

TEST_F(ControlTest, ListBoxSelectsByClickKeysAndWheel) {
    MakeHost(kLayout);
    SListBox* lb = Find<SListBox>(L"lb");
    ASSERT_EQ(lb->GetCount(), 8);
    EXPECT_EQ(lb->GetItemData(0), 100);
    EXPECT_EQ(lb->GetCurSel(), -1);
    EXPECT_EQ(Find<SListBox>(L"preset")->GetCurSel(), 1);
    SelLog log;
    // Row two is vetoed, so clicks and key moves onto it are refused and log no changed event.
    log.refuse = 2;
    lb->SubscribeEvent(EVT_LB_SELCHANGING, Subscriber(&SelLog::OnChanging, &log));
    lb->SubscribeEvent(EVT_LB_SELCHANGED, Subscriber(&SelLog::OnChanged, &log));
    lb->SubscribeEvent(EVT_LB_DBCLICK, Subscriber(&SelLog::OnDbClick, &log));
    enum class Act { Click, Key, Wheel, DbClick };
    struct Row {
        const char* what;
        Act act;
        int a, y;
        int sel, top;
        std::vector<std::wstring> events;
    } rows[] = {
        {"click row one", Act::Click, 10, 25, 1, 0, {L"-1>1"}},
        {"click the same row", Act::Click, 10, 25, 1, 0, {}},
        {"refused row", Act::Click, 10, 45, 1, 0, {}},
        {"down key skips nothing", Act::Key, VK_DOWN, 0, 1, 0, {}},  // row two is refused
        {"end key scrolls", Act::Key, 0x23, 0, 7, 3, {L"1>7"}},
        {"down at the end", Act::Key, VK_DOWN, 0, 7, 3, {}},
        {"wheel up", Act::Wheel, 120, 0, 7, 0, {}},
        {"click row four", Act::Click, 10, 85, 4, 0, {L"7>4"}},
        {"double click", Act::DbClick, 10, 85, 4, 0, {L"dbclick"}},
        {"click below the rows of a short list is nothing", Act::Click, 10, 99, 4, 0, {}},
        {"up key", Act::Key, VK_UP, 0, 3, 0, {L"4>3"}},
    };
    // Each row starts from the state the previous row left. For example, End from row 1 selects
    // row 7 and sets the top index to 3, so that rows 3 to 7 fill the five visible slots.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row, so only that row's own events are compared.
        log.seen.clear();
        switch (r.act) {
        case Act::Click:
            m_backend.Click(Hwnd(), r.a, r.y);
            break;
        case Act::Key:
            m_backend.PressKey(Hwnd(), static_cast<UINT>(r.a));
            break;
        case Act::Wheel:
            m_backend.Wheel(Hwnd(), 10, 10, r.a);
            break;
        // The double click is sent straight to the window, with wParam 1 as MK_LBUTTON.
        case Act::DbClick:
            ::SendMessageW(Hwnd(), WM_LBUTTONDBLCLK, 1, MakePointParam(r.a, r.y));
            break;
        }
        EXPECT_EQ(lb->GetCurSel(), r.sel);
        EXPECT_EQ(lb->GetTopIndex(), r.top);
        EXPECT_EQ(log.seen, r.events);
    }
}

TEST_F(ControlTest, ListBoxRowsAreEditedFromCode) {
    MakeHost(kLayout);
    SListBox* lb = Find<SListBox>(L"lb");
    lb->SetCurSel(3);
    // Inserting at index 0 with data 7 pushes every row down one, so the selected row 3 becomes 4.
    EXPECT_EQ(lb->InsertString(0, L"first", -1, 7), 0);
    EXPECT_EQ(lb->GetCurSel(), 4);  // the selected row moved with its text
    EXPECT_EQ(lb->GetText(4), L"three");
    // Index 99 lies past the end, so nothing is inserted and -1 comes back.
    EXPECT_EQ(lb->InsertString(99, L"nowhere"), -1);
    // A search from -1 ignores case and finds three at 4. Starting from 4 finds nothing, so the
    // search begins after the given row and does not wrap back.
    EXPECT_EQ(lb->FindString(-1, L"THREE"), 4);
    EXPECT_EQ(lb->FindString(4, L"three"), -1);
    EXPECT_TRUE(lb->DeleteString(4));
    // Deleting the selected row clears the selection rather than moving it to a neighbour.
    EXPECT_EQ(lb->GetCurSel(), -1);
    EXPECT_FALSE(lb->DeleteString(40));
    EXPECT_FALSE(lb->SetCurSel(40));
    EXPECT_EQ(lb->GetItemData(0), 7);
    lb->DeleteAll();
    EXPECT_EQ(lb->GetCount(), 0);
    // With no rows, every point hit-tests to -1.
    EXPECT_EQ(lb->HitTest(CPoint(10, 10)), -1);
    // A negative row height and an unknown skin are both rejected with E_FAIL.
    EXPECT_EQ(lb->SetAttribute(L"itemHeight", L"-5"), E_FAIL);
    EXPECT_EQ(lb->SetAttribute(L"itemSkin", L"no_such_skin"), E_FAIL);
}

}  // namespace
}  // namespace SOUI
