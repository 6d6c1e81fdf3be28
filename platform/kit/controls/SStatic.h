#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// "text": a label. It shows its text with the window's font, colours,
// alignment, "multiLines" and "dotted"; it takes no input of its own, so
// clicks go to the window below it. Attributes: those of SWindow.
// UI thread only.
class SStatic : public SWindow {
    SOUI_CLASS_NAME(SStatic, SWindow, L"text")

public:
    SStatic();
};

}  // namespace SOUI
