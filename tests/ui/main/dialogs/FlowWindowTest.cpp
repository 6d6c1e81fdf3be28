// The floating ball of the program's own resources on two fake monitors, on
// the headless back end's virtual clock; the main window is a recording
// message window.
#include "ui/main/dialogs/SDlgFlow.h"

#include <vector>

#include "foundation/WindowActivation.h"
#include "platform/kit/controls/SMenu.h"
#include "platform/win/WinMessages.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "ui/kit/MonitorWorkAreas.h"

namespace SOUI {
namespace {

// The primary monitor, and a second one left of it reaching higher.
const CRect kPrimary(0, 0, 1920, 1040);
// Together with the primary, this gives a combined left edge of -1280 and a right edge of 1920.
const CRect kSecond(-1280, -200, 0, 824);
// Width of the ball window in pixels at the default scale, which the docking positions below are
// built from.
constexpr int kWidth = 178;

class FlowWindowTest : public ProgramFolderTest {
protected:
    FlowWindowTest() : ProgramFolderTest(TVC_UI_MAIN_PROGRAM_RESOURCES) {
        // Swaps in the two fake work areas and keeps the old source so that the destructor can
        // restore it.
        m_oldSource = SetMonitorWorkAreasSource([] { return std::vector<CRect>{kPrimary, kSecond}; });
        // A bare message window stands in for the main window and records every message it gets.
        m_main = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            m_mainMessages.push_back(msg);
            return 0;
        });
        CDlgStackMgr::Instance()->SetMainWnd(m_main);
        // Bringing a window to the front is recorded instead of done, so the menu commands can be
        // checked.
        SetBringToFrontFunction([this](HWND hwnd) { m_raised.push_back(hwnd); });
    }
    ~FlowWindowTest() override {
        // GetFlowWnd makes the ball on its first call and DestroyFlowWnd removes it, so each test,
        // and each scale in the picture tests, starts from a freshly placed ball.
        DestroyFlowWnd();
        SetBringToFrontFunction(nullptr);
        SetMonitorWorkAreasSource(m_oldSource);
        ::DestroyWindow(m_main);
    }

    SDlgFlow& Flow() {
        SDlgFlow* flow = GetFlowWnd();
        EXPECT_NE(flow, nullptr);
        return *flow;
    }
    CRect FlowRect() { return m_backend.GetRect(Flow().GetHwnd()); }
    void MoveFlowTo(int left) {
        const CRect rect = FlowRect();
        // Moves it horizontally only, keeping its top and size.
        Flow().MoveWindow(CRect(CPoint(left, rect.top), rect.Size()));
    }
    int Left() { return FlowRect().left; }

    MonitorWorkAreasSource m_oldSource;
    HWND m_main = nullptr;
    std::vector<UINT> m_mainMessages;
    std::vector<HWND> m_raised;
};

TEST_F(FlowWindowTest, PlacedOnThePrimaryMonitorAndShownAboveWithoutTaskbarEntry) {
    SDlgFlow& flow = Flow();
    EXPECT_EQ(GetFlowWnd(), &flow);
    EXPECT_EQ(flow.GetLeftEdge(), -1280);
    EXPECT_EQ(flow.GetRightEdge(), 1920);
    // First placement: 10 pixels in from the primary's right edge, 60 below the work area's top,
    // 178 by 80.
    EXPECT_EQ(FlowRect(), CRect(1920 - kWidth - 10, 60, 1920 - 10, 60 + 80));
    EXPECT_TRUE(m_backend.IsVisible(flow.GetHwnd()));
    EXPECT_TRUE(m_backend.IsTopMost(flow.GetHwnd()));
    m_backend.Advance(100);
    EXPECT_EQ(Left(), 1920 - kWidth - 10);  // 10 pixels from the right edge: no step
}

TEST_F(FlowWindowTest, EdgesOfOneMonitorRightOfTheOrigin) {
    SetMonitorWorkAreasSource([] { return std::vector<CRect>{CRect(100, 50, 900, 650)}; });
    SDlgFlow& flow = Flow();
    EXPECT_EQ(flow.GetLeftEdge(), 0);  // the origin always counts
    EXPECT_EQ(flow.GetRightEdge(), 900);
    // 10 pixels in from the right edge at 900, and 60 below the work area's top of 50.
    EXPECT_EQ(FlowRect().TopLeft(), CPoint(900 - kWidth - 10, 110));
}

TEST_F(FlowWindowTest, ThresholdsOfTheTwoEdges) {
    struct Row {
        int left;
        int after;  // after one tick with the pointer away
    } rows[] = {
        {-1280 + 20, -1280 + 20},                  // 20 from the left edge: stays
        {-1280 + 19, -1280 + 14},                  // within 20: one step left
        {1920 - kWidth - 10, 1920 - kWidth - 10},  // 10 from the right edge: stays
        {1920 - kWidth - 9, 1920 - kWidth - 4},    // within 10: one step right
        {500, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        MoveFlowTo(row.left);
        // The left edge docks when the ball is less than 20 pixels from it, and the right edge
        // when the ball's right side is less than 10 from it; one tick moves one step of 5.
        m_backend.Advance(SDlgFlow::kDockTickMs);
        EXPECT_EQ(Left(), row.after);
    }
}

TEST_F(FlowWindowTest, NearTheLeftEdgeItSlidesOutAndBackWhileThePointerIsOverIt) {
    MoveFlowTo(-1280 + 15);
    std::vector<int> lefts;
    for (int tick = 0; tick < 40; ++tick) {
        m_backend.Advance(SDlgFlow::kDockTickMs);
        lefts.push_back(Left());
    }
    // From -1265 each tick moves 5 left, first to -1270 and then to -1275, until it stops at
    // -1448, where the right 10 pixels of the 178-wide ball stay on the monitor.
    EXPECT_EQ(lefts[0], -1280 + 10);
    EXPECT_EQ(lefts[1], -1280 + 5);
    const int strip = -1280 + 10 - kWidth;  // 10 pixels stay in view
    EXPECT_EQ(lefts.back(), strip);
    // Every tick before the strip moves at least 5 pixels; once at the strip, it stays put.
    for (size_t i = 1; i < lefts.size(); ++i)
        EXPECT_GE(lefts[i - 1] - lefts[i], lefts[i] == strip ? 0 : 5);
    // The pointer over it: back to the edge, 5 pixels a tick, never past it.
    m_backend.MouseMove(Flow().GetHwnd(), 170, 40);
    m_backend.Advance(SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), strip + 5);
    // 60 ticks are more than the 163 pixels left need at 5 a tick; the last step is cut short at
    // -1280.
    m_backend.Advance(60 * SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), -1280);
    m_backend.MouseLeave(Flow().GetHwnd());
    m_backend.Advance(SDlgFlow::kDockTickMs);
    // With the pointer gone, it slides out again from the edge at 5 pixels a tick.
    EXPECT_EQ(Left(), -1285);
}

TEST_F(FlowWindowTest, NearTheRightEdgeItSlidesOutAndBack) {
    MoveFlowTo(1920 - kWidth - 5);
    // 100 ticks are enough to slide fully out, leaving 10 pixels of the ball inside the right
    // edge.
    m_backend.Advance(100 * SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), 1920 - 10);
    m_backend.MouseMove(Flow().GetHwnd(), 5, 40);
    m_backend.Advance(100 * SDlgFlow::kDockTickMs);
    // While it is hovered, it comes back until its right side meets the edge at 1920.
    EXPECT_EQ(Left(), 1920 - kWidth);
}

TEST_F(FlowWindowTest, NoStepWhileTheLeftButtonIsDownOnIt) {
    MoveFlowTo(-1280 + 15);
    m_backend.LButtonDown(Flow().GetHwnd(), 80, 40);
    m_backend.Advance(10 * SDlgFlow::kDockTickMs);
    // No movement over ten ticks while the button is pressed; after the release and the pointer
    // leaving, the next tick steps again.
    EXPECT_EQ(Left(), -1280 + 15);
    m_backend.LButtonUp(Flow().GetHwnd(), 80, 40);
    m_backend.MouseLeave(Flow().GetHwnd());
    m_backend.Advance(SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), -1280 + 10);
}

TEST_F(FlowWindowTest, AMoveWithoutTheButtonEndsAPressWhoseReleaseWentElsewhere) {
    MoveFlowTo(-1280 + 15);
    m_backend.LButtonDown(Flow().GetHwnd(), 80, 40);  // a drag the window manager takes over
    m_backend.Advance(SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), -1280 + 15);
    m_backend.MouseMove(Flow().GetHwnd(), 80, 40);  // no button in the move's keys
    m_backend.Advance(SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), -1280 + 15);  // the pointer over it, inside the edge: it stays
    m_backend.MouseLeave(Flow().GetHwnd());
    m_backend.Advance(SDlgFlow::kDockTickMs);
    EXPECT_EQ(Left(), -1280 + 10);
}

TEST_F(FlowWindowTest, MenuCommands) {
    SDlgFlow& flow = Flow();
    ::SendMessageW(flow.GetHwnd(), WM_COMMAND, SDlgFlow::kCmdShowMain, 0);
    EXPECT_EQ(m_raised, std::vector<HWND>{m_main});
    ::SendMessageW(flow.GetHwnd(), WM_COMMAND, SDlgFlow::kCmdQuit, 0);
    DispatchPendingMessages();
    EXPECT_EQ(m_mainMessages, std::vector<UINT>{WM_CLOSE});
    ::SendMessageW(flow.GetHwnd(), WM_COMMAND, (1u << 16) | SDlgFlow::kCmdHide, 0);  // not from a menu
    // With the high word set, the hide command is ignored and the ball stays visible.
    EXPECT_TRUE(m_backend.IsVisible(flow.GetHwnd()));
    ::SendMessageW(flow.GetHwnd(), WM_COMMAND, SDlgFlow::kCmdHide, 0);
    EXPECT_FALSE(m_backend.IsVisible(flow.GetHwnd()));
}

TEST_F(FlowWindowTest, WithoutAMainWindowTheMenuCommandsDoNothing) {
    // With no main window set, even kCmdHide leaves the ball shown.
    CDlgStackMgr::Instance()->SetMainWnd(nullptr);
    SDlgFlow& flow = Flow();
    ::SendMessageW(flow.GetHwnd(), WM_COMMAND, SDlgFlow::kCmdHide, 0);
    EXPECT_TRUE(m_backend.IsVisible(flow.GetHwnd()));
}

TEST_F(FlowWindowTest, TheSystemCloseHidesTheBall) {
    SDlgFlow& flow = Flow();
    const HWND hwnd = flow.GetHwnd();
    ::SendMessageW(hwnd, SDlgFlow::kSysCommand, SDlgFlow::kSysClose, 0);
    EXPECT_FALSE(m_backend.IsVisible(hwnd));
    EXPECT_TRUE(m_backend.HasWindow(hwnd));
    EXPECT_EQ(GetFlowWnd(), &flow);
    flow.Show(true);
    EXPECT_TRUE(m_backend.IsVisible(hwnd));
}

TEST_F(FlowWindowTest, TheRightButtonOpensTheMenuWithItsThreeItems) {
    SDlgFlow& flow = Flow();
    std::vector<std::wstring> seen;
    // The helper's message is posted before the right click, so it is handled inside the menu's
    // own loop while the menu is tracking.
    HWND helper = CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_USER + 1)
            return 0;
        const HWND menu = SMenu::GetTrackingWindow();
        seen.push_back(menu ? L"menu" : L"none");
        if (menu) {
            // The first item: hide the ball.
            m_backend.PressKey(menu, VK_DOWN);
            m_backend.PressKey(menu, VK_RETURN);
        }
        return 0;
    });
    ::PostMessageW(helper, WM_USER + 1, 0, 0);
    m_backend.RightClick(flow.GetHwnd(), 60, 40);
    // Picking the first item hides the ball once the menu has closed.
    DispatchPendingMessages();
    EXPECT_EQ(seen, std::vector<std::wstring>{L"menu"});
    EXPECT_FALSE(m_backend.IsVisible(flow.GetHwnd()));
    ::DestroyWindow(helper);
}

TEST_F(FlowWindowTest, PictureOfTheBallAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        // The ball is remade at each scale, so its size and placement follow that scale.
        DestroyFlowWnd();
        m_backend.SetScale(scale);
        SDlgFlow& flow = Flow();
        BitmapPtr picture = ComposeWindows(m_backend, flow.GetHwnd(), {flow.GetHwnd()});
        CheckAgainstReference(*picture, "program_flow_" + std::to_string(scale));
    }
}

TEST_F(FlowWindowTest, PictureOfTheBallWithItsMenuAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        DestroyFlowWnd();
        m_backend.SetScale(scale);
        SDlgFlow& flow = Flow();
        bool pictured = false;
        HWND helper = CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg != WM_USER + 1)
                return 0;
            const HWND menu = SMenu::GetTrackingWindow();
            if (!menu)
                return 0;
            // The picture covers the ball and the menu, with a 4 pixel margin around both.
            CRect area = m_backend.GetRect(flow.GetHwnd());
            area.UnionRect(area, m_backend.GetRect(menu));
            area.InflateRect(4, 4);
            CheckAgainstReference(*ComposeWindowsIn(m_backend, area, {flow.GetHwnd(), menu}),
                                  "program_flow_menu_" + std::to_string(scale));
            pictured = true;
            // Escape closes the menu, so RightClick can return.
            m_backend.PressKey(menu, VK_ESCAPE);
            return 0;
        });
        ::PostMessageW(helper, WM_USER + 1, 0, 0);
        m_backend.RightClick(flow.GetHwnd(), 60, 40);
        DispatchPendingMessages();
        EXPECT_TRUE(pictured);
        ::DestroyWindow(helper);
    }
}

}  // namespace
}  // namespace SOUI
