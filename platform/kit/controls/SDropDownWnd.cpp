/*
 * Shows a drop-down as its own host window and blocks in a nested message loop until EndDropDown
 * quits it with a code. While the loop runs, the window filters the thread's messages: it closes
 * on Esc or on a button press elsewhere, and hands keys and button releases to its owner.
 * t_current records the innermost open drop-down on each thread and is restored on return, so
 * nested drop-downs unwind in order.
 */
#include "platform/kit/controls/SDropDownWnd.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"

namespace SOUI {
namespace {

thread_local SDropDownWnd* t_current = nullptr;

}  // namespace

SDropDownWnd* SDropDownWnd::GetCurrent() { return t_current; }

int SDropDownWnd::DoDropDown(const CRect& screenRect, int anchorTop, HWND ownerWnd, int scale) {
    CRect rc = screenRect;
    if (IKitBackend* backend = GetThreadBackend()) {
        const CRect area = backend->GetWorkArea(ownerWnd);
        // Example: a rectangle at top 500, 200 high and anchored at 470 moves by 470 - 200 - 500 =
        // -230, so its bottom sits at 470, just above the box.
        if (rc.bottom > area.bottom)
            rc.OffsetRect(0, anchorTop - rc.Height() - rc.top);
        if (rc.right > area.right)
            rc.OffsetRect(area.right - rc.right, 0);
    }
    if (!Create(ownerWnd, std::max(0, rc.left), std::max(0, rc.top), rc.Width(), rc.Height()))
        return 0;
    SSendMessage(UM_SETSCALE, static_cast<WPARAM>(NormalizeScale(scale)));
    if (m_owner)
        m_owner->OnCreateDropDown(this);
    // The window is shown without activation so the owner's window keeps the focus.
    ShowWindow(SW_SHOWNOACTIVATE);
    SDropDownWnd* outer = t_current;
    t_current = this;
    m_loop.AddMessageFilter(this);
    const int code = m_loop.Run();
    m_loop.RemoveMessageFilter(this);
    t_current = outer;
    DestroyWindow();
    // A loop ended by a quit request rather than by EndDropDown also counts as no choice.
    return code == SMessageLoop::kQuitResult ? 0 : code;
}

BOOL SDropDownWnd::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (msg->hwnd == m_hWnd)
            return 0;
        // A press outside the drop-down closes it and is swallowed, so it does not reach the
        // window underneath.
        EndDropDown(0);
        return 1;
    case WM_KEYDOWN:
        if (msg->wParam == VK_ESCAPE)
            EndDropDown(0);
        else if (m_owner)
            m_owner->OnDropDownKey(this, static_cast<UINT>(msg->wParam));
        return 1;
    case WM_KEYUP:
    case WM_CHAR:
        // Key releases and characters are swallowed, so nothing typed reaches other windows while
        // the drop-down is open.
        return 1;
    default:
        return 0;
    }
}

BOOL SDropDownWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const BOOL handled = SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    // The host handles the release first; the owner then hit-tests it in client pixels.
    if (msg == WM_LBUTTONUP && m_owner)
        m_owner->OnDropDownClick(this, CPoint(PointParamX(lParam), PointParamY(lParam)));
    return handled;
}

}  // namespace SOUI
