/*
 * Checks a tab control's selection by click, arrow key, index and name, including a change vetoed
 * through EVT_TAB_SELCHANGING. It also checks adding and removing pages, and the hover and leave
 * events of single tabs. Tabs are 80 pixels wide and 30 tall with no gap, so tab i spans x from
 * 80i to 80i + 80, above a page area that starts at y 30; page 1 starts selected. Each table row
 * acts once and then compares the selection and the recorded events.
 */
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

const char kLayout[] = R"(<SOUI size="320,200"><root colorBkgnd="#FFFFFF">
    <tabctrl name="tab" pos="0,0,300,200" tabHeight="30" tabWidth="80" tabInterval="0" curSel="1">
      <page name="p0" title="文本"><button name="in0" pos="0,0,50,50"/></page>
      <page name="p1" title="Audio"/>
      <page name="p2" title="Long"/>
    </tabctrl>
  </root></SOUI>)";

// Records the selection events; may refuse a change.
struct TabLog {
    std::vector<std::wstring> seen;
    // The index whose change is vetoed; the default of -1 matches no index.
    int refuse = -1;
    bool OnChanging(EventArgs* e) {
        auto* c = static_cast<EventTabSelChanging*>(e);
        seen.push_back(L"changing " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        // Setting cancel stops the change, so for that row no changed event follows and the old
        // selection stays.
        c->cancel = c->newSel == refuse;
        return true;
    }
    bool OnChanged(EventArgs* e) {
        auto* c = static_cast<EventTabSelChanged*>(e);
        seen.push_back(L"changed " + std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    }
};

TEST_F(ControlTest, TabsSelectPagesByClickKeyAndCode) {
    SEventLogHost& host = MakeHost(kLayout);
    STabCtrl* tab = Find<STabCtrl>(L"tab");
    ASSERT_EQ(tab->GetItemCount(), 3);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(tab->GetItem(0)->GetTitle(), L"文本");
    EXPECT_EQ(tab->GetPageRect(), CRect(0, 30, 300, 200));
    // Tab 2 spans x from 160 to 240, that is 2 * 80 to 3 * 80, with no interval between tabs.
    EXPECT_EQ(tab->GetItemRect(2), CRect(160, 0, 240, 30));
    TabLog log;
    // This makes the click on tab 2 in the "refused change" row fail.
    log.refuse = 2;
    tab->SubscribeEvent(EVT_TAB_SELCHANGING, Subscriber(&TabLog::OnChanging, &log));
    tab->SubscribeEvent(EVT_TAB_SELCHANGED, Subscriber(&TabLog::OnChanged, &log));
    enum class Act { Click, Key, Index, Name };
    struct Row {
        const char* what;
        Act act;
        int a;
        const wchar_t* name;
        int sel;
        std::vector<std::wstring> events;
    } rows[] = {
        {"click the first tab", Act::Click, 10, nullptr, 0, {L"changing 1>0", L"changed 1>0"}},
        {"click the selected tab", Act::Click, 10, nullptr, 0, {}},
        {"refused change", Act::Click, 170, nullptr, 0, {L"changing 0>2"}},
        {"right key", Act::Key, VK_RIGHT, nullptr, 1, {L"changing 0>1", L"changed 0>1"}},
        {"left key", Act::Key, VK_LEFT, nullptr, 0, {L"changing 1>0", L"changed 1>0"}},
        {"left key at the start", Act::Key, VK_LEFT, nullptr, 0, {}},
        {"by index", Act::Index, 1, nullptr, 1, {L"changing 0>1", L"changed 0>1"}},
        {"index out of range", Act::Index, 7, nullptr, 1, {}},
        {"by name", Act::Name, 0, L"p0", 0, {L"changing 1>0", L"changed 1>0"}},
        {"unknown name", Act::Name, 0, L"nope", 0, {}},
        {"click beside the tabs", Act::Click, 290, nullptr, 0, {}},
    };
    // The click y of 15 lies inside the 30-pixel tab strip. x 10 hits tab 0, x 170 hits tab 2, and
    // x 290 is past the last tab, which ends at 240.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        switch (r.act) {
        case Act::Click:
            m_backend.Click(Hwnd(), r.a, 15);
            break;
        case Act::Key:
            m_backend.PressKey(Hwnd(), static_cast<UINT>(r.a));
            break;
        case Act::Index:
            tab->SetCurSel(r.a);
            break;
        case Act::Name:
            tab->SetCurSel(std::wstring(r.name));
            break;
        }
        EXPECT_EQ(tab->GetCurSel(), r.sel);
        EXPECT_EQ(log.seen, r.events);
        // After every row, exactly the selected page is visible and the other two are hidden.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tab->GetItem(i)->IsVisible(), i == r.sel) << i;
    }
    // A control on the shown page takes clicks; a hidden page's do not.
    host.TakeEvents();
    // (10, 40) is 10 pixels into the page area, inside the 0..50 square of in0 on page 0.
    m_backend.Click(Hwnd(), 10, 40);
    EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"in0:10000"});
    tab->SetCurSel(1);
    // The same point with page 1 selected: in0 is hidden along with page 0.
    m_backend.Click(Hwnd(), 10, 40);
    // The click is the shown page's, a named window's: none of the hidden button's.
    EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{L"p1:10000"});
}

TEST_F(ControlTest, TabPagesAreAddedAndRemoved) {
    MakeHost(kLayout);
    STabCtrl* tab = Find<STabCtrl>(L"tab");
    // Inserting at 0 returns the new index and shifts every later page up by one.
    EXPECT_EQ(tab->InsertItem(LR"(<page name="first" title="First"/>)", 0), 0);
    EXPECT_EQ(tab->GetItem(0)->GetName(), L"first");
    EXPECT_EQ(tab->GetCurSel(), 2);  // the selected page moved one on
    EXPECT_TRUE(tab->GetItem(2)->IsVisible());
    // With no index given the page goes last: first, p0, p1 and p2 already fill indices 0 to 3, so
    // it gets 4.
    EXPECT_EQ(tab->InsertItem(LR"(<page name="last"/>)"), 4);
    // An item that is not a page is refused with -1 and is not kept as a child.
    EXPECT_EQ(tab->InsertItem(LR"(<button name="not_a_page"/>)"), -1);
    EXPECT_EQ(tab->FindChildByName(L"not_a_page"), nullptr);
    // Index 2 now holds p1, the selected page; removing it leaves four pages, with p2 selected at
    // the same index.
    EXPECT_TRUE(tab->RemoveItem(2));  // the selected one: the next takes its place
    EXPECT_EQ(tab->GetItemCount(), 4);
    EXPECT_EQ(tab->GetItem(tab->GetCurSel())->GetName(), L"p2");
    EXPECT_TRUE(tab->GetCurPage()->IsVisible());
    EXPECT_FALSE(tab->RemoveItem(9));
    EXPECT_EQ(tab->SetAttribute(L"tabAlign", L"middle"), E_FAIL);
    EXPECT_EQ(tab->SetAttribute(L"tabHeight", L"-1"), E_FAIL);
    // A tab height of 0 is accepted and leaves no tab strip: the page fills the client rect and
    // every tab rect is empty.
    EXPECT_NE(tab->SetAttribute(L"tabHeight", L"0"), E_FAIL);
    EXPECT_EQ(tab->GetPageRect(), tab->GetClientRect());
    EXPECT_TRUE(tab->GetItemRect(0).IsRectEmpty());
}

struct TabHoverLog {
    std::vector<std::wstring> seen;
    bool OnHover(EventArgs* e) {
        seen.push_back(L"hover " + std::to_wstring(static_cast<EventTabItemHover*>(e)->iHover));
        return false;  // on to the host as well
    }
    bool OnLeave(EventArgs* e) {
        seen.push_back(L"leave " + std::to_wstring(static_cast<EventTabItemLeave*>(e)->iLeave));
        return false;
    }
};

TEST_F(ControlTest, TabsTellWhenThePointerComesOntoAndLeavesThem) {
    SEventLogHost& host = MakeHost(kLayout);
    STabCtrl* tab = Find<STabCtrl>(L"tab");
    TabHoverLog log;
    tab->SubscribeEvent(EVT_TAB_ITEMHOVER, Subscriber(&TabHoverLog::OnHover, &log));
    // The leave event is subscribed by its name string instead of by a constant.
    tab->SubscribeEvent(L"on_tab_item_leave", Subscriber(&TabHoverLog::OnLeave, &log));
    host.TakeEvents();
    struct Row {
        const char* what;
        int x, y;  // -1: the pointer leaves the window
        std::vector<std::wstring> seen;
    } rows[] = {
        {"onto the first tab", 10, 10, {L"hover 0"}},
        {"along the same tab", 60, 12, {}},
        {"onto the next tab", 90, 10, {L"leave 0", L"hover 1"}},
        {"past the last tab, still on the control", 280, 10, {L"leave 1"}},
        {"onto the third tab", 200, 10, {L"hover 2"}},
        {"down onto the page", 200, 100, {L"leave 2"}},
        {"back onto a tab", 10, 10, {L"hover 0"}},
        {"out of the window", -1, -1, {L"leave 0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        // A row with a negative x stands for the pointer leaving the window, not for a move.
        if (r.x < 0)
            m_backend.MouseLeave(Hwnd());
        else
            m_backend.MouseMove(Hwnd(), r.x, r.y);
        EXPECT_EQ(log.seen, r.seen);
        // The host hears them too, under the control's name.
        std::vector<std::wstring> expected;
        for (const std::wstring& s : r.seen)
            expected.push_back(s.rfind(L"hover", 0) == 0 ? L"tab:11102" : L"tab:11103");
        EXPECT_EQ(host.TakeEvents(), expected);
    }
}

}  // namespace
}  // namespace SOUI
