/*
 * An on/off switch on top of the slider: m_on holds the state, and the slider value sits at min or
 * max to match. Flip changes the state first. It then either jumps the value or starts a control
 * timer whose id records whether to notify. Each OnSlideTick moves the value 10 toward the end,
 * and the tick that finds it there stops the timer and may fire EVT_WB_SELCHANGING. GetPartRect
 * computes the rail, filled and thumb rectangles used both for painting and the hit test. A left
 * press on any part and its release flip the state.
 */
#include "ui/kit/SWitchControl.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/ControlPaint.h"
#include "platform/kit/controls/SControlColors.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/EventWBSelChanging.h"

namespace SOUI {

// Registering the event lets FireChange fire it.
SWitchControl::SWitchControl() { GetEventSet()->addEvent(EVT_WB_SELCHANGING, kEventWBSelChangingName); }

// The slide timer is stopped when the control is destroyed.
SWitchControl::~SWitchControl() { StopSlide(); }

const SAttrTable<SWitchControl>& SWitchControl::GetAttributeTable() {
    using S = SWitchControl;
    using V = const std::wstring&;
    static const SAttrTable<SWitchControl> table{
        {L"bkgndskinselect", [](S& s, V v, bool) { return ParseSkinAttr(v, s.m_selectedSkin); }},
        {L"left-margin", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_leftMargin, S_FALSE); }},
        {L"right-margin", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_rightMargin, S_FALSE); }},
        {L"top-margin", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_topMargin, S_FALSE); }},
        {L"bottom-margin", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_bottomMargin, S_FALSE); }},
        {L"changetime", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_changeTime, S_FALSE); }},
        {L"thumbskin",
         [](S& s, V v, bool loading) {
             // The slider keeps its own copy; this one paints the thumb.
             const HRESULT hr = s.SSliderBar::OnAttribute(L"thumbskin", v, loading);
             // The base parses the skin first; the name is kept only if the base did not answer
             // E_FAIL.
             if (hr != E_FAIL)
                 s.m_thumbSkinName = v;
             return hr;
         }},
        {L"currentstate",
         [](S& s, V v, bool loading) {
             // While the layout is read the range may still come: the thumb is
             // placed once every attribute is known.
             if (loading)
                 s.m_on = ParseBool(v);
             else
                 s.SetSwitchState(ParseBool(v), true);
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SWitchControl::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SSliderBar::OnAttribute(name, value, loading);
}

void SWitchControl::OnInitFinished(pugi::xml_node node) {
    SSliderBar::OnInitFinished(node);
    // The base has applied the range by now, so min and max are final; this sets the value without
    // an event.
    SetValue(m_on ? m_max : m_min);
}

void SWitchControl::SetSwitchState(bool on, bool notify) {
    if (on != m_on)
        Flip(notify);
}

void SWitchControl::Flip(bool notify) {
    // A flip while sliding changes neither the state nor the timer.
    if (m_sliding)
        return;
    // The state changes before the thumb moves, so IsSwitchOn reports the new state during the
    // slide.
    m_on = !m_on;
    if (m_changeTime > 0) {
        // The timer id carries the notify choice to the final tick.
        m_slideTimer = notify ? kTimerNotify : kTimerSilent;
        m_sliding = true;
        if (SetTimer(m_slideTimer, static_cast<UINT>(GetSlidePeriod())))
            return;
        // No host to run a timer yet: the thumb jumps.
        m_slideTimer = 0;
        m_sliding = false;
    }
    // The jump path fires the event at once, after the value is set.
    SetValue(m_on ? m_max : m_min);
    if (notify)
        FireChange();
    Invalidate();
}

int SWitchControl::GetSlidePeriod() const {
    if (m_changeTime <= 0)
        return 0;
    // A range of zero would give no period at all: one tick ends the slide.
    return std::max(1, (m_max - m_min) * m_step / m_changeTime);
}

void SWitchControl::OnSlideTick(UINT id) {
    // The thumb moves 10 values a tick and stops exactly at the end.
    if (m_on && m_value < m_max) {
        SetValue(std::min(m_value + 10, m_max));
        Invalidate();
        return;
    }
    if (!m_on && m_value > m_min) {
        SetValue(std::max(m_value - 10, m_min));
        Invalidate();
        return;
    }
    // The stopping tick fires the event only for the notifying timer.
    StopSlide();
    if (id == kTimerNotify)
        FireChange();
}

void SWitchControl::StopSlide() {
    // KillTimer is skipped without a container, but the fields are still reset.
    if (m_slideTimer != 0 && GetContainer())
        KillTimer(m_slideTimer);
    m_slideTimer = 0;
    m_sliding = false;
}

void SWitchControl::OnDestroy() {
    // Stopped before the base tears down, so no tick reaches a destroyed control.
    StopSlide();
    SSliderBar::OnDestroy();
}

void SWitchControl::FireChange() {
    EventWBSelChanging e(this);
    e.newState = m_on;
    FireEvent(e);
}

BOOL SWitchControl::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case UM_CONTROL_TIMER:
        // Both ids are consumed even when stale; only the current slide's id moves the thumb.
        if (wParam == kTimerNotify || wParam == kTimerSilent) {
            if (m_sliding && wParam == m_slideTimer)
                OnSlideTick(static_cast<UINT>(wParam));
            return 1;
        }
        return SSliderBar::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_LBUTTONDOWN:
        // The base window gets the press, not the slider, so the slider's own press handling is
        // skipped.
        if (HitTestPart(pt) != PartNone)
            m_pressed = true;
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    case WM_LBUTTONUP:
        // The flip happens on release wherever the pointer is, after the base has handled the
        // message.
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        if (m_pressed) {
            m_pressed = false;
            Flip(true);
        }
        return 1;
    case WM_MOUSEMOVE:
        return 1;  // no dragging: the thumb only flips
    case WM_KEYDOWN:
        // Keys are left unhandled, skipping the slider's keyboard stepping.
        return 0;
    default:
        return SSliderBar::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

CSize SWitchControl::RailSkinSize() const {
    if (SkinPtr rail = FindNamedSkin(m_bkgndSkin, GetScale()))
        return rail->GetSkinSize();
    return ThumbSize();  // drawn without a skin, the rail is as thick as the thumb
}

CRect SWitchControl::GetPartRect(int part) const {
    // Worked out along x; a vertical switch swaps the axes on the way in and
    // out, and has no thumb margins.
    const bool vertical = m_vertical;
    // Swapping x and y transposes the rectangle, so one horizontal computation serves both
    // orientations.
    auto swapAxes = [vertical](const CRect& r) { return vertical ? CRect(r.top, r.left, r.bottom, r.right) : r; };
    auto swapSize = [vertical](const CSize& s) { return vertical ? CSize(s.cy, s.cx) : s; };
    const CRect c = swapAxes(GetClientRect());
    const CSize thumb = swapSize(ThumbSize());
    const CSize rail = swapSize(RailSkinSize());
    const int length = c.Width();
    // A range of zero places the thumb by the state alone.
    const int f = m_max != m_min ? (m_value - m_min) * (length - thumb.cx) / (m_max - m_min)
                  : m_on         ? length - thumb.cx
                                 : 0;
    const int tall = std::max(thumb.cy, rail.cy);
    // The band is centred on the thicker of thumb and rail: height 30 and tall 20 give an inset of
    // 5.
    const int inset = (c.Height() - tall) / 2;
    CRect r(c.left, c.top + inset, c.left + length, c.bottom - inset);
    switch (part) {
    case PartThumb:
        r.left = c.left + f;
        r.right = r.left + thumb.cx;
        if (!vertical) {
            r.top += m_topMargin;
            r.bottom -= m_bottomMargin;
            // The shift is right by left-margin except at max, where it is left by right-margin.
            r.OffsetRect(m_value == m_max ? -m_rightMargin : m_leftMargin, 0);
        }
        return swapAxes(r);
    case PartFilled:
        // The filled part ends at the thumb's centre.
        r.right = c.left + thumb.cx / 2 + f;
        break;
    case PartRail:
    case PartWholeRail:
        break;
    default:
        return CRect();
    }
    // Rail parts are thinned to the rail's thickness, centred in the band.
    r.DeflateRect(0, (tall - rail.cy) / 2);
    return swapAxes(r);
}

int SWitchControl::HitTestPart(CPoint pt) const {
    // The thumb is tested first, so it wins where it overlaps the rail.
    for (int part : {PartThumb, PartFilled, PartRail})
        if (GetPartRect(part).PtInRect(pt))
            return part;
    return PartNone;
}

void SWitchControl::OnPaint(CRenderTarget* rt) {
    const CRect rail = GetPartRect(PartWholeRail);
    const CRect thumb = GetPartRect(PartThumb);
    // The "selected" rail skin is used only while on and when set.
    SkinPtr railSkin = FindNamedSkin(m_on && !m_selectedSkin.empty() ? m_selectedSkin : m_bkgndSkin, GetScale());
    namespace C = ControlColors;
    if (railSkin) {
        railSkin->Draw(rt, rail, 0);
    } else {
        // Radius half the height gives round ends.
        const int r = rail.Height() / 2;
        rt->FillRoundRect(rail, CSize(r, r), m_on ? C::kAccent : C::kRail);
    }
    if (SkinPtr thumbSkin = FindNamedSkin(m_thumbSkinName, GetScale())) {
        thumbSkin->Draw(rt, thumb, 0);
    } else {
        CRect knob = thumb;
        knob.DeflateRect(2, 2);
        rt->FillEllipse(knob, C::kFace);
    }
}

}  // namespace SOUI
