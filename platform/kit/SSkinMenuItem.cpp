/*
 * Draws a menu-row skin. DrawState fills the row with the colour for its state, rounded when
 * radius is positive. DrawSeparator paints a horizontal bar centred in its rectangle.
 * MakeScaledCopy and the attribute table handle scale and settings.
 */
#include "platform/kit/SSkinMenuItem.h"

#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void SSkinMenuItem::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    CColor fill = m_normal;
    // The pushed state shares the hover colour.
    if (state == 1 || state == 2)
        fill = m_hover;
    // Disabled uses its own colour only when one is set; otherwise it keeps the normal colour.
    if (state == 3 && !m_disable.IsNone())
        fill = m_disable;
    // Normal is unset by default, so a normal row draws nothing unless colorNormal is given.
    if (fill.IsNone())
        return;
    if (m_radius > 0)
        rt->FillRoundRect(rect, CSize(m_radius, m_radius), fill.ScaleAlpha(alpha));
    else
        rt->FillSolidRect(rect, fill.ScaleAlpha(alpha));
}

void SSkinMenuItem::DrawSeparator(CRenderTarget* rt, const CRect& rect, uint8_t alpha) const {
    if (!rt || m_sep.IsNone())
        return;
    // The bar is centred vertically: with top 10, height 9 and sepHeight 1, y is 10 + 4 = 14.
    const int y = rect.top + (rect.Height() - m_sepHeight) / 2;
    rt->FillSolidRect(CRect(rect.left, y, rect.right, y + m_sepHeight), m_sep.ScaleAlpha(alpha));
}

SSkinObjBase* SSkinMenuItem::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinMenuItem();
    CopyBaseTo(copy, scale);
    auto s = [&](int v) { return ScaleLength(v, scale); };
    copy->m_normal = m_normal;
    copy->m_hover = m_hover;
    copy->m_disable = m_disable;
    copy->m_sep = m_sep;
    // A copy's separator is never thinner than one pixel, whatever the rounding.
    copy->m_sepHeight = std::max(1, s(m_sepHeight));
    // The corner radius scales with the skin, so rounded rows keep their look at another scale.
    copy->m_radius = s(m_radius);
    return copy;
}

const SAttrTable<SSkinMenuItem>& SSkinMenuItem::GetAttributeTable() {
    using S = SSkinMenuItem;
    using V = const std::wstring&;
    static const SAttrTable<SSkinMenuItem> table{
        {L"colornormal", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_normal); }},
        {L"colorhover", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_hover); }},
        {L"colordisable", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_disable); }},
        {L"colorsep", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_sep); }},
        {L"sepheight", [](S& s, V v, bool) { return ParseIntInRange(v, 0, 100, s.m_sepHeight); }},
        {L"radius", [](S& s, V v, bool) { return ParseIntInRange(v, 0, 100, s.m_radius); }},
    };
    return table;
}

HRESULT SSkinMenuItem::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinObjBase::OnAttribute(name, value, loading);
}

}  // namespace SOUI
