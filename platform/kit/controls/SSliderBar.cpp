/*
 * Adds a draggable thumb on top of SProgress's rail and value range. Geometry is computed on each
 * call: ThumbSize comes from the thumb skin or thumbsize, and GetRailRect insets the rail by half
 * a thumb at each end. GetThumbRect centres the thumb at the value's fraction along the rail, and
 * ValueAt maps a point back to a value. Mouse and key input all go through SetValueByUser, which
 * fires EventSliderPos only when SetValue reports a change. OnPaint draws the progress first and
 * the thumb over it.
 */
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SSliderBar.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {

// Made focusable so it receives WM_KEYDOWN for the arrow, Home and End keys.
SSliderBar::SSliderBar() { SetAttribute(L"focusable", L"1"); }

const SAttrTable<SSliderBar>& SSliderBar::GetAttributeTable() {
    using S = SSliderBar;
    using V = const std::wstring&;
    static const SAttrTable<SSliderBar> table{
        {L"thumbskin", [](S& s, V v, bool) { return ParseSkinAttr(v, s.m_thumbSkin); }},
        {L"thumbsize", [](S& s, V v, bool) { return ParseSizeAttr(v, s.m_thumbSize); }},
        {L"railsize", [](S& s, V v, bool) { return ParseSizeAttr(v, s.m_railSize); }},
    };
    return table;
}

HRESULT SSliderBar::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SProgress::OnAttribute(name, value, loading);
}

CSize SSliderBar::ThumbSize() const {
    // A thumb skin's own size wins over thumbsize; without a skin the thumb is a square of
    // thumbsize pixels.
    if (SSkinObjBase* skin = FindSkin(m_thumbSkin))
        return skin->GetSkinSize();
    const int d = m_thumbSize.ToPixels(GetScale());
    return CSize(d, d);
}

CRect SSliderBar::GetRailRect() const {
    // The rail leaves half a thumb at each end, so the thumb stays inside the window.
    const CRect client = GetClientRect();
    const CSize thumb = ThumbSize();
    // With a background skin the rail fills the whole cross axis; otherwise it is railsize thick
    // and centred. An odd thumb splits with the smaller half at the start: a 15-pixel thumb on a
    // client from 0 to 100 gives a rail from 7 to 92.
    const int thick =
        FindSkin(m_bkgndSkin) ? (m_vertical ? client.Width() : client.Height()) : m_railSize.ToPixels(GetScale());
    if (m_vertical) {
        const int x = client.left + (client.Width() - thick) / 2;
        return CRect(x, client.top + thumb.cy / 2, x + thick, client.bottom - (thumb.cy - thumb.cy / 2));
    }
    const int y = client.top + (client.Height() - thick) / 2;
    return CRect(client.left + thumb.cx / 2, y, client.right - (thumb.cx - thumb.cx / 2), y + thick);
}

CRect SSliderBar::GetThumbRect() const {
    const CRect rail = GetRailRect();
    const CSize thumb = ThumbSize();
    const CRect client = GetClientRect();
    if (m_vertical) {
        // The centre is measured up from the rail bottom, so fraction 0 sits at the bottom: a rail
        // from 10 to 110 at fraction 0.25 puts the centre at 85.
        const int cy = rail.bottom - int(std::lround(rail.Height() * Fraction()));
        const int x = client.left + (client.Width() - thumb.cx) / 2;
        return CRect(x, cy - thumb.cy / 2, x + thumb.cx, cy - thumb.cy / 2 + thumb.cy);
    }
    const int cx = rail.left + int(std::lround(rail.Width() * Fraction()));
    const int y = client.top + (client.Height() - thumb.cy) / 2;
    return CRect(cx - thumb.cx / 2, y, cx - thumb.cx / 2 + thumb.cx, y + thumb.cy);
}

int SSliderBar::ValueAt(CPoint pt) const {
    const CRect rail = GetRailRect();
    double f = 0;
    // The inverse of GetThumbRect. The point's fraction along the rail is clamped to 0..1, so
    // presses past either end give min or max; an empty rail reads as 0. Example: min 0, max 10,
    // horizontal rail 10..110, x = 64 gives 0.54 and rounds to value 5.
    if (m_vertical)
        f = rail.Height() > 0 ? double(rail.bottom - pt.y) / rail.Height() : 0;
    else
        f = rail.Width() > 0 ? double(pt.x - rail.left) / rail.Width() : 0;
    f = std::clamp(f, 0.0, 1.0);
    return m_min + int(std::lround(f * (m_max - m_min)));
}

void SSliderBar::SetValueByUser(int value) {
    // Silent when SetValue reports no change, so moving over the same value fires nothing.
    if (!SetValue(value))
        return;
    EventSliderPos e(this);
    e.pos = m_value;
    FireEvent(e);
}

BOOL SSliderBar::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        // The base handler sees the press first; then the value jumps to the pointer and the drag
        // starts.
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        m_dragging = true;
        SetValueByUser(ValueAt(pt));
        return 1;
    case WM_MOUSEMOVE:
        // Moves without a press are consumed but change nothing.
        if (m_dragging)
            SetValueByUser(ValueAt(pt));
        return 1;
    case WM_LBUTTONUP:
        // The release point is applied once more before the drag ends.
        if (m_dragging)
            SetValueByUser(ValueAt(pt));
        m_dragging = false;
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_KEYDOWN: {
        // A disabled slider leaves keys unhandled.
        if (IsDisabled(true))
            return 0;
        // On a vertical slider, Up raises the value and Down lowers it; on a horizontal one, Up
        // lowers it and Down raises it.
        const int step = m_vertical ? -1 : 1;
        switch (wParam) {
        case VK_LEFT:
            SetValueByUser(m_value - 1);
            return 1;
        case VK_RIGHT:
            SetValueByUser(m_value + 1);
            return 1;
        case VK_UP:
            SetValueByUser(m_value - step);
            return 1;
        case VK_DOWN:
            SetValueByUser(m_value + step);
            return 1;
        case VK_HOME:
            SetValueByUser(m_min);
            return 1;
        case VK_END:
            SetValueByUser(m_max);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return SProgress::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

void SSliderBar::OnPaint(CRenderTarget* rt) {
    SProgress::OnPaint(rt);
    const CRect thumb = GetThumbRect();
    // A thumb skin is drawn in the window state plus the disabled flag, mapped onto the skin's
    // state count. Without a skin the thumb is a filled circle with a ring at least 2 pixels wide.
    if (SSkinObjBase* skin = FindSkin(m_thumbSkin)) {
        skin->Draw(rt, thumb,
                   SkinStateIndex(GetState() | (IsDisabled(true) ? WndState_Disable : 0), skin->GetStates()));
        return;
    }
    namespace C = ControlColors;
    // Dragging counts as active even after the pointer has left the control.
    const bool active = (GetState() & (WndState_Hover | WndState_PushDown)) != 0 || m_dragging;
    rt->FillEllipse(thumb, C::kFace);
    CPen pen{IsDisabled(true) ? C::kThumb
             : active         ? C::kAccentHover
                              : C::kAccent,
             std::max(2, ScaleValue(2, GetScale())), PenStyle::Solid};
    rt->DrawEllipse(thumb, pen);
}

}  // namespace SOUI
