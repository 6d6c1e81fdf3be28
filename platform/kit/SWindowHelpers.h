#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

namespace SOUI {

class SWindow;

// The general window helpers that work on any back end of the kit: the
// windows are the kit's hosts of the calling thread, reached through the
// thread's back end. Each one that is handed no host of this thread (or runs
// without a back end) does nothing and answers false or an empty value.
// UI thread only, except where a comment says otherwise.

// For a host of this thread: restores it when minimised, shows it, makes it
// the active window with the keyboard, puts it above every window and at once
// back among the others (so it stands first without staying topmost), and
// presents it.
BOOL ActivateWindow(HWND hwnd);

// Whether ShowAndWaitForeground only looks, or waits for the window to become
// the active one.
enum class ForegroundWait { Check, Poll };

// Restores and shows the window, brings it to the front and to the top of the
// stacking order; then answers whether it is the active window (Check) or
// (Poll) serves the thread's loop until it is, *cancel (may be null) turns
// true or `ms` have passed.
BOOL ShowAndWaitForeground(HWND hwnd, ForegroundWait wait, UINT ms, const std::atomic<bool>* cancel);

// Minimises the window, then hides it.
BOOL MinimizeAndHide(HWND hwnd);

// Windows are found among the kit's hosts of this thread: a running instance
// of the program is reached through its single-instance activation request,
// never by searching another process's windows.

// The first host (in order of creation) whose class (the application's host
// class name) and title match; an empty text matches any. Null when none.
HWND FindWindowByName(const std::wstring& className, const std::wstring& title);

// FindWindowByName at once, then again while the thread's messages are
// served, until a host matches or `ms` have passed (or WM_QUIT arrives).
// 0 ms tries exactly once.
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

// A window's title and class name (the application's host class), at most
// 259 characters each; empty for a null handle or no host. The narrow forms
// are UTF-8.
std::wstring GetWindowTitleText(HWND hwnd);
std::wstring GetWindowClassText(HWND hwnd);
std::string GetWindowTitleTextA(HWND hwnd);
std::string GetWindowClassTextA(HWND hwnd);

// A window's text asked for by WM_GETTEXT: a host of this thread answers its
// title; any other window of the message layer answers the message itself
// (wParam: the buffer's size in characters, lParam: a wchar_t buffer; the
// answer is the count copied). Empty when the window is gone or its thread
// takes no messages. Any thread.
std::wstring GetWindowTextByMessage(HWND hwnd);

// Centres the window on `over` (null: on the work area of its monitor), kept
// on that monitor's work area as CenteredPlacement says. False, nothing moved, when it is already there and `force` is off, or when
// it is no host of this thread.
bool CenterWindowOn(HWND hwnd, HWND over, bool force);

// Makes `parent` (null: none) the window's owner, unless it already is.
// True when the owner is `parent` afterwards.
bool SetParentWindow(HWND hwnd, HWND parent);

// Adds (shown) or removes the window's button in the taskbar.
bool SetTaskbarButton(HWND hwnd, bool shown);

// The monitors of the display: their full rectangles and work areas (screen
// pixels), the primary one first.
struct MonitorInfo {
    CRect monitor;
    CRect work;
    bool primary = false;
};
int GetMonitorCount();
std::vector<MonitorInfo> GetMonitorList();

// The scale of the display against 96 pixels per inch, horizontally and
// vertically: read from the thread's back end on the first call with one and
// kept for the rest of the process. 1.0 each until then. Any thread.
void GetDpiScale(double* x, double* y);

// A system-modal message box of the printf-style text ("%ls" for a wide
// text) with the caption and the box type's flags; answers the box's answer.
int ShowErrorBox(const std::wstring& caption, UINT flags, const wchar_t* format, ...);

// Writes the resource TYPE:NAME of the application's providers into a new
// file at path (an existing one is replaced). False when the resource is
// missing or the file cannot be written whole.
bool WriteResourceToFile(const std::wstring& type, const std::wstring& name, const std::string& path);

}  // namespace SOUI
