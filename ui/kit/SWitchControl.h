#pragma once

#include <string>

#include "platform/kit/controls/SSliderBar.h"

namespace SOUI {

// "switchcontrol": an on/off switch drawn as a rail with a thumb. A press on
// the rail or the thumb and its release (wherever the pointer then is) flip
// the state; the thumb jumps to the other end, or with "changeTime" slides
// there 10 values per tick on control timer 38 (with notification) or 39
// (without); EventWBSelChanging reports the new state once the thumb is at
// its end. A flip while sliding is ignored.
//
// Attributes (besides the slider's "min", "max", "value", "vertical",
// "bkgndSkin", "thumbSkin"...): "bkgndSkinSelect" (the rail while on),
// "left-margin" (thumb shift right while not at max), "right-margin" (thumb
// shift left at max), "top-margin" and "bottom-margin" (taken off the
// thumb), "currentState" (sets the state, with notification), "changeTime"
// (0 or less: the thumb jumps). A range of zero draws the thumb at the start
// while off and at the end while on; a slide stops exactly at min and max.
// UI thread only; the slide's timer dies with the control.
class SWitchControl : public SSliderBar {
    SOUI_CLASS_NAME(SWitchControl, SSliderBar, L"switchcontrol")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SWitchControl>& GetAttributeTable();
    enum Part { PartNone = -1, PartRail = 0, PartFilled = 1, PartThumb = 2, PartWholeRail = 3 };
    static constexpr UINT kTimerNotify = 38;
    static constexpr UINT kTimerSilent = 39;

    SWitchControl();
    ~SWitchControl() override;

    bool IsSwitchOn() const { return m_on; }
    // Flips with `notify` when `on` differs from the state.
    void SetSwitchState(bool on, bool notify);
    void Flip(bool notify);
    bool IsSliding() const { return m_sliding; }
    // The period of the slide's timer, ms: (max - min) x 10 / changeTime, at least 1.
    int GetSlidePeriod() const;

    // Client coordinates of the container, as the hit test uses them.
    CRect GetPartRect(int part) const;
    int HitTestPart(CPoint pt) const;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnDestroy() override;

private:
    void OnSlideTick(UINT id);
    void FireChange();
    void StopSlide();
    CSize RailSkinSize() const;

    std::wstring m_thumbSkinName;
    std::wstring m_selectedSkin;
    int m_leftMargin = 0;  // pixels
    int m_rightMargin = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    bool m_on = false;
    int m_changeTime = 0;  // ms for the whole range; 0 or less: jump
    int m_step = 10;       // factor of the slide timer's period
    bool m_pressed = false;
    bool m_sliding = false;
    UINT m_slideTimer = 0;  // 38 or 39 while sliding
};

}  // namespace SOUI
