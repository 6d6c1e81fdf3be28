/*
 * A progress bar keeps its range ordered and its value clamped inside it, whether these are set
 * through methods or through attributes. Painting derives both the filled part and the percentage
 * from Fraction, which maps the value onto 0 .. 1. The control's own attribute table is searched
 * before SWindow's.
 */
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

// Reversed bounds are swapped, so SetRange(100, 0) gives 0..100. It always repaints, even when
// nothing changed.
void SProgress::SetRange(int min, int max) {
    if (max < min)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    m_value = std::clamp(m_value, m_min, m_max);
    Invalidate();
}

// Either pointer may be null, and that bound is then skipped.
void SProgress::GetRange(int* min, int* max) const {
    if (min)
        *min = m_min;
    if (max)
        *max = m_max;
}

// The value is clamped before being compared. With a range of 0..100 and a value of 100,
// SetValue(150) answers false and does not repaint.
bool SProgress::SetValue(int value) {
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return false;
    m_value = value;
    Invalidate();
    return true;
}

// An empty range answers 0, which avoids a division by zero. With range 20..70 and value 45, it
// gives 25/50 = 0.5.
double SProgress::Fraction() const { return m_max > m_min ? double(m_value - m_min) / double(m_max - m_min) : 0.0; }

SSkinObjBase* SProgress::FindSkin(const std::wstring& name) const { return FindNamedSkin(name, GetScale()).get(); }

// Runs after each attribute, so the result depends on their order. With the default max of 100,
// min="150" swaps the bounds to 100..150, and a later max="200" then gives 100..200.
HRESULT SProgress::SetRangeAttr(HRESULT hr) {
    // Whatever was set, the range stays ordered and the value inside it.
    if (m_max < m_min)
        std::swap(m_min, m_max);
    m_value = std::clamp(m_value, m_min, m_max);
    return hr;
}

const SAttrTable<SProgress>& SProgress::GetAttributeTable() {
    using P = SProgress;
    using V = const std::wstring&;
    // A "value" is clamped to the range known when it is applied, so it is cut if it comes before
    // a larger "max".
    static const SAttrTable<SProgress> table{
        {L"min", [](P& p, V v, bool) { return p.SetRangeAttr(ParseIntAttr(v, p.m_min)); }},
        {L"max", [](P& p, V v, bool) { return p.SetRangeAttr(ParseIntAttr(v, p.m_max)); }},
        {L"value", [](P& p, V v, bool) { return p.SetRangeAttr(ParseIntAttr(v, p.m_value)); }},
        {L"vertical",
         [](P& p, V v, bool) {
             p.m_vertical = ParseBool(v);
             return p.SetRangeAttr(S_OK);
         }},
        {L"showpercent",
         [](P& p, V v, bool) {
             p.m_showPercent = ParseBool(v);
             return p.SetRangeAttr(S_OK);
         }},
        {L"bkgndskin", [](P& p, V v, bool) { return ParseSkinAttr(v, p.m_bkgndSkin); }},
        {L"posskin", [](P& p, V v, bool) { return ParseSkinAttr(v, p.m_posSkin); }},
        {L"colorbar", [](P& p, V v, bool) { return ParseColorAttr(v, p.m_colorBar); }},
    };
    return table;
}

// Attributes the table does not hold fall through to SWindow.
HRESULT SProgress::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

CRect SProgress::GetRailRect() const { return GetClientRect(); }

// A vertical bar fills upward from the bottom, and a horizontal one fills from the left. With a
// width of 200 and a fraction of 1/3, the fill is 67 px wide.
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
    // The radius is half the shorter side, which rounds the rail and the fill into a pill shape.
    const int r = std::min(rail.Width(), rail.Height()) / 2;
    if (SSkinObjBase* skin = FindSkin(m_bkgndSkin))
        skin->Draw(rt, rail, 0);
    else
        rt->FillRoundRect(rail, CSize(r, r), ControlColors::kRail);
    // At the minimum value the fill is empty and is not drawn.
    if (!filled.IsRectEmpty()) {
        if (SSkinObjBase* skin = FindSkin(m_posSkin))
            skin->Draw(rt, filled, 0);
        else
            rt->FillRoundRect(
                filled, CSize(r, r),
                IsDisabled(true) ? ControlColors::kThumb : (m_colorBar.IsNone() ? ControlColors::kAccent : m_colorBar));
    }
    if (m_showPercent) {
        // The percentage is rounded, so 2/3 shows as 67%.
        const std::wstring text = std::to_wstring(int(std::lround(Fraction() * 100))) + L"%";
        DrawControlText(rt, GetFont(), GetTextColor(), text, GetClientRect(),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

}  // namespace SOUI
