#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// "check": a check box, a mark followed by its text. A click, or Space while
// it has the focus, flips the check state and fires EVT_CMD (the state is
// already the new one when the event arrives). With a "skin" the skin draws
// the mark (8 frames: normal, hover, pushed, disabled, then the same
// checked); without one a rounded box with a tick is drawn.
//
// Attributes (besides SWindow's, whose "check" sets the state): none.
// UI thread only.
class SCheckBox : public SWindow {
    SOUI_CLASS_NAME(SCheckBox, SWindow, L"check")

public:
    SCheckBox();
    CSize GetDesiredSize(int wid, int hei) override;

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void BeforePaint(CRenderTarget* rt) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnClick() override;

    // The mark's square at the left of the window, centred vertically.
    CRect GetMarkRect() const;
    // Draws the mark when there is no skin.
    virtual void DrawMark(CRenderTarget* rt, const CRect& box) const;
    // The size of the mark and the gap before the text, in pixels.
    int MarkSize() const;
    int MarkGap() const;
};

}  // namespace SOUI
