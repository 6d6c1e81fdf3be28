#pragma once

#include "platform/kit/SKitDefs.h"
#include "platform/kit/render/CRect.h"

// What a window tree needs from the thing that holds it: a host window, or an
// item panel inside a list. Windows reach focus, capture, timers, repaint and
// relayout through it, and their events go on to it when no subscriber
// handled them. UI thread only.
namespace SOUI {

class SWindow;
struct EventArgs;

using SWND = uint32_t;

// Called every 10 ms while registered on a container's timeline.
class ITimelineHandler {
public:
    virtual ~ITimelineHandler() = default;
    virtual void OnNextFrame() = 0;
};

class ISwndContainer {
public:
    virtual ~ISwndContainer() = default;

    // An event no subscriber of the sender handled; answers whether it was handled.
    virtual bool OnFireEvent(EventArgs& evt) = 0;

    virtual SWND GetFocus() const = 0;
    virtual void OnSetSwndFocus(SWND swnd) = 0;
    virtual SWND GetCapture() const = 0;
    virtual SWND OnSetSwndCapture(SWND swnd) = 0;
    virtual bool OnReleaseSwndCapture() = 0;
    virtual SWND GetHover() const = 0;

    // The rectangle (container coordinates) needs painting.
    virtual void OnRedraw(const CRect& rect) = 0;
    // The tree's layout changed: lay it out before the next paint.
    virtual void OnRelayoutRequest() = 0;

    // A timer of a control: UM_CONTROL_TIMER (wParam = id) every `elapse` ms.
    virtual bool SetControlTimer(SWND swnd, UINT id, UINT elapse) = 0;
    virtual void KillControlTimer(SWND swnd, UINT id) = 0;
    virtual bool RegisterTimelineHandler(ITimelineHandler* handler) = 0;
    virtual bool UnregisterTimelineHandler(ITimelineHandler* handler) = 0;

    // The window is leaving the tree: forget it as focus, capture and hover.
    virtual void OnWindowDetached(SWindow* window) = 0;
    // Releases the window's last tree reference after the current message or
    // event has returned (a control removed inside its own handler).
    virtual void DeferRelease(SWindow* window) = 0;

    virtual HWND GetHostHwnd() const = 0;
    virtual int GetScale() const = 0;
    // Keyboard accelerators ("accel" of buttons): the window gets EVT_CMD.
    virtual void RegisterAccel(UINT key, UINT modifiers, SWND swnd) = 0;
    virtual void UnregisterAccel(SWND swnd) = 0;
};

}  // namespace SOUI
