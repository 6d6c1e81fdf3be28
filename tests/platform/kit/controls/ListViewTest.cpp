#include <pugixml.hpp>

#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/STileView.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Twenty-pixel rows in a 100-pixel list: five visible. Every third row is a
// "header" row of its own view type.
const char kLayout[] = R"(<SOUI size="200,120"><root colorBkgnd="#FFFFFF">
    <listview name="lv" pos="0,0,150,100" itemHeight="20" sbWidth="10">
      <template>
        <row><text name="label" pos="0,0,-0,-0"/></row>
        <heading colorBkgnd="#EEEEEE"><text name="label" pos="0,0,-0,-0"/></heading>
      </template>
    </listview>
  </root></SOUI>)";

class RowAdapter : public ILvAdapter {
public:
    int count = 30;
    std::vector<int> filled;
    int getCount() override { return count; }
    int getViewTypeCount() override { return 2; }
    int getItemViewType(int position) override { return position % 3 == 0 ? 1 : 0; }
    void getView(int position, SWindow* pItem, pugi::xml_node xmlTemplate) override {
        filled.push_back(position);
        pItem->FindChildByName(L"label")->SetWindowText(L"row " + std::to_wstring(position));
    }
};

struct LvLog {
    std::vector<std::wstring> seen;
    bool OnChanged(EventArgs* e) {
        auto* c = static_cast<EventLVSelChanged*>(e);
        seen.push_back(std::to_wstring(c->oldSel) + L">" + std::to_wstring(c->newSel));
        return true;
    }
};

TEST_F(ControlTest, ListViewFillsVisibleRowsAndRecyclesPanelsByType) {
    SEventLogHost& host = MakeHost(kLayout);
    SListView* lv = Find<SListView>(L"lv");
    RowAdapter adapter;
    lv->SetAdapter(&adapter);
    host.Paint();
    EXPECT_EQ(adapter.filled, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_NE(lv->GetItemPanel(3), nullptr);
    EXPECT_EQ(lv->GetItemPanel(3)->GetViewType(), 1);
    EXPECT_EQ(lv->GetItemPanel(4)->FindChildByName(L"label")->GetWindowText(), L"row 4");
    EXPECT_EQ(lv->GetItemPanel(5), nullptr);
    // Scrolling through all 30 rows makes no more panels than a screen of each type needs.
    for (int pos = 0; pos <= 600; pos += 7)
        lv->SetScrollPos(pos);
    EXPECT_LE(lv->GetPanelCount(), 9u);
    EXPECT_EQ(lv->GetScrollPos(), 500);
    ASSERT_NE(lv->GetItemPanel(29), nullptr);
    EXPECT_EQ(lv->GetItemPanel(29)->FindChildByName(L"label")->GetWindowText(), L"row 29");
    // The data changes: the visible rows are filled again.
    adapter.count = 3;
    adapter.filled.clear();
    adapter.notifyDataSetChanged();
    host.Paint();
    EXPECT_EQ(adapter.filled, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lv->GetScrollPos(), 0);
    lv->SetAdapter(nullptr);
}

TEST_F(ControlTest, ListViewSelectsRowsByClickAndKeys) {
    SEventLogHost& host = MakeHost(kLayout);
    SListView* lv = Find<SListView>(L"lv");
    RowAdapter adapter;
    lv->SetAdapter(&adapter);
    LvLog log;
    lv->SubscribeEvent(EVT_LV_SELCHANGED, Subscriber(&LvLog::OnChanged, &log));
    host.Paint();
    host.TakeEvents();
    m_backend.Click(Hwnd(), 30, 45);  // row 2
    EXPECT_EQ(lv->GetSel(), 2);
    // The panel's click and then its command also reach the host (after the unsubscribed
    // changing event).
    EXPECT_EQ(host.TakeEvents(), (std::vector<std::wstring>{L"lv:15100", L":10007", L":10000"}));
    m_backend.PressKey(Hwnd(), VK_DOWN);
    m_backend.PressKey(Hwnd(), VK_DOWN);
    m_backend.PressKey(Hwnd(), VK_DOWN);
    EXPECT_EQ(lv->GetSel(), 5);
    EXPECT_EQ(lv->GetScrollPos(), 20);  // row 5 scrolled into view
    EXPECT_EQ(log.seen, (std::vector<std::wstring>{L"-1>2", L"2>3", L"3>4", L"4>5"}));
    m_backend.Wheel(Hwnd(), 30, 30, -120);
    EXPECT_EQ(lv->GetScrollPos(), 80);
    EXPECT_FALSE(lv->SetSel(99));
    lv->SetAdapter(nullptr);
}

// Tiles of 40 x 20 in a 130-pixel wide view: three per line (the bar takes 10 pixels).
TEST_F(ControlTest, TileViewLaysItemsOutInAGrid) {
    SEventLogHost& host = MakeHost(R"(<SOUI size="200,120"><root colorBkgnd="#FFFFFF">
        <tileview name="tv" pos="0,0,130,60" itemWidth="40" itemHeight="20" sbWidth="10">
          <template><row><text name="label" pos="0,0,-0,-0"/></row><heading><text name="label" pos="0,0,-0,-0"/></heading></template>
        </tileview>
      </root></SOUI>)");
    STileView* tv = Find<STileView>(L"tv");
    RowAdapter adapter;
    adapter.count = 20;
    tv->SetAdapter(&adapter);
    host.Paint();
    ASSERT_NE(tv->GetItemPanel(4), nullptr);
    EXPECT_EQ(tv->GetItemPanel(4)->GetWindowRect(), CRect(40, 20, 80, 40));
    EXPECT_EQ(tv->GetItemPanel(9), nullptr);  // the fourth line is below the view
    m_backend.Click(Hwnd(), 100, 30);         // line 1, column 2: item 5
    EXPECT_EQ(tv->GetSel(), 5);
    struct Row {
        UINT vk;
        int sel;
    } rows[] = {{VK_DOWN, 8}, {VK_LEFT, 7}, {VK_UP, 4}, {VK_RIGHT, 5}, {VK_DOWN, 8}, {VK_DOWN, 11}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sel);
        m_backend.PressKey(Hwnd(), r.vk);
        EXPECT_EQ(tv->GetSel(), r.sel);
    }
    EXPECT_EQ(tv->GetScrollPos(), 20);  // line 3 scrolled into view
    EXPECT_EQ(tv->SetAttribute(L"itemWidth", L"0"), E_FAIL);
    tv->SetAdapter(nullptr);
}

}  // namespace
}  // namespace SOUI
