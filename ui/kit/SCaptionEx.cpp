/*
 * Every mouse handler branches on m_dragMode. Mode 1 forwards to SCaption, and mode 0 runs its own
 * drag using m_dragging and the last pointer position. Mode 0 relies on a button-down arriving
 * before any moves or the release, since those do nothing while m_dragging is false.
 */
#include "ui/kit/SCaptionEx.h"

#include "foundation/StrFormat.h"

namespace SOUI {

void SCaptionEx::OnLButtonDown(CPoint pt) {
    if (m_dragMode == 1) {
        SCaption::OnLButtonDown(pt);
        return;
    }
    if (m_dragMode != 0)
        return;
    m_lastX = pt.x;
    m_lastY = pt.y;
    m_dragging = true;
    // Capture keeps the moves coming while the pointer is outside the control.
    SetCapture();
}

void SCaptionEx::OnMouseMove(CPoint pt) {
    if (m_dragMode == 1) {
        SCaption::OnMouseMove(pt);
        return;
    }
    if (m_dragMode != 0 || !m_dragging)
        return;
    // The step is measured from the previous event. The last point is stored before the zero-step
    // return.
    const int dx = pt.x - m_lastX, dy = pt.y - m_lastY;
    m_lastX = pt.x;
    m_lastY = pt.y;
    if (dx == 0 && dy == 0)
        return;
    // The new place goes into the layout, so that the next layout pass keeps it.
    const CRect rect = GetWindowRect();
    const CRect origin = GetParent() ? GetParent()->GetClientRect() : CRect();
    // The position is relative to the parent's client origin. For example, rect.left 120,
    // origin.left 100 and dx 5 give "25px".
    SetAttribute(L"pos", StrFormat(L"%dpx,%dpx", rect.left + dx - origin.left, rect.top + dy - origin.top));
    SetAttribute(L"size", StrFormat(L"%dpx,%dpx", rect.Width(), rect.Height()));
}

void SCaptionEx::OnLButtonUp(CPoint pt) {
    if (m_dragMode == 1) {
        SCaption::OnLButtonUp(pt);
        return;
    }
    if (m_dragMode != 0 || !m_dragging)
        return;
    m_dragging = false;
    ReleaseCapture();
}

void SCaptionEx::OnLButtonDblClk(CPoint pt) {
    if (m_dragMode == 1)
        SCaption::OnLButtonDblClk(pt);
}

}  // namespace SOUI
