// SHostWnd's painting: laying out, painting into the back buffer and showing it.
#include "platform/kit/SHostWnd.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"

namespace SOUI {

void SHostWnd::Paint() {
    if (m_relayout) {
        m_relayout = false;
        UpdateLayout();
    }
    if (!m_backBuffer || m_dirty.IsRectEmpty())
        return;
    const CRect dirty = m_dirty & CRect(CPoint(0, 0), m_backBuffer->GetSize());
    m_dirty = CRect();
    if (dirty.IsRectEmpty())
        return;
    m_backBuffer->PushClipRect(dirty);
    m_backBuffer->ClearRect(dirty, CColor(0, 0, 0, 0));
    RenderTree(m_backBuffer.get(), dirty);
    m_backBuffer->PopClip();
    if (IKitBackend* backend = GetThreadBackend())
        backend->InvalidateNative(m_hWnd, dirty);
}

void SHostWnd::Redraw() {
    m_dirty = GetWindowRect();
    Paint();
}

BitmapPtr SHostWnd::Snapshot() {
    Paint();
    return m_backBuffer ? m_backBuffer->Snapshot() : BitmapPtr();
}

void SHostWnd::OnRedraw(const CRect& rect) {
    m_dirty = m_dirty | rect;
    if (m_hWnd && m_nativeVisible)
        if (IKitBackend* backend = GetThreadBackend())
            backend->InvalidateNative(m_hWnd, CRect());
}

void SHostWnd::OnRelayoutRequest() { m_relayout = true; }

}  // namespace SOUI
