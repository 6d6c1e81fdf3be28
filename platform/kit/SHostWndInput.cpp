// SHostWnd's input: the mouse, hover, keys, focus, capture and accelerators.
#include "platform/kit/SHostWnd.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// The order matters. A pending layout is done first, then the resize border gets the pointer, then
// hover and cursor are updated, then leave and the wheel. Only after that does the captured
// control, or else the one hit, get the message.
bool SHostWnd::DispatchMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    // Paint lays out first, so HitTest below sees the controls where they are now, not where they
    // were.
    if (m_relayout)
        Paint();
    // The resize border comes before the controls under it.
    if (!m_capture && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) {
        static const std::pair<ResizeEdge, const wchar_t*> kCursors[] = {
            {ResizeEdge::Left, L"sizewe"},       {ResizeEdge::Right, L"sizewe"},
            {ResizeEdge::Top, L"sizens"},        {ResizeEdge::Bottom, L"sizens"},
            {ResizeEdge::TopLeft, L"sizenwse"},  {ResizeEdge::BottomRight, L"sizenwse"},
            {ResizeEdge::TopRight, L"sizenesw"}, {ResizeEdge::BottomLeft, L"sizenesw"},
        };
        const ResizeEdge edge = ResizeEdgeAt(pt);
        // A point on no edge (None) matches no entry and falls through to the controls.
        for (const auto& [e, cursor] : kCursors) {
            if (e != edge)
                continue;
            UpdateHover(nullptr, pt);
            UpdateCursor(cursor);
            // A press or a double press hands the drag to the back end's native resize; a move
            // only shows the edge's cursor.
            if (msg != WM_MOUSEMOVE)
                if (IKitBackend* backend = GetThreadBackend())
                    backend->BeginNativeResize(m_hWnd, edge);
            return true;
        }
    }
    // Held by reference, so the control outlives its own destruction during this dispatch.
    SAutoRefPtr<SWindow> target(FromSwnd(m_capture));
    SWindow* hit = HitTest(pt);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
        UpdateHover(m_capture ? target.get() : hit, pt);
    if (msg == WM_MOUSEMOVE) {
        SWindow* over = m_capture ? target.get() : hit;
        UpdateCursor(over ? over->GetCursorName(pt) : std::wstring(L"arrow"));
    }
    if (msg == WM_MOUSELEAVE) {
        UpdateHover(nullptr, pt);
        return true;
    }
    if (msg == WM_MOUSEWHEEL) {
        // The wheel starts at the hover control or the focus (falling back to the one hit) and
        // climbs the parents until one sets handled. If none does, the result is false.
        SWindow* w = FromSwnd(m_sendWheel2Hover ? m_hover : m_focus);
        if (!w)
            w = hit;
        for (; w; w = w->GetParent()) {
            BOOL handled = 0;
            w->SSendMessage(msg, wParam, lParam, &handled);
            if (handled)
                return true;
        }
        return false;
    }
    if (!target)
        target = hit;
    if (!target)
        return false;
    // Only a fresh press notifies the parents. If that destroys the target, the press counts as
    // handled and goes no further.
    if (msg == WM_LBUTTONDOWN && !m_capture) {
        // The rows and panels above hear of the press first, a disabled control's too.
        target->NotifyParentsOfPress(msg, lParam);
        if (target->IsDestroyed())
            return true;
    }
    // Tested after the parents heard of the press, so a disabled control's rows still see it.
    if (target->IsDisabled(true))
        return false;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        // A click moves the focus away from a control that is not clicked.
        if (!target->IsFocusable() && m_focus && m_focus != target->GetSwnd()) {
            SWindow* focus = FromSwnd(m_focus);
            bool inside = false;
            for (SWindow* w = target.get(); w; w = w->GetParent())
                if (w == focus)
                    inside = true;
            if (!inside)
                OnSetSwndFocus(0);
        }
    }
    if (msg == WM_RBUTTONUP) {
        // A subscriber that sets cancel keeps the button-up from reaching the control.
        EventCtxMenu e(target.get());
        e.pt = pt;
        target->FireEvent(e);
        if (e.cancel)
            return true;
    }
    target->SSendMessage(msg, wParam, lParam);
    return true;
}

void SHostWnd::UpdateCursor(const std::wstring& name) {
    // Remembering the last name spares a back end call on every move over the same control.
    if (name == m_cursorShown)
        return;
    m_cursorShown = name;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetCursor(m_hWnd, name);
}

ResizeEdge SHostWnd::ResizeEdgeAt(CPoint pt) const {
    IKitBackend* backend = GetThreadBackend();
    // A fixed host, one not yet made, or one maximised never reports an edge.
    if (!m_resizable || !m_hWnd || (backend && backend->IsNativeMaximized(m_hWnd)))
        return ResizeEdge::None;
    const CRect margin = GetHostMargin();
    const int w = m_rcNative.Width(), h = m_rcNative.Height();
    if (pt.x < 0 || pt.y < 0 || pt.x >= w || pt.y >= h)
        return ResizeEdge::None;
    const bool inLeft = pt.x < margin.left, inRight = pt.x >= w - margin.right;
    const bool inTop = pt.y < margin.top, inBottom = pt.y >= h - margin.bottom;
    if (!inLeft && !inRight && !inTop && !inBottom)
        return ResizeEdge::None;
    // Along a border, the last few pixels before a corner take the corner.
    const int grip = kResizeCornerGrip * SWindow::GetScale() / 100;
    const bool left = inLeft || ((inTop || inBottom) && pt.x < std::max<int>(margin.left, grip));
    // right and bottom are tested only when left and top are false. A window narrower than two
    // grips therefore takes the left or top corner.
    const bool right = !left && (inRight || ((inTop || inBottom) && pt.x >= w - std::max<int>(margin.right, grip)));
    const bool top = inTop || ((inLeft || inRight) && pt.y < std::max<int>(margin.top, grip));
    const bool bottom = !top && (inBottom || ((inLeft || inRight) && pt.y >= h - std::max<int>(margin.bottom, grip)));
    if (top)
        return left ? ResizeEdge::TopLeft : right ? ResizeEdge::TopRight : ResizeEdge::Top;
    if (bottom)
        return left ? ResizeEdge::BottomLeft : right ? ResizeEdge::BottomRight : ResizeEdge::Bottom;
    return left ? ResizeEdge::Left : ResizeEdge::Right;
}

bool SHostWnd::BringToFront() {
    IKitBackend* backend = GetThreadBackend();
    if (!m_hWnd || !backend)
        return false;
    // A hidden window is shown normally first; only then can presenting raise it.
    if (!m_nativeVisible)
        ShowWindow(SW_SHOWNORMAL);
    // Presenting also brings a minimised window back (a maximised one stays so).
    return backend->PresentNative(m_hWnd);
}

// m_hover changes before the leave and hover messages, so their handlers already see the new
// hover; the old control is held so it survives its leave message.
void SHostWnd::UpdateHover(SWindow* hit, CPoint pt) {
    const SWND now = hit ? hit->GetSwnd() : 0;
    if (now != m_hover) {
        SAutoRefPtr<SWindow> old(FromSwnd(m_hover));
        m_hover = now;
        if (old)
            old->SSendMessage(WM_MOUSELEAVE);
        if (hit)
            hit->SSendMessage(WM_MOUSEHOVER, 0, MakePointParam(pt.x, pt.y));
    }
    if (!m_toolTip)
        return;
    // The tip changes with its owner, which may be a part of the hovered window (a list's row).
    SWindow::ToolTipOwner owner;
    if (hit && !hit->IsDestroyed())
        owner = hit->GetToolTipOwnerAt(pt);
    // The tip is keyed by its owner alone, so moving inside the same owner keeps the tip as shown
    // and does not update it.
    if (TIPID{owner.swnd, 0} == m_tipShown)
        return;
    m_tipShown = TIPID{owner.swnd, 0};
    if (owner.swnd)
        m_toolTip->UpdateTip(m_tipShown, owner.rect, owner.text, SWindow::GetScale());
    else
        m_toolTip->ClearTip();
}

bool SHostWnd::DispatchKey(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Accelerators are matched only on key-downs, with the exact modifiers. The first visible,
    // enabled control wins; a hidden or disabled one is skipped, so a later one with the same key
    // can still fire.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        const UINT mods = KeyModifiersOf(lParam);
        SWindow* focus = FromSwnd(m_focus);
        // A control that takes the key itself (an edit's Enter) sees it before the accelerators.
        const bool focusWants = focus && (focus->OnGetDlgCode() & 0x0004 /* DLGC_WANTALLKEYS */);
        if (!focusWants) {
            // Walking a copy keeps the loop valid if FireCommand registers or unregisters
            // accelerators.
            std::vector<Accel> accels = m_accels;
            for (const Accel& a : accels) {
                if (a.key != wParam || a.modifiers != mods)
                    continue;
                SAutoRefPtr<SWindow> w(FromSwnd(a.swnd));
                if (!w || !w->IsVisible(true) || w->IsDisabled(true))
                    continue;
                w->FireCommand();
                return true;
            }
        }
    }
    // Key-ups, characters, input-method text and unmatched key-downs go to the focus. Without a
    // focus the message is unhandled.
    SWindow* focus = FromSwnd(m_focus);
    if (!focus)
        return false;
    BOOL handled = 0;
    focus->SSendMessage(msg, wParam, lParam, &handled);
    return handled != 0;
}

void SHostWnd::OnSetSwndFocus(SWND swnd) {
    if (swnd == m_focus)
        return;
    SAutoRefPtr<SWindow> old(FromSwnd(m_focus));
    // Set before the messages go out, so their handlers see the new focus; WM_KILLFOCUS carries
    // the new control in wParam.
    m_focus = swnd;
    if (old)
        old->SSendMessage(WM_KILLFOCUS, swnd);
    if (SWindow* now = FromSwnd(swnd))
        now->SSendMessage(WM_SETFOCUS);
}

SWND SHostWnd::OnSetSwndCapture(SWND swnd) {
    const SWND old = m_capture;
    m_capture = swnd;
    // The native window holds the capture while any control does; the previous holder is returned.
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeCapture(m_hWnd, swnd != 0);
    return old;
}

bool SHostWnd::OnReleaseSwndCapture() {
    m_capture = 0;
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetNativeCapture(m_hWnd, false);
    return true;
}

void SHostWnd::RegisterAccel(UINT key, UINT modifiers, SWND swnd) {
    // One accelerator per control: registering again replaces the old one.
    UnregisterAccel(swnd);
    m_accels.push_back({key, modifiers, swnd});
}

void SHostWnd::UnregisterAccel(SWND swnd) {
    m_accels.erase(std::remove_if(m_accels.begin(), m_accels.end(), [swnd](const Accel& a) { return a.swnd == swnd; }),
                   m_accels.end());
}

}  // namespace SOUI
