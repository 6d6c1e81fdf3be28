#pragma once

#include <string>

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/SSliderBar.h"

// Small accessors of the settings panels' controls that tolerate a control
// the layout lacks (null) or of another class. UI thread only.
namespace SOUI {

inline int SliderValue(const SWindow* window, int fallback) {
    const auto* slider = dynamic_cast<const SSliderBar*>(window);
    return slider ? slider->GetValue() : fallback;
}

inline void SetSliderValue(SWindow* window, int value) {
    if (auto* slider = dynamic_cast<SSliderBar*>(window))
        slider->SetValue(value);
}

inline void SetText(SWindow* window, const std::wstring& text) {
    if (window)
        window->SetWindowText(text);
}

}  // namespace SOUI
