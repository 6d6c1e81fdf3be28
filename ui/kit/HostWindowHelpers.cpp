/*
 * Answers questions about top-level host windows by handle through SHostWnd::FromHwnd and the
 * thread's back end. Handles that are not hosts count as hidden, disabled or empty. A thread-local
 * record of the last focused handle serves GetActiveHost when the back end reports no active
 * window, and NoteHostFocus keeps that record current.
 */
#include "ui/kit/HostWindowHelpers.h"

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

HWND GetDesktopWindow() {
    // Handles are numbers and never reused; this one is never handed out.
    static const HWND desktop = reinterpret_cast<HWND>(~uintptr_t(0));
    return desktop;
}

bool IsWindowShown(HWND hwnd) {
    const SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    if (!host || !host->IsWindowVisible())
        return false;
    const IKitBackend* backend = GetThreadBackend();
    // Without a back end, visibility alone decides.
    return !backend || !backend->IsNativeMinimized(hwnd);
}

bool IsHostEnabled(HWND hwnd) {
    const SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    return host && host->IsNativeEnabled();
}

void EnableHostWindow(HWND hwnd, bool enable) {
    if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
        host->EnableNativeWindow(enable);
}

CRect GetHostRect(HWND hwnd) {
    const SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    return host ? host->GetNativeRect() : CRect();
}

namespace {

HWND& FocusedHost() {
    thread_local HWND focused = nullptr;
    return focused;
}

}  // namespace

HWND GetActiveHost() {
    const IKitBackend* backend = GetThreadBackend();
    if (HWND active = backend ? backend->GetActiveNative() : nullptr)
        return active;
    // The recorded handle is returned only while it still names a window.
    return ::IsWindow(FocusedHost()) ? FocusedHost() : nullptr;
}

// A focus loss clears the record only when it holds that same handle, so a late kill-focus from
// another window leaves a newer record in place.
void NoteHostFocus(HWND hwnd, bool focused) {
    if (focused)
        FocusedHost() = hwnd;
    else if (FocusedHost() == hwnd)
        FocusedHost() = nullptr;
}

void BringHostToFront(HWND hwnd, bool activate) {
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    if (!host)
        return;
    host->ShowWindow(activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    // Restored when minimised, raised above the others, with the keyboard.
    if (IKitBackend* backend = GetThreadBackend(); backend && activate)
        backend->PresentNative(hwnd);
}

}  // namespace SOUI
