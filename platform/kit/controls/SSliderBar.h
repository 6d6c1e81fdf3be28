#pragma once

#include <string>

#include "platform/kit/controls/SProgress.h"

namespace SOUI {

// "sliderbar": a value picked along a rail with a thumb. Pressing the left
// button anywhere on it moves the thumb there and drags it until release;
// Left/Down and Right/Up step the value by one, Home and End go to the ends.
// Every change made by the user fires EventSliderPos (EVT_SLIDER_POS) with
// the new value; SetValue from code fires nothing.
//
// Attributes (besides SProgress's): "thumbSkin" (states normal, hover,
// pushed, disabled), "thumbSize" (the drawn thumb's diameter, default 14),
// "railSize" (the drawn rail's thickness, default 4). UI thread only.
class SSliderBar : public SProgress {
    SOUI_CLASS_NAME(SSliderBar, SProgress, L"sliderbar")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SSliderBar>& GetAttributeTable();
    SSliderBar();
    CRect GetThumbRect() const;
    bool IsDragging() const { return m_dragging; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;
    CRect GetRailRect() const override;

    // The value under a point of the rail.
    int ValueAt(CPoint pt) const;
    // Sets the value as the user did: the event fires when it changed.
    void SetValueByUser(int value);
    CSize ThumbSize() const;

private:
    std::wstring m_thumbSkin;
    SLayoutSize m_thumbSize = SLayoutSize::Dp(14);
    SLayoutSize m_railSize = SLayoutSize::Dp(4);
    bool m_dragging = false;
};

}  // namespace SOUI
