/*
 * Tests CAnchorAdapter both alone and inside a list view built from a small layout. The fixture's
 * adapter logs "stop" through the callback given to its constructor and "row N" through its
 * listener, so the order of the two can be checked after each click. Show builds the host,
 * attaches the adapter and paints, which creates the item panels that Button looks up. Shown reads
 * every row's button check state, so one comparison covers which rows the adapter shows as
 * checked.
 */
#include "ui/main/voices/CAnchorAdapter.h"

#include <string>
#include <vector>

#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Rows of 30 pixels: the button takes the left 100, the rest of the row is the panel's own.
const char kLayout[] = R"(<SOUI size="300,120"><root colorBkgnd="#FFFFFF">
    <listview name="lv" pos="0,0,200,120" itemHeight="30" sbWidth="10">
      <template><button name="btn_type" pos="0,0,100,-0"/></template>
    </listview>
  </root></SOUI>)";

class AnchorAdapterTest : public ControlTest {
protected:
    AnchorAdapterTest() : m_adapter([this] { m_events.push_back(L"stop"); }) {
        m_adapter.SetListener([this](int row) { m_events.push_back(L"row " + std::to_wstring(row)); });
    }
    // The list lives in the host owned by the base fixture, which outlives m_adapter; detaching
    // here keeps the list from holding the adapter after m_adapter is destroyed.
    ~AnchorAdapterTest() override {
        if (m_list)
            m_list->SetAdapter(nullptr);
    }
    void Show() {
        MakeHost(kLayout);
        m_list = Find<SListView>(L"lv");
        ASSERT_NE(m_list, nullptr);
        m_list->SetAdapter(&m_adapter);
        m_host->Paint();
    }
    SWindow* Button(int row) const {
        SItemPanel* panel = m_list->GetItemPanel(row);
        return panel ? panel->FindChildByName(L"btn_type") : nullptr;
    }
    std::vector<bool> Shown() {
        std::vector<bool> checks;
        for (int row = 0; row < m_adapter.getCount(); ++row)
            checks.push_back(Button(row) && Button(row)->IsChecked());
        return checks;
    }

    CAnchorAdapter m_adapter;
    SListView* m_list = nullptr;
    std::vector<std::wstring> m_events;
};

// GetCheckedText returns the first checked item's text, or empty when nothing is checked or there
// are no items.
TEST_F(AnchorAdapterTest, TheCheckedTextIsTheFirstCheckedItems) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::wstring, bool>> items;
        std::wstring checked;
    };
    const Row rows[] = {
        {"empty", {}, L""},
        {"none checked", {{L"男声", false}, {L"女声", false}}, L""},
        {"second checked", {{L"男声", false}, {L"女声", true}}, L"女声"},
        {"two checked", {{L"男声", true}, {L"女声", true}}, L"男声"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CAnchorAdapter adapter;
        for (const auto& [text, checked] : row.items)
            adapter.AddItem(text, checked);
        EXPECT_EQ(adapter.GetCheckedText(), row.checked);
        EXPECT_EQ(adapter.getCount(), static_cast<int>(row.items.size()));
        // An index equal to the count is one past the end and must give null.
        EXPECT_EQ(adapter.GetItem(static_cast<int>(row.items.size())), nullptr);
    }
}

TEST_F(AnchorAdapterTest, AButtonStopsTheTrialChecksOnlyItsRowAndReportsIt) {
    m_adapter.AddItem(L"全部", true);
    m_adapter.AddItem(L"男声");
    m_adapter.AddItem(L"女声");
    Show();
    ASSERT_NE(Button(2), nullptr);
    EXPECT_EQ(Button(1)->GetWindowText(), L"男声");
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    struct Row {
        const char* name;
        int x, y;
        std::vector<std::wstring> events;
        std::wstring checked;
        std::vector<bool> shown;
    };
    // Rows are 30 pixels high and the button spans x 0 to 100. So (50,75) hits row 2's button, and
    // (150,45) hits row 1 beside its button, which selects it without "stop". The cases run in
    // order on one adapter, so each starts from the previous checked state. The last case clicks
    // the already checked row 1 again and still reports "stop" then the row.
    const Row rows[] = {
        {"button of row 2", 50, 75, {L"stop", L"row 2"}, L"女声", {false, false, true}},
        {"row 1 beside its button", 150, 45, {L"row 1"}, L"女声", {false, false, true}},
        {"button of row 1", 50, 45, {L"stop", L"row 1"}, L"男声", {false, true, false}},
        {"button of the checked row", 50, 45, {L"stop", L"row 1"}, L"男声", {false, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_events.clear();
        ASSERT_TRUE(m_backend.Click(Hwnd(), row.x, row.y));
        // Repaint so that check changes reach the panels before Shown reads them.
        m_host->Paint();
        EXPECT_EQ(m_events, row.events);
        EXPECT_EQ(m_adapter.GetCheckedText(), row.checked);
        EXPECT_EQ(Shown(), row.shown);
    }
}

}  // namespace
}  // namespace SOUI
