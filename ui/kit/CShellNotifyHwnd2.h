#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {

class SShellNotifyIcon;

// The tray icon's message window: a message-only window that takes the
// tray's callbacks (kCallbackMsg, lParam the mouse message), the icon's
// animation timer and the tray's restart notice. It sits on the dialog
// stack's window list, so clicks are ignored while a modal dialog is open.
// The callback and WM_COMMAND (the tray menu's choice) are offered to the
// host window's message map first.
//
// Made by the icon control; it ends with WM_CLOSE (taken off the dialog
// stack, window destroyed) and then deletes itself. The control detaches
// itself before it goes. UI thread only.
class CShellNotifyHwnd2 {
public:
    static constexpr UINT kCallbackMsg = 1138;
    static constexpr UINT_PTR kAnimationTimerId = 8;
    // A back end that lost its tray and found a new one posts this to the
    // callback window: every icon must be offered again. (Ours keep their
    // items themselves; the notice stays for back ends that cannot.)
    static constexpr UINT kTaskbarCreatedMsg = 0xC0F1;

    // Null when the message window cannot be made.
    static CShellNotifyHwnd2* Create(HWND host, SShellNotifyIcon* icon);
    CShellNotifyHwnd2(const CShellNotifyHwnd2&) = delete;
    CShellNotifyHwnd2& operator=(const CShellNotifyHwnd2&) = delete;

    HWND GetHwnd() const { return m_hwnd; }
    HWND GetHost() const { return m_host; }
    // The control is going: no message reaches it any more.
    void Detach() { m_icon = nullptr; }

    // A mouse message on the icon.
    void OnNotify(LPARAM mouseMsg);

private:
    CShellNotifyHwnd2(HWND host, SShellNotifyIcon* icon);
    ~CShellNotifyHwnd2() = default;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OfferToHost(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    HWND m_host = nullptr;
    SShellNotifyIcon* m_icon = nullptr;
    HWND m_hwnd = nullptr;
};

}  // namespace SOUI
