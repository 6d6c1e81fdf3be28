// Clicks on plain windows and presses inside the rows of a list: which
// window's command a gesture fires, how often, and that a row hears a press
// on a control inside it before the control does.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

std::vector<std::wstring>* g_presses = nullptr;

// A control that notes the presses it gets ("press <name>").
class SPressLog : public SWindow {
    SOUI_CLASS_NAME(SPressLog, SWindow, L"presslog")

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == WM_LBUTTONDOWN && g_presses)
            g_presses->push_back(L"press " + GetName());
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
};

// Rows of 40 pixels: a control that notes its presses, a button, a disabled
// button and a text box; the row's own room is left of x 10.
const char kRows[] = R"(<SOUI size="200,220"><root>
    <listview name="lv" pos="0,0,200,200" itemHeight="40" sbWidth="10">
      <template>
        <presslog name="probe" pos="10,0,40,20"/>
        <button name="btn" pos="50,0,80,20"/>
        <button name="off" pos="90,0,120,20" enable="0"/>
        <edit name="ed" pos="130,0,180,30"/>
      </template>
    </listview>
  </root></SOUI>)";

class FiveRows : public ILvAdapter {
public:
    int count = 5;
    std::vector<int> filled;
    int getCount() override { return count; }
    void getView(int position, SWindow* panel, pugi::xml_node) override { filled.push_back(position); }
};

class ClickTest : public ControlTest {
protected:
    ClickTest() {
        m_app.RegisterWindowClass<SPressLog>();
        g_presses = &m_log;
    }
    ~ClickTest() override {
        g_presses = nullptr;
        if (m_list)
            m_list->SetAdapter(nullptr);
    }

    // The host with the list of kRows over m_rows, painted.
    SListView* ShowRows() {
        MakeHost(kRows);
        m_list = Find<SListView>(L"lv");
        if (m_list) {
            m_list->SetAdapter(&m_rows);
            m_host->Paint();
        }
        return m_list;
    }

    // A gesture of the left button: pressed at one point, moved through others, released at the last.
    void Gesture(const std::vector<CPoint>& points) {
        m_backend.MouseMove(Hwnd(), points.front().x, points.front().y);
        m_backend.LButtonDown(Hwnd(), points.front().x, points.front().y);
        for (size_t i = 1; i < points.size(); ++i)
            m_backend.MouseMove(Hwnd(), points[i].x, points[i].y);
        m_backend.LButtonUp(Hwnd(), points.back().x, points.back().y);
    }

    std::vector<std::wstring> m_log;
    FiveRows m_rows;
    SListView* m_list = nullptr;
};

TEST_F(ClickTest, APlainWindowWithAnIdOrANameFiresItsCommandOnceForAClickInsideIt) {
    MakeHost(R"(<SOUI size="200,120"><root>
        <window name="named" pos="0,0,40,20"/>
        <window id="55" pos="50,0,90,20"/>
        <window pos="100,0,140,20"/>
        <window name="off" enable="0" pos="150,0,190,20"/>
        <window name="outer" pos="0,30,100,80">
          <button name="inner_btn" pos="0,0,20,20"/>
          <window name="inner" pos="30,0,60,20"/>
          <img name="picture" pos="70,0,90,20"/>
        </window>
        <window name="frame" pos="110,30,190,80" enable="0"><window name="in_off" pos="0,0,20,20"/></window>
      </root></SOUI>)");
    m_host->TakeEvents();
    struct Row {
        const char* what;
        std::vector<CPoint> gesture;
        std::vector<std::wstring> fired;
    } rows[] = {
        {"named", {{10, 10}}, {L"named:10000"}},
        {"with an id only", {{60, 10}}, {L":10000"}},
        {"neither id nor name", {{110, 10}}, {}},
        {"disabled", {{160, 10}}, {}},
        {"inside a disabled window", {{115, 35}}, {}},
        {"released outside", {{10, 10}, {10, 60}}, {}},
        {"pressed outside, released inside", {{45, 10}, {10, 10}}, {}},
        {"out and back in before the release", {{10, 10}, {10, 60}, {12, 12}}, {L"named:10000"}},
        // A control inside a named window: the control's command alone, once.
        {"a button inside", {{5, 35}}, {L"inner_btn:10000"}},
        {"a plain window inside", {{35, 35}}, {L"inner:10000"}},
        {"a picture inside", {{75, 35}}, {L"picture:10000"}},
        {"the window around them", {{50, 70}}, {L"outer:10000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Gesture(row.gesture);
        EXPECT_EQ(m_host->TakeEvents(), row.fired);
    }
}

TEST_F(ClickTest, ACommandNobodyTookIsOfferedToTheWindowsAroundItOnce) {
    SEventLogHost& host = MakeHost(R"(<SOUI size="200,100"><root>
        <window name="row" pos="0,0,200,60">
          <window name="cell" pos="0,0,100,60">
            <window name="label" pos="0,0,40,20"/>
            <button name="own" pos="50,0,90,20"/>
          </window>
          <button name="free" pos="110,0,150,20"/>
        </window>
      </root></SOUI>)");
    std::vector<std::wstring> heard;
    host.FindChildByName(L"row")->SubscribeEvent(
        EVT_CMD, [&heard](EventArgs* e) { return heard.push_back(L"row from " + e->nameFrom), true; });
    host.FindChildByName(L"own")->SubscribeEvent(EVT_CMD,
                                                 [&heard](EventArgs*) { return heard.push_back(L"own"), true; });
    m_host->TakeEvents();
    struct Row {
        const char* what;
        CPoint at;
        std::vector<std::wstring> heard;
    } rows[] = {
        {"a plain window two levels down", {10, 10}, {L"row from label"}},
        {"a cell", {20, 40}, {L"row from cell"}},
        {"a button of no subscriber", {120, 10}, {L"row from free"}},
        {"a button that takes its click", {60, 10}, {L"own"}},
        {"the row itself", {150, 50}, {L"row from row"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        heard.clear();
        Gesture({row.at});
        EXPECT_EQ(heard, row.heard);
        EXPECT_TRUE(m_host->TakeEvents().empty());
    }
}

TEST_F(ClickTest, ASubscriberOfAPlainWindowHearsItsClickAndTheHostNoLonger) {
    SEventLogHost& host = MakeHost(R"(<SOUI size="100,60"><root>
        <window name="sign" pos="0,0,60,30" text="sign in"/>
      </root></SOUI>)");
    int heard = 0;
    host.FindChildByName(L"sign")->SubscribeEvent(EVT_CMD, [&heard](EventArgs*) { return ++heard, true; });
    m_host->TakeEvents();
    Gesture({{20, 10}});
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(m_host->TakeEvents().empty());
}

TEST_F(ClickTest, APressAnywhereInARowSelectsItBeforeTheControlInsideHandlesThePress) {
    SListView* lv = ShowRows();
    ASSERT_NE(lv, nullptr);
    for (int row = 0; row < m_rows.count; ++row) {
        SItemPanel* panel = lv->GetItemPanel(row);
        ASSERT_NE(panel, nullptr);
        panel->SubscribeEvent(EVT_ITEMPANEL_CLICK, [this, row](EventArgs*) {
            m_log.push_back(L"row click " + std::to_wstring(row));
            return true;
        });
        panel->SubscribeEvent(EVT_CMD, [this, row](EventArgs* e) {
            m_log.push_back(L"row command " + std::to_wstring(row) + L" from " + e->nameFrom);
            return true;
        });
        // The button takes its own click.
        panel->FindChildByName(L"btn")->SubscribeEvent(EVT_CMD, [this, row](EventArgs*) {
            m_log.push_back(L"btn " + std::to_wstring(row));
            return true;
        });
    }
    lv->SubscribeEvent(EVT_LV_SELCHANGING, [](EventArgs*) { return true; });
    lv->SubscribeEvent(EVT_LV_SELCHANGED, [this](EventArgs* e) {
        m_log.push_back(L"selected " + std::to_wstring(static_cast<EventLVSelChanged*>(e)->newSel));
        return true;
    });
    m_host->TakeEvents();
    struct Row {
        const char* what;
        CPoint at;
        std::vector<std::wstring> onPress;  // in order, before the release
        std::vector<std::wstring> onRelease;
    } rows[] = {
        // A control whose click nobody takes: the click is the row's.
        {"a control of row 2",
         {20, 90},
         {L"selected 2", L"row click 2", L"press probe"},
         {L"row command 2 from probe"}},
        // A button that takes its own click: the row hears of the press, not of the click.
        {"a button of row 3", {60, 130}, {L"selected 3", L"row click 3"}, {L"btn 3"}},
        {"a disabled button of row 1", {100, 50}, {L"selected 1", L"row click 1"}, {}},
        {"the text box of row 4", {150, 170}, {L"selected 4", L"row click 4"}, {}},
        // The row's own room: selected by its click, and its command once.
        {"row 0 itself", {5, 35}, {}, {L"selected 0", L"row click 0", L"row command 0 from "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_log.clear();
        m_backend.MouseMove(Hwnd(), row.at.x, row.at.y);
        m_backend.LButtonDown(Hwnd(), row.at.x, row.at.y);
        EXPECT_EQ(m_log, row.onPress);
        m_log.clear();
        m_backend.LButtonUp(Hwnd(), row.at.x, row.at.y);
        EXPECT_EQ(m_log, row.onRelease);
        EXPECT_TRUE(m_host->TakeEvents().empty());
    }
}

TEST_F(ClickTest, APressIntoTheTextBoxThatHasTheKeyboardLeavesItThere) {
    SListView* lv = ShowRows();
    ASSERT_NE(lv, nullptr);
    auto* edit = dynamic_cast<SEdit*>(lv->GetItemPanel(1)->FindChildByName(L"ed"));
    ASSERT_NE(edit, nullptr);
    int lost = 0;
    edit->SubscribeEvent(EVT_KILLFOCUS, [&lost](EventArgs*) { return ++lost, false; });
    m_backend.Click(Hwnd(), 150, 50);
    ASSERT_TRUE(edit->IsFocused());
    EXPECT_EQ(lv->GetSel(), 1);
    m_backend.Click(Hwnd(), 160, 55);
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(lost, 0);
    // A button of the row takes no keyboard: the text box gives it up as for any button.
    m_backend.Click(Hwnd(), 60, 50);
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(lv->GetSel(), 1);
}

TEST_F(ClickTest, ADataChangeFillsTheShownRowsAgainInThePanelsTheyHave) {
    SListView* lv = ShowRows();
    ASSERT_NE(lv, nullptr);
    std::vector<SItemPanel*> before;
    for (int row = 0; row < 5; ++row)
        before.push_back(lv->GetItemPanel(row));
    auto* edit = dynamic_cast<SEdit*>(before[1]->FindChildByName(L"ed"));
    ASSERT_NE(edit, nullptr);
    // Pressed and held in row 1's text box while the data changes under it.
    m_backend.LButtonDown(Hwnd(), 150, 50);
    ASSERT_TRUE(edit->IsFocused());
    m_rows.filled.clear();
    m_rows.notifyDataSetChanged();
    m_host->Paint();
    EXPECT_EQ(m_rows.filled, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(lv->GetItemPanel(row), before[row]);
        EXPECT_TRUE(before[row]->IsVisible());
    }
    EXPECT_TRUE(edit->IsFocused());
    m_backend.LButtonUp(Hwnd(), 150, 50);

    // Fewer rows: the rows gone give their panels back, hidden.
    m_rows.count = 2;
    m_rows.notifyDataSetChanged();
    m_host->Paint();
    EXPECT_EQ(lv->GetItemPanel(1), before[1]);
    EXPECT_EQ(lv->GetItemPanel(2), nullptr);
    EXPECT_FALSE(before[4]->IsVisible());
    EXPECT_TRUE(edit->IsFocused());
}

}  // namespace
}  // namespace SOUI
