#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/SApplication.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

void SProgress::SetRange(int min, int max) {
    if (max < min)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    m_value = std::clamp(m_value, m_min, m_max);
    Invalidate();
}

void SProgress::GetRange(int* min, int* max) const {
    if (min)
        *min = m_min;
    if (max)
        *max = m_max;
}

bool SProgress::SetValue(int value) {
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return false;
    m_value = value;
    Invalidate();
    return true;
}

double SProgress::Fraction() const { return m_max > m_min ? double(m_value - m_min) / double(m_max - m_min) : 0.0; }

SSkinObjBase* SProgress::FindSkin(const std::wstring& name) const { return FindNamedSkin(name, GetScale()).get(); }

HRESULT SProgress::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    auto intAttr = [&](int& target) {
        std::optional<int> v = ParseInt(value);
        if (!v)
            return E_FAIL;
        target = *v;
        return S_OK;
    };
    HRESULT hr = S_FALSE;
    if (name == L"min")
        hr = intAttr(m_min);
    else if (name == L"max")
        hr = intAttr(m_max);
    else if (name == L"value")
        hr = intAttr(m_value);
    else if (name == L"vertical")
        m_vertical = ParseBool(value), hr = S_OK;
    else if (name == L"showpercent")
        m_showPercent = ParseBool(value), hr = S_OK;
    else if (name == L"bkgndskin")
        return ParseSkinAttr(value, m_bkgndSkin);
    else if (name == L"posskin")
        return ParseSkinAttr(value, m_posSkin);
    else if (name == L"colorbar") {
        std::optional<CColor> c = ParseKitColor(value);
        if (!c)
            return E_FAIL;
        m_colorBar = *c;
        return S_OK;
    } else {
        return SWindow::OnAttribute(name, value, loading);
    }
    if (m_max < m_min)
        std::swap(m_min, m_max);
    m_value = std::clamp(m_value, m_min, m_max);
    return hr;
}

CRect SProgress::GetRailRect() const { return GetClientRect(); }

CRect SProgress::GetFilledRect(const CRect& rail) const {
    CRect filled = rail;
    if (m_vertical)
        filled.top = rail.bottom - int(std::lround(rail.Height() * Fraction()));
    else
        filled.right = rail.left + int(std::lround(rail.Width() * Fraction()));
    return filled;
}

void SProgress::OnPaint(CRenderTarget* rt) {
    const CRect rail = GetRailRect();
    const CRect filled = GetFilledRect(rail);
    const int r = std::min(rail.Width(), rail.Height()) / 2;
    if (SSkinObjBase* skin = FindSkin(m_bkgndSkin))
        skin->Draw(rt, rail, 0);
    else
        rt->FillRoundRect(rail, CSize(r, r), ControlColors::kRail);
    if (!filled.IsRectEmpty()) {
        if (SSkinObjBase* skin = FindSkin(m_posSkin))
            skin->Draw(rt, filled, 0);
        else
            rt->FillRoundRect(
                filled, CSize(r, r),
                IsDisabled(true) ? ControlColors::kThumb : (m_colorBar.IsNone() ? ControlColors::kAccent : m_colorBar));
    }
    if (m_showPercent) {
        const std::wstring text = std::to_wstring(int(std::lround(Fraction() * 100))) + L"%";
        DrawControlText(rt, GetFont(), GetTextColor(), text, GetClientRect(),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

}  // namespace SOUI
