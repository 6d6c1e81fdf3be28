#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {

// What a running modal dialog hands to the dialog stack, so that the stack
// can end it from outside and find its window.
class IDlgRecall {
public:
    virtual ~IDlgRecall() = default;
    // Ends the dialog's run with result 100; answers 100.
    virtual int Close() = 0;
    // The dialog's window; null for a dialog without a window of its own.
    virtual HWND GetHwnd() const = 0;
};

}  // namespace SOUI
