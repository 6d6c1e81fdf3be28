#pragma once

#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

// Small questions and orders about the kit's top-level windows by handle, for
// the dialog bases and the dialog stack. A handle that is no host of the
// calling thread counts as hidden, disabled and empty. UI thread only.
namespace SOUI {

// The stand-in for the whole screen as an owner: never a window, never null.
HWND GetDesktopWindow();

// Visible and not minimised.
bool IsWindowShown(HWND hwnd);
bool IsHostEnabled(HWND hwnd);
void EnableHostWindow(HWND hwnd, bool enable);
// Screen pixels; empty for a handle that is no host.
CRect GetHostRect(HWND hwnd);
// The window that has the keyboard, as the back end tells it; for a back end
// that does not, the last window of the program's bases that got
// WM_SETFOCUS and has not lost it since.
HWND GetActiveHost();
// What the program's window bases saw of the keyboard focus (WM_SETFOCUS, WM_KILLFOCUS).
void NoteHostFocus(HWND hwnd, bool focused);
// Shows the window; with `activate` it is also restored when minimised,
// raised and given the keyboard.
void BringHostToFront(HWND hwnd, bool activate);

}  // namespace SOUI
