#pragma once

#include "platform/kit/controls/SCaption.h"

namespace SOUI {

// "captionex": the kit's caption with a second mode. Drag mode 1 (the
// default) is the kit's caption: dragging moves the host window, a double
// click toggles maximise. Drag mode 0 moves the control itself inside its
// parent: the left button takes the control, each move shifts it by the
// pointer's step, the release lets it go; a double click does nothing. Any
// other mode swallows the gesture. The class test also answers "caption".
// UI thread only.
class SCaptionEx : public SCaption {
    SOUI_CLASS_NAME(SCaptionEx, SCaption, L"captionex")

public:
    void SetDragMode(int mode) { m_dragMode = mode; }
    int GetDragMode() const { return m_dragMode; }
    bool IsDragging() const { return m_dragging; }

protected:
    void OnLButtonDown(CPoint pt) override;
    void OnMouseMove(CPoint pt) override;
    void OnLButtonUp(CPoint pt) override;
    void OnLButtonDblClk(CPoint pt) override;

private:
    int m_dragMode = 1;
    bool m_dragging = false;
    int m_lastX = 0;  // the pointer at the last drag step, host client pixels
    int m_lastY = 0;
};

}  // namespace SOUI
