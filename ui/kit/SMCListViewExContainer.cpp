// The multi-column list as the container of its row panels: focus,
// capture, redraws, timers and events of the windows inside its rows.
#include "ui/kit/SMCListViewEx.h"

#include "platform/kit/IKitBackend.h"
#include "platform/kit/controls/SItemPanel.h"
#include "ui/kit/SMcItemPanel.h"

namespace SOUI {

// ---- container of the row panels ----

bool SMCListViewEx::OnFireEvent(EventArgs& evt) {
    // Events of a row's windows reach the list's host as the list's own would.
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->OnFireEvent(evt);
}

SWND SMCListViewEx::GetFocus() const { return SWindow::IsFocused() ? m_panelFocus : 0; }

void SMCListViewEx::OnSetSwndFocus(SWND swnd) {
    if (swnd && !SWindow::IsFocused()) {
        // The list takes the keys for the row; its focus gained brings the window in.
        m_panelFocus = swnd;
        SetFocus();
        return;
    }
    SetPanelFocus(swnd);
}

SWND SMCListViewEx::OnSetSwndCapture(SWND swnd) {
    const SWND old = m_innerCapture;
    m_innerCapture = swnd;
    m_capturePanel = PanelOf(FromSwnd(swnd));
    SetCapture();  // the host gives the list every mouse message until it releases them itself
    return old;
}

bool SMCListViewEx::OnReleaseSwndCapture() {
    m_innerCapture = 0;
    m_capturePanel = nullptr;
    return true;
}

void SMCListViewEx::OnRedraw(const CRect& rect) {
    if (!m_painting)
        InvalidateRect(rect & GetListRect());
}

void SMCListViewEx::OnRelayoutRequest() {
    m_panelsDirty = true;
    Invalidate();
}

bool SMCListViewEx::SetControlTimer(SWND swnd, UINT id, UINT elapse) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->SetControlTimer(swnd, id, elapse);
}

void SMCListViewEx::KillControlTimer(SWND swnd, UINT id) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->KillControlTimer(swnd, id);
}

bool SMCListViewEx::RegisterTimelineHandler(ITimelineHandler* handler) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->RegisterTimelineHandler(handler);
}

bool SMCListViewEx::UnregisterTimelineHandler(ITimelineHandler* handler) {
    ISwndContainer* host = SWindow::GetContainer();
    return host && host->UnregisterTimelineHandler(handler);
}

void SMCListViewEx::OnWindowDetached(SWindow* window) {
    if (window->GetSwnd() == m_panelFocus)
        m_panelFocus = 0;
    if (window->GetSwnd() == m_innerCapture)
        m_innerCapture = 0;
    if (window->GetSwnd() == m_innerHover)
        m_innerHover = 0;
    if (ISwndContainer* host = SWindow::GetContainer())
        host->OnWindowDetached(window);
}

void SMCListViewEx::DeferRelease(SWindow* window) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->DeferRelease(window);
}

HWND SMCListViewEx::GetHostHwnd() const {
    ISwndContainer* host = SWindow::GetContainer();
    return host ? host->GetHostHwnd() : nullptr;
}

void SMCListViewEx::RegisterAccel(UINT key, UINT modifiers, SWND swnd) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->RegisterAccel(key, modifiers, swnd);
}

void SMCListViewEx::UnregisterAccel(SWND swnd) {
    if (ISwndContainer* host = SWindow::GetContainer())
        host->UnregisterAccel(swnd);
}

}  // namespace SOUI
