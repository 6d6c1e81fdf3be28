#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace SOUI {

// The system's message box as a GTK message dialog. Brings GTK up when the
// application has not yet done so (SGtkStartup); without a display the box
// is the standard-error line of MessageBoxToStderr. The dialog runs its own
// nested loop, which keeps serving the message queue once the back end
// exists. MB_SYSTEMMODAL keeps it above every other window. UI thread only.
class SGtkMessageBox {
public:
    static int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
    // Makes Show the presenter of MessageBoxW.
    static void Install();
};

}  // namespace SOUI
