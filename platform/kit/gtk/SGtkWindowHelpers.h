#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace SOUI {

class SWindow;

// The general window helpers that need the window kit, on the calling
// thread's GTK back end. Windows are the kit's hosts of this process: a
// running instance of the program is reached through its single-instance
// activation request, never by searching another process's windows.
// UI thread only.

// The first host (in order of creation) whose class (the application's host
// class name) and title match; an empty text matches any. Null when none.
HWND FindWindowByName(const std::wstring& className, const std::wstring& title);

// FindWindowByName at once, then every 100 ms until `ms` have passed; the
// thread's messages are served meanwhile. 0 ms tries exactly once.
HWND WaitForWindow(const std::wstring& className, const std::wstring& title, UINT ms);

// Shows the window (restoring it when minimised), raises it and gives it the
// keyboard. 1 done, 0 when it is no host of this thread.
BOOL ForceForegroundWindow(HWND hwnd);

// WaitForWindow, then ForceForegroundWindow on what it found; 1 when a
// window was found.
BOOL ActivateWindowByName(const std::wstring& className, const std::wstring& title, UINT ms);

// ForceForegroundWindow, then to the top of the stacking order (the only
// place every caller asks for; `insertAfter` is accepted for them).
BOOL BringWindowToFront(HWND hwnd, HWND insertAfter = nullptr);

// Registers the window's tree for file drops: children with children of
// their own first (depth first, in order), each leaf with its host, then the
// window itself. The kit's host window is one native drop target that hands
// each drop to the control under the pointer. Returns the last registration's
// result.
BOOL RegisterDropTargetTree(SWindow* window);

}  // namespace SOUI
