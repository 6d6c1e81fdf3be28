/*
 * Turns presses on a caption into native window moves and maximise toggles. A press takes the
 * capture, and a move past the scaled threshold releases it and hands the drag to the back end. A
 * release or a double click ends the press.
 */
#include "platform/kit/controls/SCaption.h"

#include <cstdlib>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/ISwndContainer.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"

namespace SOUI {

HWND SCaption::GetHostHwnd() const {
    ISwndContainer* container = GetContainer();
    return container ? container->GetHostHwnd() : nullptr;
}

bool SCaption::ToggleMaximize() {
    const HWND hwnd = GetHostHwnd();
    // The host is found from the native handle. A missing host or back end, or a non-resizable
    // host, makes the toggle do nothing.
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    IKitBackend* backend = GetThreadBackend();
    if (!host || !backend || !host->IsResizable())
        return false;
    if (backend->IsNativeMaximized(hwnd))
        backend->RestoreNative(hwnd);
    else
        backend->MaximizeNative(hwnd);
    return true;
}

BOOL SCaption::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_MOUSEMOVE:
        OnMouseMove(pt);
        return 1;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(pt);
        return 1;
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SCaption::OnLButtonDown(CPoint pt) {
    m_pressed = true;
    m_pressPoint = pt;
    SetCapture();
}

void SCaption::OnMouseMove(CPoint pt) {
    if (!m_pressed)
        return;
    // The threshold scales with the scale percent: 4 pixels at 100, 6 at 150.
    const int threshold = kDragThreshold * GetScale() / 100;
    // The move begins only once the pointer leaves the threshold square on either axis.
    if (std::abs(pt.x - m_pressPoint.x) < threshold && std::abs(pt.y - m_pressPoint.y) < threshold)
        return;
    IKitBackend* backend = GetThreadBackend();
    const HWND hwnd = GetHostHwnd();
    if (!backend || !hwnd)
        return;
    // The kit gives the pointer back first: the window manager grabs it.
    m_pressed = false;
    ReleaseCapture();
    backend->BeginNativeMove(hwnd);
}

void SCaption::OnLButtonUp(CPoint pt) {
    if (!m_pressed)
        return;
    m_pressed = false;
    ReleaseCapture();
}

void SCaption::OnLButtonDblClk(CPoint pt) {
    // Drops any pending press so that a move after the double click does not start a window move.
    m_pressed = false;
    ToggleMaximize();
}

}  // namespace SOUI
