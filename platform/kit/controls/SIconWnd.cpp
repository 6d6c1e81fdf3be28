/*
 * Shows one bitmap centred in the client area. The bitmap comes from the "src" attribute or from
 * SetIcon. It is drawn at its own size, or scaled down uniformly when the client area is smaller.
 * GetIconRect computes the drawing rectangle, and OnPaint uses it, so hit tests and painting
 * agree. The wrap-content size grows to fit the bitmap plus padding.
 */
#include "platform/kit/controls/SIconWnd.h"

#include <algorithm>

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

const SAttrTable<SIconWnd>& SIconWnd::GetAttributeTable() {
    static const SAttrTable<SIconWnd> table{
        {L"src", [](SIconWnd& i, const std::wstring& v, bool) { return ParseImageAttr(v, i.m_icon); }},
    };
    return table;
}

HRESULT SIconWnd::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SIconWnd::SetIcon(BitmapPtr icon) {
    m_icon = std::move(icon);
    // The desired size depends on the icon's size, so a new icon asks for a new layout.
    RequestRelayout();
    Invalidate();
}

CSize SIconWnd::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    if (!m_icon)
        return size;
    const CRect pad = GetStylePadding();
    const SLayoutParam& lp = GetLayoutParam();
    // The icon only widens a dimension the layout leaves open (unset or special). A fixed width or
    // height is left alone.
    if (!lp.widthSet || lp.width.IsSpecial())
        size.cx = std::max(size.cx, m_icon->GetWidth() + pad.left + pad.right);
    if (!lp.heightSet || lp.height.IsSpecial())
        size.cy = std::max(size.cy, m_icon->GetHeight() + pad.top + pad.bottom);
    return size;
}

CRect SIconWnd::GetIconRect() const {
    if (!m_icon || m_icon->GetWidth() <= 0 || m_icon->GetHeight() <= 0)
        return {};
    const CRect client = GetClientRect();
    // The cap at 1.0 means the icon only shrinks, never grows. For example, a 32x32 icon in a
    // 20x40 client gives k = min(1, 0.625, 1.25) = 0.625, so it is drawn 20x20 and placed 10
    // pixels down.
    const double k =
        std::min({1.0, double(client.Width()) / m_icon->GetWidth(), double(client.Height()) / m_icon->GetHeight()});
    const int w = int(m_icon->GetWidth() * k + 0.5), h = int(m_icon->GetHeight() * k + 0.5);
    const int x = client.left + (client.Width() - w) / 2, y = client.top + (client.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

void SIconWnd::OnPaint(CRenderTarget* rt) {
    const CRect rc = GetIconRect();
    if (!rc.IsRectEmpty())
        rt->DrawBitmapEx(rc, m_icon.get(), CRect(), kExpandStretch | (kFilterHigh << 16));
}

}  // namespace SOUI
