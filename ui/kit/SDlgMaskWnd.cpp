/*
 * Paints the mask as its layout draws it, then keeps it only where the owner's back buffer covers.
 */
#include "ui/kit/SDlgMaskWnd.h"

namespace SOUI {

SDlgMaskWnd::SDlgMaskWnd(HWND maskedOwner) : SDlgBaseWnd(L"LAYOUTGLOBAL:dlg_mask"), m_maskedOwner(maskedOwner) {}

void SDlgMaskWnd::AfterPaint(CRenderTarget* rt) {
    SDlgBaseWnd::AfterPaint(rt);
    const SHostWnd* owner = m_maskedOwner ? SHostWnd::FromHwnd(m_maskedOwner) : nullptr;
    const CRenderTarget* picture = owner ? owner->GetBackBuffer() : nullptr;
    if (!picture)
        return;
    const CRect ownerRect = owner->GetNativeRect();
    const CRect rect = GetNativeRect();
    // The buffer is placed by the difference of the origins: an owner at 100,50 and a mask at
    // 90,40 give 10,10.
    rt->KeepWhereCovered(*picture, CPoint(ownerRect.left - rect.left, ownerRect.top - rect.top));
}

}  // namespace SOUI
