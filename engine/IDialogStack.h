#pragma once

#include "platform/win/WinTypes.h"

// The windows that are open, as the engine asks about them before it shows a modal box or the
// busy dialog. The window kit implements it; tests use a fake.
// Called on the UI thread only.
class IDialogStack {
public:
    virtual ~IDialogStack() = default;

    // The window that is to own a new modal dialog or tip box: the most recently opened dialog
    // that is visible and not minimised, else the main window when it is visible and not
    // minimised, else the most recently registered window that is, else the desktop. Never null.
    virtual HWND BestOwner() = 0;
    // Whether the window is minimised (a busy dialog is not shown over a minimised owner).
    virtual bool IsMinimised(HWND window) = 0;
};
