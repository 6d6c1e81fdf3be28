/*
 * Implements the push button. The attribute table handles "radius" and "primary" before SWindow
 * does, GetDesiredSize pads the text, and Space or Enter clicks through OnClick. BeforePaint and
 * OnPaint draw a self-painted face and text colours only when DrawsOwnFace finds no skin and no
 * background colour. Face colours follow the disabled, pushed and hover states, and primary
 * buttons use the accent set.
 */
#include "platform/kit/controls/SButton.h"

#include <algorithm>

#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

SButton::SButton() {
    // Defaults given as attributes: the button takes the focus and centres its text.
    SetAttribute(L"focusable", L"1");
    SetAttribute(L"align", L"center");
}

const SAttrTable<SButton>& SButton::GetAttributeTable() {
    using B = SButton;
    using V = const std::wstring&;
    // Built once on first use and shared by every button. Each entry sets its field and returns
    // S_OK, or E_FAIL for a rejected radius.
    static const SAttrTable<SButton> table{
        {L"radius",
         [](B& b, V v, bool) {
             std::optional<SLayoutSize> r = SLayoutSize::Parse(v);
             if (!r || r->value < 0)
                 return E_FAIL;
             b.m_radius = *r;
             return S_OK;
         }},
        {L"primary",
         [](B& b, V v, bool) {
             b.m_primary = ParseBool(v);
             return S_OK;
         }},
    };
    return table;
}

HRESULT SButton::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply answers whether the table knew the name. Only then is hr the result, and otherwise
    // SWindow handles the attribute.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

CSize SButton::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    const SLayoutParam& lp = GetLayoutParam();
    // Padding applies only to a self-drawn face with text, and only on an axis without a fixed
    // size. It adds a scaled 32 to the width and a scaled 12 to the height.
    if (DrawsOwnFace() && !GetWindowText().empty()) {
        if (!lp.widthSet || lp.width.IsSpecial())
            size.cx += ScaleValue(32, GetScale());
        if (!lp.heightSet || lp.height.IsSpecial())
            size.cy += ScaleValue(12, GetScale());
    }
    return size;
}

BOOL SButton::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Space or Enter without modifiers clicks. The key is consumed even when the button is
    // disabled, so it never reaches SWindow.
    if (msg == WM_KEYDOWN && (wParam == VK_SPACE || wParam == VK_RETURN) && KeyModifiersOf(lParam) == 0) {
        if (!IsDisabled(true))
            OnClick();
        return 1;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

bool SButton::DrawsOwnFace() const { return !GetSkin() && GetBkgndColor().IsNone(); }

void SButton::BeforePaint(CRenderTarget* rt) {
    if (!DrawsOwnFace()) {
        SWindow::BeforePaint(rt);
        return;
    }
    namespace C = ControlColors;
    const DWORD state = GetState();
    const bool disabled = IsDisabled(true);
    CColor face = m_primary ? C::kAccent : C::kFace;
    CColor border = m_primary ? C::kAccent : C::kBorder;
    // Disabled wins over pushed, and pushed over hover.
    if (disabled) {
        face = C::kFaceDisabled;
        border = C::kRail;
    } else if (state & WndState_PushDown) {
        face = m_primary ? C::kAccentPushed : C::kFacePushed;
        border = m_primary ? C::kAccentPushed : C::kBorderHover;
    } else if (state & WndState_Hover) {
        face = m_primary ? C::kAccentHover : C::kFaceHover;
        border = m_primary ? C::kAccentHover : C::kBorderHover;
    }
    const CRect rc = GetWindowRect();
    // The radius is capped at half the shorter side so the corners cannot overlap. An 8-pixel
    // radius on a 20x10 button becomes 5.
    const int radius = std::min(m_radius.ToPixels(GetScale()), std::min(rc.Width(), rc.Height()) / 2);
    rt->FillRoundRect(rc, CSize(radius, radius), face);
    rt->DrawRoundRect(rc, CSize(radius, radius), CPen{border, 1, PenStyle::Solid});
    // A non-primary button shows focus by redrawing its border in the accent colour, which a
    // primary button's border already is.
    if (IsFocused() && !m_primary)
        rt->DrawRoundRect(rc, CSize(radius, radius), CPen{C::kAccent, 1, PenStyle::Solid});
}

void SButton::OnPaint(CRenderTarget* rt) {
    const std::wstring text = GetWindowText();
    if (text.empty())
        return;
    CColor color = GetTextColor();
    // The colour is overridden only on a self-drawn face, so a skinned button keeps GetTextColor.
    if (DrawsOwnFace()) {
        if (IsDisabled(true))
            color = ControlColors::kTextDisabled;
        else if (m_primary)
            color = CColor(255, 255, 255);
    }
    DrawControlText(rt, GetFont(), color, text, GetClientRect(), GetTextAlign());
}

}  // namespace SOUI
