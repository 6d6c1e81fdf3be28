/*
 * A tooltip popup driven by the mouse messages of one owner host. The tip manager sets the tip
 * through UpdateTip and ClearTip. RelayEvent restarts the show timer while the pointer rests
 * inside the tip rectangle and moves the window below it. OnTimer then shows the tip and arms the
 * hide timer. ShowTip(false) hides and forgets the text and rectangle, so nothing shows again
 * until the next UpdateTip.
 */
#include "ui/kit/STooltipCmn.h"

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/HostWindowHelpers.h"

namespace SOUI {

STooltipCmn::STooltipCmn(HWND owner) : SDlgBaseWnd(L"LAYOUTGLOBAL:dlg_tooltip"), m_ownerHost(owner) {
    // A tip window never gets program tooltips of its own.
    SetToolTipFlag(false);
}

bool STooltipCmn::CreateTipWindow() {
    // A failed creation answers false before any backend call or timer.
    if (!Create(nullptr, 0, 0, 0, 0))
        return false;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeTopMost(m_hWnd, true);
    ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

BOOL STooltipCmn::PreTranslateMessage(MSG* msg) {
    // Always answers 0, so relayed messages are still dispatched normally.
    if (m_hWnd)
        RelayEvent(msg);
    return 0;
}

void STooltipCmn::UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int /*scale*/) {
    // The scale argument is ignored. A visible tip refreshes at once; a hidden one waits for the
    // next pointer move.
    m_tipId = id;
    m_tipRect = rect;
    m_text = text;
    if (IsWindowVisible())
        ShowTip(true);
}

void STooltipCmn::ClearTip() {
    // Hiding also clears the rectangle and text.
    m_tipId = TIPID{};
    ShowTip(false);
}

void STooltipCmn::RelayEvent(const MSG* msg) {
    // Messages of any other window are ignored, since the tip rectangle is in the owner's client
    // coordinates.
    if (!msg || !m_hWnd || msg->hwnd != m_ownerHost)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        const CPoint pt(PointParamX(msg->lParam), PointParamY(msg->lParam));
        // Leaving a non-empty rectangle hides the tip immediately through the hide branch of
        // OnTimer.
        if (!m_tipRect.IsRectEmpty() && m_tipRect.Height() > 0 && !m_tipRect.PtInRect(pt)) {
            OnTimer(kHideTimer);
            return;
        }
        // An already visible tip, or one with no text, does not restart the delay.
        if (IsWindowVisible() || m_text.empty())
            return;
        // Every move restarts the delay, so the tip appears only after the pointer rests for
        // m_showDelay.
        StopTimer(kShowTimer);
        StartTimer(kShowTimer, m_showDelay);
        const CPoint origin = GetHostRect(m_ownerHost).TopLeft();
        // Host origin (100, 200) and pointer (10, 5) give screen (110, 205); the window goes to y
        // 229 at its current size.
        const CPoint screen(origin.x + pt.x, origin.y + pt.y);
        const CRect now = GetNativeRect();
        MoveWindow(CRect(CPoint(screen.x, screen.y + kCursorOffset), now.Size()));
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // Any button press or release hides the tip at once.
        OnTimer(kHideTimer);
        return;
    default:
        return;
    }
}

BOOL STooltipCmn::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_CREATE:
        SetTitle(L"template_stooltipcmn");
        break;
    case WM_INITDIALOG:
        // Without this child the window still shows, but its text is never set.
        m_txtTip = FindChildByName(L"txt_tip");
        if (!m_txtTip)
            KitLog(L"the tooltip layout lacks txt_tip");
        break;
    case WM_TIMER:
        // Only this window's two timers are consumed; others go to the base.
        if (wParam == kShowTimer || wParam == kHideTimer) {
            OnTimer(wParam);
            result = 0;
            return 1;
        }
        break;
    default:
        break;
    }
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void STooltipCmn::OnTimer(UINT_PTR id) {
    if (id == kShowTimer) {
        // Stopping first makes the show timer fire once.
        StopTimer(kShowTimer);
        ShowTip(true);
        StartTimer(kHideTimer, m_visibleTime);
    } else if (id == kHideTimer) {
        ShowTip(false);
        StopTimer(kHideTimer);
    }
}

void STooltipCmn::ShowTip(bool show) {
    if (!show) {
        ShowWindow(SW_HIDE);
        m_tipRect = CRect();
        m_text.clear();
        return;
    }
    if (m_text.empty() || !m_hWnd)
        return;
    if (m_txtTip)
        m_txtTip->SetWindowText(m_text);
    // Sizing after setting the text lets the monitor check use the real size.
    AutoSizeToContent();
    CRect rect = GetNativeRect();
    if (IKitBackend* backend = GetThreadBackend()) {
        const CRect monitor = backend->GetMonitorRect(rect.TopLeft());
        // Only the right and bottom edges are checked: with monitor right 1920 and tip right 2000,
        // the tip moves 80 px left.
        if (rect.right > monitor.right)
            rect.OffsetRect(monitor.right - rect.right, 0);
        if (rect.bottom > monitor.bottom)
            rect.OffsetRect(0, monitor.bottom - rect.bottom);
        backend->SetNativeTopMost(m_hWnd, true);
    }
    MoveWindow(rect);
    ShowWindow(SW_SHOWNOACTIVATE);
}

void STooltipCmn::StartTimer(UINT_PTR id, int ms) {
    // Without a backend the timers are not started, so the tip never shows by itself.
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetTimer(m_hWnd, id, static_cast<UINT>(ms));
}

void STooltipCmn::StopTimer(UINT_PTR id) {
    if (IKitBackend* backend = GetThreadBackend())
        backend->KillTimer(m_hWnd, id);
}

}  // namespace SOUI
