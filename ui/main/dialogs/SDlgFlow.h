#pragma once

#include "platform/kit/SHostWnd.h"

namespace SOUI {

// The floating ball ("LAYOUT:XML_FLOW"): a small window above the others,
// without a taskbar entry, dragged by its whole face. Near the desktop's
// left edge (within 20 pixels) or right edge (10 pixels) it slides out of
// view 5 pixels per 10 ms tick (timer 3) until a 10-pixel strip remains,
// and slides back to the edge while the pointer is over it; nothing moves
// while the left button is down on it. The right button opens its menu
// ("SMENUEX:XML_MENU_PAGE"): 45 hides the ball, 46 brings the main window
// (the dialog stack's) to the front, 47 asks the main window to close. The
// system close hides the ball.
//
// The desktop's edges come from the monitors' work areas at WM_INITDIALOG.
// The pointer's place and the left button are taken from the ball's own
// mouse messages (the back ends tell no global pointer state): the pointer
// is over the ball between a move and a leave; the button is down from a
// press until a release, a leave or a move without it.
// UI thread only.
class SDlgFlow : public SHostWnd {
public:
    static constexpr UINT_PTR kDockTimerId = 3;
    static constexpr UINT kDockTickMs = 10;
    static constexpr UINT kCmdHide = 45;
    static constexpr UINT kCmdShowMain = 46;
    static constexpr UINT kCmdQuit = 47;
    static constexpr WPARAM kSysClose = 0xF060;
    static constexpr UINT kSysCommand = 0x0112;

    SDlgFlow();
    ~SDlgFlow() override;

    // true: shown, above the others; false: hidden.
    void Show(bool show);
    int GetLeftEdge() const { return m_leftEdge; }
    int GetRightEdge() const { return m_rightEdge; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void PlaceOnDesktop();
    void OnDockTimer();
    void ShowMenu(CPoint clientPt);
    void OnMenuCommand(UINT id);

    int m_leftEdge = 0;   // screen pixels
    int m_rightEdge = 0;  // screen pixels
    bool m_pointerInside = false;
    bool m_leftDown = false;
};

// The process's floating ball: made, initialised and shown on the first
// call; the same window afterwards.
SDlgFlow* GetFlowWnd();
// Destroys the process's floating ball (at the end of the run).
void DestroyFlowWnd();

}  // namespace SOUI
