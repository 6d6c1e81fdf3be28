// SHostWnd's painting: laying out, painting into the back buffer and showing it.
#include "platform/kit/SHostWnd.h"

#include <algorithm>
#include <utility>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SSkinShadow.h"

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
    // Nothing shows through the window: its soft edges and corners are painted over a backdrop,
    // so that they look as they would over a plain desktop instead of over white.
    if (m_translucent)
        if (IKitBackend* backend = GetThreadBackend(); backend && m_hWnd && backend->IsShownOpaque(m_hWnd))
            m_backBuffer->FillSolidRect(dirty, kOpaqueBackdrop);
    RenderTree(m_backBuffer.get(), dirty);
    m_backBuffer->PopClip();
    if (IKitBackend* backend = GetThreadBackend())
        backend->InvalidateNative(m_hWnd, dirty);
}

void SHostWnd::BeforePaint(CRenderTarget* rt) {
    SWindow::BeforePaint(rt);
    if (const auto* shadow = dynamic_cast<const SSkinShadow*>(GetSkin()); shadow && shadow->GetRadius() > 0) {
        const int radius = shadow->GetRadius();
        rt->PushClipRoundRect(shadow->GetBoxRect(GetWindowRect()), CSize(radius, radius));
        m_boxClipped = true;
    }
}

void SHostWnd::AfterPaint(CRenderTarget* rt) {
    if (std::exchange(m_boxClipped, false))
        rt->PopClip();
    SWindow::AfterPaint(rt);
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
