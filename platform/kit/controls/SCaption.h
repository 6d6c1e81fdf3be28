#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// "caption": the title bar of an undecorated host. A left-button drag on it
// hands the host window to the window manager's move (through the thread's
// back end); a double click maximises the host, or restores it when it is
// maximised, unless the host is not resizable. Its children (the system
// buttons, a logo) are hit before it and keep their own clicks.
//
// Message handling: ProcessSwndMessage gives the four mouse messages of the
// gesture to virtual handlers, each with the point in the host's client
// pixels (the coordinates of GetWindowRect). A derived control overrides
// them to replace the behaviour (drag itself inside its parent instead), or
// to consume a message by not calling the base:
//   OnLButtonDown(pt)   - remembers the press and takes the mouse capture;
//   OnMouseMove(pt)     - while pressed, once the pointer went past the drag
//                         threshold, begins the window manager's move and
//                         gives the capture back (the window manager owns
//                         the press from then on: no release follows);
//   OnLButtonUp(pt)     - ends a press that did not become a move;
//   OnLButtonDblClk(pt) - ToggleMaximize.
// UI thread only.
class SCaption : public SWindow {
    SOUI_CLASS_NAME(SCaption, SWindow, L"caption")

public:
    SCaption() = default;

    // Maximises the host, or restores it when maximised. False (and nothing
    // happens) when there is no host or back end, or the host is not resizable.
    bool ToggleMaximize();
    bool IsPressed() const { return m_pressed; }

    // Pixels at 100 percent the pointer moves with the button held before the move begins.
    static constexpr int kDragThreshold = 4;

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnLButtonDown(CPoint pt) override;
    void OnLButtonUp(CPoint pt) override;
    virtual void OnMouseMove(CPoint pt);
    virtual void OnLButtonDblClk(CPoint pt);

    // The native window of the host this caption is in, or null.
    HWND GetHostHwnd() const;

private:
    bool m_pressed = false;
    CPoint m_pressPoint;
};

}  // namespace SOUI
