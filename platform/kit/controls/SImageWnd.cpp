/*
 * Draws a skin frame stretched over the whole window and/or a bitmap fitted into the client area,
 * on top of the background colour. The bitmap comes from "src" or SetImage, and "iconIndex"
 * selects the skin frame. FitRect decides where the bitmap goes. GetDesiredSize uses the skin's
 * frame size when there is a skin, and otherwise the bitmap's size.
 */
#include "platform/kit/controls/SImageWnd.h"

#include <algorithm>

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

const SAttrTable<SImageWnd>& SImageWnd::GetAttributeTable() {
    using I = SImageWnd;
    using V = const std::wstring&;
    static const SAttrTable<SImageWnd> table{
        {L"iconindex",
         [](I& i, V v, bool) {
             std::optional<int> n = ParseInt(v);
             // Negative or non-numeric frame indices are rejected and leave the current index
             // unchanged.
             if (!n || *n < 0)
                 return E_FAIL;
             i.m_iconIndex = *n;
             return S_OK;
         }},
        {L"src", [](I& i, V v, bool) { return ParseImageAttr(v, i.m_image); }},
        {L"keepaspect",
         [](I& i, V v, bool) {
             i.m_keepAspect = ParseBool(v);
             return S_OK;
         }},
    };
    return table;
}

HRESULT SImageWnd::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SImageWnd::SetImage(BitmapPtr image) {
    m_image = std::move(image);
    const SLayoutParam& lp = GetLayoutParam();
    // A relayout is only needed when some dimension is left to content. With both sides fixed, a
    // repaint is enough.
    if (!lp.widthSet || !lp.heightSet || lp.width.IsWrapContent() || lp.height.IsWrapContent())
        RequestRelayout();
    Invalidate();
}

void SImageWnd::SetIconIndex(int index) {
    // Negative indices are ignored, and so is the current index, which avoids a needless repaint.
    if (index < 0 || index == m_iconIndex)
        return;
    m_iconIndex = index;
    Invalidate();
}

CSize SImageWnd::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    CSize content;
    // A skin's frame size takes precedence over the bitmap's when both exist. With neither, the
    // content is 0x0 and only the padding counts.
    if (SSkinObjBase* skin = GetSkin())
        content = skin->GetSkinSize();
    else if (m_image)
        content = CSize(m_image->GetWidth(), m_image->GetHeight());
    const CRect pad = GetStylePadding();
    const SLayoutParam& lp = GetLayoutParam();
    if (!lp.widthSet || lp.width.IsSpecial())
        size.cx = std::max(size.cx, content.cx + pad.left + pad.right);
    if (!lp.heightSet || lp.height.IsSpecial())
        size.cy = std::max(size.cy, content.cy + pad.top + pad.bottom);
    return size;
}

CRect SImageWnd::FitRect(CSize image) const {
    const CRect client = GetClientRect();
    if (!m_keepAspect || image.cx <= 0 || image.cy <= 0)
        return client;
    // Unlike the icon window, this can enlarge. For example, a 100x50 image in a 200x200 client
    // gives k = 2, so it is drawn 200x100 and placed 50 pixels down.
    const double k = std::min(double(client.Width()) / image.cx, double(client.Height()) / image.cy);
    const int w = int(image.cx * k + 0.5), h = int(image.cy * k + 0.5);
    const int x = client.left + (client.Width() - w) / 2, y = client.top + (client.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

void SImageWnd::BeforePaint(CRenderTarget* rt) {
    if (!GetBkgndColor().IsNone())
        rt->FillSolidRect(GetWindowRect(), GetBkgndColor());
    if (SSkinObjBase* skin = GetSkin())
        skin->Draw(rt, GetWindowRect(), std::min(m_iconIndex, skin->GetStates() - 1));
    // The bitmap is drawn last, over the background and the skin frame.
    if (m_image)
        rt->DrawBitmapEx(FitRect(CSize(m_image->GetWidth(), m_image->GetHeight())), m_image.get(), CRect(),
                         kExpandStretch | (kFilterHigh << 16));
}

}  // namespace SOUI
