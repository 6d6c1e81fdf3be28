#include "platform/kit/SSkinColorRect.h"

#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

std::optional<CColor> ParseKitColor(std::wstring_view value) {
    std::optional<SColor> c = ParseColor(value);
    if (!c)
        return std::nullopt;
    return CColor::FromArgb(*c);
}

void SSkinColorRect::DrawState(CRenderTarget* rt, const CRect& rect, int state, uint8_t alpha) const {
    CColor fill = m_colors[state].IsNone() ? m_colors[0] : m_colors[state];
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
    copy->m_borderWidth = m_borderWidth > 0 ? std::max(1, s(m_borderWidth)) : 0;
    copy->m_radius = CSize(s(m_radius.cx), s(m_radius.cy));
    return copy;
}

HRESULT SSkinColorRect::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    static const wchar_t* const kStates[] = {L"normal", L"hover", L"pushdown", L"disable"};
    for (int i = 0; i < 4; ++i) {
        if (name == kStates[i] || name == std::wstring(L"color") + kStates[i]) {
            std::optional<CColor> c = ParseKitColor(value);
            if (!c)
                return E_FAIL;
            m_colors[i] = *c;
            return S_OK;
        }
    }
    if (name == L"border") {
        std::optional<CColor> c = ParseKitColor(value);
        if (!c)
            return E_FAIL;
        m_border = *c;
        return S_OK;
    }
    if (name == L"borderwidth") {
        std::optional<int> v = ParseInt(value);
        if (!v || *v < 0 || *v > 100)
            return E_FAIL;
        m_borderWidth = *v;
        return S_OK;
    }
    if (name == L"radius" || name == L"cornersize") {
        std::optional<std::vector<int>> v = ParseIntList(value);
        if (!v || v->empty() || v->size() > 2 || (*v)[0] < 0 || v->back() < 0)
            return E_FAIL;
        m_radius = CSize((*v)[0], v->back());
        return S_OK;
    }
    return SSkinObjBase::OnAttribute(name, value, loading);
}

}  // namespace SOUI
