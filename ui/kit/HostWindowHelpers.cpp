#include "ui/kit/HostWindowHelpers.h"

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHostWnd.h"

namespace SOUI {

HWND GetDesktopWindow() {
    // Handles are numbers and never reused; this one is never handed out.
    static const HWND desktop = reinterpret_cast<HWND>(~uintptr_t(0));
    return desktop;
}

bool IsWindowShown(HWND hwnd) {
    // FIXME: a minimised window counts as shown until the back ends tell it.
    const SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    return host && host->IsWindowVisible();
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

HWND GetActiveHost() {
    const IKitBackend* backend = GetThreadBackend();
    return backend ? backend->GetActiveNative() : nullptr;
}

void BringHostToFront(HWND hwnd, bool activate) {
    if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
        host->ShowWindow(activate ? SW_SHOW : SW_SHOWNOACTIVATE);
}

}  // namespace SOUI
