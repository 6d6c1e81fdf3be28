#pragma once

#include "platform/win/WinTypes.h"

// The progress dialog of a text run, driven by messages to its window:
// WM_PROGRESS_VALUE (wParam percent) raises its bar; WM_PROGRESS_END ends it with kEnded.
// Its cancel or close button ends it and then sends WM_PROGRESS_CLOSED to the window it was
// made for. Created and owned by the engine; used on the UI thread only (the messages come
// from a worker by cross-thread send, which the modal loop serves).
class IProgressDialog {
public:
    static constexpr int kEnded = 8;

    virtual ~IProgressDialog() = default;

    // The dialog's window; valid from creation until the object goes.
    virtual HWND GetHwnd() const = 0;
    // Runs the dialog modally over the owner until it ends; returns the code it ended with.
    virtual int DoModal(HWND owner) = 0;
};
