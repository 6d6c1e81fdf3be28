/*
 * Keeps one floating window per process, made on first use by GetFlowWnd and destroyed by
 * DestroyFlowWnd. At WM_INITDIALOG it records the outermost work-area edges, moves near the first
 * work area's top-right corner and starts the dock timer. Each tick then slides the window out of
 * view or back at an edge. Mouse messages set the pointer and button flags that the tick reads.
 * Menu commands act on the main window the dialog stack reports.
 */
#include "ui/main/dialogs/SDlgFlow.h"

#include <algorithm>
#include <memory>

#include "foundation/WindowActivation.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/SMenuEx.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/MonitorWorkAreas.h"

namespace SOUI {
namespace {

constexpr int kLeftThreshold = 20;   // pixels from the left edge that start a slide
constexpr int kRightThreshold = 10;  // pixels from the right edge
constexpr int kDockStep = 5;         // pixels per tick
constexpr int kVisibleStrip = 10;    // pixels left in view

// A function-local static, so the window lives until DestroyFlowWnd resets it or the process ends.
std::unique_ptr<SDlgFlow>& FlowWnd() {
    static std::unique_ptr<SDlgFlow> flow;
    return flow;
}

}  // namespace

SDlgFlow::SDlgFlow() : SHostWnd(L"LAYOUT:XML_FLOW") {}

SDlgFlow::~SDlgFlow() {
    if (m_hWnd) {
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kDockTimerId);
        DestroyWindow();
    }
}

void SDlgFlow::Show(bool show) {
    if (!show) {
        ShowWindow(SW_HIDE);
        return;
    }
    // No taskbar entry: the layout makes it a tool window.
    ShowWindow(SW_SHOW);
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeTopMost(m_hWnd, true);
}

void SDlgFlow::PlaceOnDesktop() {
    const std::vector<CRect> areas = GetMonitorWorkAreas();
    // Both edges start at 0, so the left edge is never right of 0 and the right edge never left of
    // it. Example: areas -1920..0 and 0..1920 give -1920 and 1920.
    m_leftEdge = 0;
    m_rightEdge = 0;
    for (const CRect& area : areas) {
        m_leftEdge = std::min<int>(m_leftEdge, area.left);
        m_rightEdge = std::max<int>(m_rightEdge, area.right);
    }
    if (!areas.empty()) {
        const CRect rect = GetNativeRect();
        const CRect& first = areas.front();
        // Example: for a first area spanning 0..1920 with top 0, a 60-pixel-wide window lands at x
        // 1850, y 60.
        MoveWindow(CRect(CPoint(first.right - rect.Width() - 10, first.top + 60), rect.Size()));
    }
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetTimer(m_hWnd, kDockTimerId, kDockTickMs);
}

void SDlgFlow::OnDockTimer() {
    // While the button is down the tick does nothing, so a drag never competes with the slide.
    if (m_leftDown)
        return;
    const CRect rect = GetNativeRect();
    const int width = rect.Width();
    const int left = rect.left;
    int target = left;
    // At the left edge, with the pointer over the window, it steps 5 pixels right until its left
    // side reaches the edge. Otherwise it steps left until 10 pixels remain in view. Example: with
    // edge 0 and width 60, it stops at x -50.
    if (left < m_leftEdge + kLeftThreshold) {
        if (m_pointerInside)
            target = left < m_leftEdge ? std::min(left + kDockStep, m_leftEdge) : left;
        else
            target = std::max(left - kDockStep, m_leftEdge + kVisibleStrip - width);
    } else if (m_rightEdge - width - left < kRightThreshold) {
        // Here, docked is the left position that puts the right side on the edge. Example: with
        // edge 1920 and width 60, docked is 1860, and hiding stops at x 1910, leaving 10 pixels.
        const int docked = m_rightEdge - width;
        if (m_pointerInside)
            target = left > docked ? std::max(left - kDockStep, docked) : left;
        else
            target = std::min(left + kDockStep, m_rightEdge - kVisibleStrip);
    }
    // The window moves only on a change, so a settled window gets no move on each tick.
    if (target != left)
        MoveWindow(CRect(CPoint(target, rect.top), rect.Size()));
}

void SDlgFlow::ShowMenu(CPoint clientPt) {
    SMenuEx menu;
    if (!menu.LoadMenu(L"SMENUEX:XML_MENU_PAGE"))
        return;
    menu.AppendMenu(MF_STRING, kCmdHide, L"隐藏悬浮球", 0);
    menu.AppendMenu(MF_STRING, kCmdShowMain, L"打开主界面", 1);
    menu.AppendMenu(MF_STRING, kCmdQuit, L"退出程序", 2);
    const CRect rect = GetNativeRect();
    menu.TrackPopupMenu(TPM_LEFTALIGN, rect.left + clientPt.x, rect.top + clientPt.y, m_hWnd, GetScale());
}

void SDlgFlow::OnMenuCommand(UINT id) {
    const HWND main = CDlgStackMgr::Instance()->GetMainWnd();
    if (!main || !::IsWindow(main))
        return;
    switch (id) {
    case kCmdHide:
        Show(false);
        break;
    case kCmdShowMain:
        BringToFrontIfWindow(main);
        break;
    case kCmdQuit:
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

BOOL SDlgFlow::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        PlaceOnDesktop();
        result = 0;
        return 1;
    case WM_TIMER:
        if (wParam == kDockTimerId) {
            OnDockTimer();
            result = 0;
            return 1;
        }
        break;
    case WM_MOUSEMOVE:
        m_pointerInside = true;
        // A move handed to the window manager ends without a release here:
        // the next motion tells whether the button is still down.
        m_leftDown = (wParam & MK_LBUTTON) != 0;
        break;
    case WM_MOUSELEAVE:
        m_pointerInside = false;
        m_leftDown = false;
        break;
    case WM_LBUTTONDOWN:
        m_leftDown = true;
        break;
    case WM_LBUTTONUP:
        m_leftDown = false;
        break;
    case WM_LBUTTONDBLCLK:
        result = 0;
        return 1;
    case WM_RBUTTONUP:
        // The base sees the release first; the menu then opens at the release point.
        SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        ShowMenu(CPoint(PointParamX(lParam), PointParamY(lParam)));
        result = 0;
        return 1;
    case WM_COMMAND:
        // A high word of zero marks a menu command rather than a control notification.
        if (((wParam >> 16) & 0xFFFF) == 0) {
            OnMenuCommand(static_cast<UINT>(wParam & 0xFFFF));
            result = 0;
            return 1;
        }
        break;
    case kSysCommand:
        if ((wParam & 0xFFF0) == kSysClose) {
            Show(false);
            result = 0;
            return 1;
        }
        break;
    default:
        break;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

SDlgFlow* GetFlowWnd() {
    std::unique_ptr<SDlgFlow>& flow = FlowWnd();
    if (!flow) {
        auto made = std::make_unique<SDlgFlow>();
        // On failure nothing is stored, so the next call tries again.
        if (!made->Create(nullptr)) {
            KitLog(L"the floating window could not be made");
            return nullptr;
        }
        ::SendMessageW(made->GetHwnd(), WM_INITDIALOG, 0, 0);
        made->Show(true);
        flow = std::move(made);
    }
    return flow.get();
}

void DestroyFlowWnd() { FlowWnd().reset(); }

}  // namespace SOUI
