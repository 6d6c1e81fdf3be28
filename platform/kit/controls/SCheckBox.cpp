/*
 * Draws and drives a check box: a square mark at the left edge, centred vertically, with the text
 * starting one gap to its right. Sizing, painting and text placement all measure through
 * GetMarkRect, MarkSize and MarkGap. The mark takes its size from the skin when one is set and
 * from a scaled default otherwise. A click, or Space with no modifier, goes through OnClick, which
 * flips the state and then fires the command.
 */
#include "platform/kit/controls/SCheckBox.h"

#include <algorithm>

#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

SCheckBox::SCheckBox() { SetAttribute(L"focusable", L"1"); }

// The mark's height is the skin's own height, or 16 scaled when there is no skin.
int SCheckBox::MarkSize() const {
    if (SSkinObjBase* skin = GetSkin())
        return skin->GetSkinSize().cy;
    return ScaleValue(16, GetScale());
}

int SCheckBox::MarkGap() const { return ScaleValue(6, GetScale()); }

CRect SCheckBox::GetMarkRect() const {
    const CRect client = GetClientRect();
    int w = MarkSize(), h = MarkSize();
    if (SSkinObjBase* skin = GetSkin())
        w = skin->GetSkinSize().cx;
    const int top = client.top + (client.Height() - h) / 2;
    return CRect(client.left, top, client.left + w, top + h);
}

CSize SCheckBox::GetDesiredSize(int wid, int hei) {
    CSize size = SWindow::GetDesiredSize(wid, hei);
    const SLayoutParam& lp = GetLayoutParam();
    const int mark = GetMarkRect().Width() > 0 ? GetMarkRect().Width() : MarkSize();
    // Text needs the gap as well, and an empty caption adds only the mark. Example: a mark of 16
    // and a gap of 6 widen the content by 22.
    const int extra = mark + (GetWindowText().empty() ? 0 : MarkGap());
    // Room is added only when the layout leaves the size to the content. A fixed width or height
    // stays as set, and an unfixed height is raised to at least the mark's.
    if (!lp.widthSet || lp.width.IsSpecial())
        size.cx += extra;
    if (!lp.heightSet || lp.height.IsSpecial())
        size.cy = std::max(size.cy, MarkSize());
    return size;
}

BOOL SCheckBox::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Space is swallowed even while disabled, so it never reaches the base class; only the state
    // change is skipped.
    if (msg == WM_KEYDOWN && wParam == VK_SPACE && KeyModifiersOf(lParam) == 0) {
        if (!IsDisabled(true))
            OnClick();
        return 1;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SCheckBox::OnClick() {
    // The state is flipped before the command fires, so handlers read the new state.
    SetCheck(!IsChecked());
    FireCommand();
}

void SCheckBox::BeforePaint(CRenderTarget* rt) {
    if (!GetBkgndColor().IsNone())
        rt->FillSolidRect(GetWindowRect(), GetBkgndColor());
    const CRect box = GetMarkRect();
    // The disabled bit is added to the window state so the skin picks its disabled frame.
    if (SSkinObjBase* skin = GetSkin())
        skin->Draw(rt, box, SkinStateIndex(GetState() | (IsDisabled(true) ? WndState_Disable : 0), skin->GetStates()));
    else
        DrawMark(rt, box);
}

void SCheckBox::DrawMark(CRenderTarget* rt, const CRect& box) const {
    namespace C = ControlColors;
    const bool disabled = IsDisabled(true);
    const bool hover = (GetState() & (WndState_Hover | WndState_PushDown)) != 0;
    const int r = ScaleValue(3, GetScale());
    if (IsChecked()) {
        rt->FillRoundRect(box, CSize(r, r), disabled ? C::kThumb : hover ? C::kAccentHover : C::kAccent);
        const int w = box.Width();
        // The tick's pen is never thinner than 2 pixels.
        const int penWidth = std::max(2, ScaleValue(2, GetScale()));
        // The tick's points are fractions of the box width. For a 16-pixel box they land at (4,8),
        // (7,11) and (12,5) from its top-left corner.
        rt->DrawPolyline(
            {CPoint(box.left + w * 4 / 16, box.top + w * 8 / 16), CPoint(box.left + w * 7 / 16, box.top + w * 11 / 16),
             CPoint(box.left + w * 12 / 16, box.top + w * 5 / 16)},
            CPen{CColor(255, 255, 255), penWidth, PenStyle::Solid});
    } else {
        rt->FillRoundRect(box, CSize(r, r), disabled ? C::kFaceDisabled : C::kFace);
        // An unchecked box gets an outline, in the accent colour while hovered or pushed.
        rt->DrawRoundRect(box, CSize(r, r), CPen{hover ? C::kAccent : C::kBorderHover, 1, PenStyle::Solid});
    }
}

void SCheckBox::OnPaint(CRenderTarget* rt) {
    const std::wstring text = GetWindowText();
    // With no text, only the mark drawn in BeforePaint is shown.
    if (text.empty())
        return;
    CRect rc = GetClientRect();
    // The text starts one gap right of the mark, matching the width GetDesiredSize adds.
    rc.left = GetMarkRect().right + MarkGap();
    DrawControlText(rt, GetFont(), IsDisabled(true) ? ControlColors::kTextDisabled : GetTextColor(), text, rc,
                    GetTextAlign());
}

}  // namespace SOUI
