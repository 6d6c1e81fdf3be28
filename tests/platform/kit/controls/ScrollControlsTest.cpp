/*
 * Drives a scroll view and a standalone scroll bar through the test backend, then checks the
 * scroll position, the EVT_SCROLL events fired and which child a click lands on. The view's
 * content is ten 30-pixel buttons, 300 pixels tall, shown through a 100-pixel-high port, so the
 * vertical position runs from 0 to 200. Each row of the first table acts once and then checks the
 * position, the last scroll event and the button under (45, 50).
 */
#include "platform/kit/controls/SButton.h"
#include "platform/kit/controls/SScrollBar.h"
#include "platform/kit/controls/SScrollView.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"

namespace SOUI {
namespace {

// Ten 30-pixel buttons in a 100 x 100 scroll view: a view of 90 x 300 beside a 10-pixel bar.
const char kLayout[] = R"(<SOUI size="200,120"><root colorBkgnd="#FFFFFF">
    <scrollview name="sv" pos="0,0,100,100" viewSize="-2,-1" layout="vbox" sbWidth="10">
      <button name="b0" size="-2,30"/><button name="b1" size="-2,30"/><button name="b2" size="-2,30"/>
      <button name="b3" size="-2,30"/><button name="b4" size="-2,30"/><button name="b5" size="-2,30"/>
      <button name="b6" size="-2,30"/><button name="b7" size="-2,30"/><button name="b8" size="-2,30"/>
      <button name="b9" size="-2,30"/>
    </scrollview>
    <scrollbar name="bar" pos="150,0,160,100" max="1000" page="100"/>
  </root></SOUI>)";

// Subscribed to EVT_SCROLL, it collects each reported position in order and returns true, so the
// event counts as handled.
struct ScrollLog {
    std::vector<int> seen;
    bool OnScroll(EventArgs* e) {
        seen.push_back(static_cast<EventScroll*>(e)->pos);
        return true;
    }
};

TEST_F(ControlTest, ScrollViewLaysTheContentOnAViewAndScrollsIt) {
    SEventLogHost& host = MakeHost(kLayout);
    SScrollView* sv = Find<SScrollView>(L"sv");
    ScrollLog log;
    sv->SubscribeEvent(EVT_SCROLL, Subscriber(&ScrollLog::OnScroll, &log));
    EXPECT_EQ(sv->GetViewSize(), CSize(90, 300));
    EXPECT_EQ(sv->GetViewPort(), CRect(0, 0, 90, 100));
    EXPECT_TRUE(sv->GetScrollBar(true)->IsVisible());
    EXPECT_FALSE(sv->GetScrollBar(false)->IsVisible());
    enum class Act { Wheel, Set, Drag };
    struct Row {
        const char* what;
        Act act;
        // For Wheel, a is the wheel delta. For Set, a is the target position. For Drag, a and b
        // are the y where the bar is pressed and where it is released.
        int a, b;
        int pos;
        std::vector<int> events;
        const wchar_t* clicked;  // the button under (45, 50) afterwards
    } rows[] = {
        {"start", Act::Set, 0, 0, 0, {}, L"b1"},
        {"wheel down one notch", Act::Wheel, -120, 0, 48, {48}, L"b3"},
        {"wheel up past the top", Act::Wheel, 360, 0, 0, {0}, L"b1"},
        {"set past the end", Act::Set, 5000, 0, 200, {200}, L"b8"},
        {"set the same", Act::Set, 200, 0, 200, {}, L"b8"},
        // The thumb is a third of the 100-pixel bar, at its bottom; dragged to the top.
        {"drag the thumb to the top", Act::Drag, 90, 23, 0, {0}, L"b1"},
        {"press the rail below the thumb: a page", Act::Drag, 80, 80, 100, {100}, L"b5"},
    };
    // The click at (45, 50) lands on content row 50 + pos, so the button is (50 + pos) / 30.
    // Position 48 gives 98 / 30 = 3 (b3), 100 gives 150 / 30 = 5 (b5), and 200 gives 250 / 30 = 8
    // (b8).
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.seen.clear();
        switch (r.act) {
        case Act::Wheel:
            m_backend.Wheel(Hwnd(), 45, 50, r.a);
            break;
        case Act::Set:
            sv->SetScrollPos(true, r.a);
            break;
        case Act::Drag:
            // x 95 lies inside the 10-pixel vertical bar at the right edge of the 100-pixel view.
            m_backend.LButtonDown(Hwnd(), 95, r.a);
            m_backend.MouseMove(Hwnd(), 95, r.b);
            m_backend.LButtonUp(Hwnd(), 95, r.b);
            break;
        }
        EXPECT_EQ(sv->GetScrollPos().y, r.pos);
        // A drag can fire several scroll events along the way; only the last one is kept and
        // compared, so each row lists at most one.
        if (!log.seen.empty())
            log.seen.erase(log.seen.begin(), log.seen.end() - 1);
        EXPECT_EQ(log.seen, r.events);
        // Empties the host's log so that the comparison below sees only the click's entry.
        host.TakeEvents();
        m_backend.Click(Hwnd(), 45, 50);
        EXPECT_EQ(host.TakeEvents(), std::vector<std::wstring>{std::wstring(r.clicked) + L":10000"});
    }
}

TEST_F(ControlTest, ScrollViewBarsComeAndGoWithTheContent) {
    SEventLogHost& host = MakeHost(kLayout);
    SScrollView* sv = Find<SScrollView>(L"sv");
    // Hiding eight buttons leaves 60 pixels of content, shorter than the 100-pixel port, so the
    // vertical bar goes away and the view takes the full width of 100.
    for (int i = 2; i < 10; ++i)
        host.FindChildByName(L"b" + std::to_wstring(i))->SetVisible(false);
    host.Paint();
    EXPECT_EQ(sv->GetViewSize(), CSize(100, 60));
    EXPECT_FALSE(sv->GetScrollBar(true)->IsVisible());
    // With no vertical range left, setting a position reports false.
    EXPECT_FALSE(sv->SetScrollPos(true, 20));
    // A wheel with nothing to scroll is left to the windows below.
    EXPECT_EQ(sv->SSendMessage(WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(-120))), 0);
    // Windows created later join the view.
    sv->CreateChildren(LR"(<button name="late" size="-2,200"/>)");
    host.Paint();
    // The 200-pixel late button goes below the two visible 30-pixel ones: 60 + 200 = 260.
    EXPECT_EQ(sv->GetViewSize().cy, 260);
    EXPECT_EQ(host.FindChildByName(L"late")->GetParent(), sv->GetView());
    EXPECT_TRUE(sv->GetScrollBar(true)->IsVisible());
    // A fixed view wider than the port brings the horizontal bar too.
    EXPECT_NE(sv->SetAttribute(L"viewSize", L"300,-1"), E_FAIL);
    host.Paint();
    EXPECT_TRUE(sv->GetScrollBar(false)->IsVisible());
    // With both bars shown, each takes 10 pixels off the 100 x 100 port, leaving 90 x 90.
    EXPECT_EQ(sv->GetViewPort(), CRect(0, 0, 90, 90));
    // Both a one-number size and "-3,10" are refused with E_FAIL.
    EXPECT_EQ(sv->SetAttribute(L"viewSize", L"300"), E_FAIL);
    EXPECT_EQ(sv->SetAttribute(L"viewSize", L"-3,10"), E_FAIL);
}

TEST_F(ControlTest, ScrollBarPagesAndDrags) {
    MakeHost(kLayout);
    SScrollBar* bar = Find<SScrollBar>(L"bar");
    ScrollLog log;
    bar->SubscribeEvent(EVT_SCROLL, Subscriber(&ScrollLog::OnScroll, &log));
    // Thumb: 16 pixels minimum (a tenth of 100 is 10).
    EXPECT_EQ(bar->GetPart().GetThumbRect(), CRect(150, 0, 160, 20));
    // A press on the rail moves the position by the bar's page attribute, 100.
    m_backend.Click(Hwnd(), 155, 90);  // below the thumb: a page down
    EXPECT_EQ(bar->GetPos(), 100);
    m_backend.Click(Hwnd(), 155, 1);  // above: a page up
    EXPECT_EQ(bar->GetPos(), 0);
    m_backend.LButtonDown(Hwnd(), 155, 5);
    m_backend.MouseMove(Hwnd(), 155, 200);  // far below: the end
    m_backend.LButtonUp(Hwnd(), 155, 200);
    // However far past the bar the pointer goes, the drag stops at max minus page: 1000 - 100 =
    // 900.
    EXPECT_EQ(bar->GetPos(), 900);
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.back(), 900);
    // SetPos reports false for a position beyond the range.
    EXPECT_FALSE(bar->SetPos(5000));
}

}  // namespace
}  // namespace SOUI
