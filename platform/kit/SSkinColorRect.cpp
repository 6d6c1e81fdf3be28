/*
 * Draws a colour-rectangle skin. DrawState picks the state's colour, fills the rectangle (rounded
 * when either radius is positive) and then strokes the border over the fill. MakeScaledCopy
 * carries the settings to another scale. OnAttribute tries its table before the skin base.
 * ParseKitColor turns a parsed colour into the painting layer's colour.
 */
#include "platform/kit/SSkinColorRect.h"

#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

std::optional<CColor> ParseKitColor(std::wstring_view value) {
    std::optional<SColor> c = ParseColor(value);
    if (!c)
        return std::nullopt;
    return CColor::FromArgb(*c);
}

void SSkinColorRect::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    // Draw has already clamped state to 0..3, so the index is in range. When normal is unset too,
    // nothing is filled.
    CColor fill = m_colors[state].IsNone() ? m_colors[0] : m_colors[state];
    // Rounding applies when either radius is positive; a radius of "0,4" still takes the rounded
    // path.
    const bool round = m_radius.cx > 0 || m_radius.cy > 0;
    if (!fill.IsNone()) {
        if (round)
            rt->FillRoundRect(rect, m_radius, fill.ScaleAlpha(alpha));
        else
            rt->FillSolidRect(rect, fill.ScaleAlpha(alpha));
    }
    if (!m_border.IsNone() && m_borderWidth > 0) {
        CPen pen{m_border.ScaleAlpha(alpha), m_borderWidth, PenStyle::Solid};
        if (round)
            rt->DrawRoundRect(rect, m_radius, pen);
        else
            rt->DrawRectangle(rect, pen);
    }
}

SSkinObjBase* SSkinColorRect::MakeScaledCopy(int scale) const {
    auto* copy = new SSkinColorRect();
    CopyBaseTo(copy, scale);
    for (int i = 0; i < 4; ++i)
        copy->m_colors[i] = m_colors[i];
    copy->m_border = m_border;
    auto s = [&](int v) { return ScaleLength(v, scale); };
    // A positive width never scales to zero, whatever the rounding. A width of 0 stays 0, which
    // means no border.
    copy->m_borderWidth = m_borderWidth > 0 ? std::max(1, s(m_borderWidth)) : 0;
    copy->m_radius = CSize(s(m_radius.cx), s(m_radius.cy));
    return copy;
}

const SAttrTable<SSkinColorRect>& SSkinColorRect::GetAttributeTable() {
    using S = SSkinColorRect;
    using V = const std::wstring&;
    constexpr auto normal = [](S& s, V v, bool) { return ParseColorAttr(v, s.m_colors[0]); };
    constexpr auto hover = [](S& s, V v, bool) { return ParseColorAttr(v, s.m_colors[1]); };
    constexpr auto pushDown = [](S& s, V v, bool) { return ParseColorAttr(v, s.m_colors[2]); };
    constexpr auto disable = [](S& s, V v, bool) { return ParseColorAttr(v, s.m_colors[3]); };
    constexpr auto radius = [](S& s, V v, bool) {
        std::optional<std::vector<int>> n = ParseIntList(v);
        // One or two non-negative integers are accepted. With one value, back() is that value, so
        // "6" gives 6x6 and "6,4" gives cx 6, cy 4. Anything else leaves the radius unchanged.
        if (!n || n->empty() || n->size() > 2 || (*n)[0] < 0 || n->back() < 0)
            return E_FAIL;
        s.m_radius = CSize((*n)[0], n->back());
        return S_OK;
    };
    static const SAttrTable<SSkinColorRect> table{
        {L"normal", normal},
        {L"colornormal", normal},
        {L"hover", hover},
        {L"colorhover", hover},
        {L"pushdown", pushDown},
        {L"colorpushdown", pushDown},
        {L"disable", disable},
        {L"colordisable", disable},
        {L"border", [](S& s, V v, bool) { return ParseColorAttr(v, s.m_border); }},
        {L"borderwidth", [](S& s, V v, bool) { return ParseIntInRange(v, 0, 100, s.m_borderWidth); }},
        {L"radius", radius},
        {L"cornersize", radius},
    };
    return table;
}

HRESULT SSkinColorRect::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // When the table knows the name, its handler's result is returned. Otherwise the base skin
    // tries the attribute.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSkinObjBase::OnAttribute(name, value, loading);
}

}  // namespace SOUI
