#pragma once

#include "platform/kit/controls/SButton.h"

namespace SOUI {

// "imgbtn": a button drawn only by its "skin" (normal, hover, pushed,
// disabled frames) with its text over it; it behaves as SButton (click,
// Space, Enter and "accel" fire EVT_CMD). Without a skin it shows only its
// text. UI thread only.
class SImageButton : public SButton {
    SOUI_CLASS_NAME(SImageButton, SButton, L"imgbtn")

public:
    CSize GetDesiredSize(int wid, int hei) override;

protected:
    void BeforePaint(CRenderTarget* rt) override { SWindow::BeforePaint(rt); }
};

}  // namespace SOUI
