#pragma once

#include <memory>
#include <string>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/win/WinTypes.h"

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;

namespace SOUI {

// One icon in the desktop's tray, offered as a StatusNotifierItem on the
// session bus: the item owns the name "org.kde.StatusNotifierItem-PID-ID",
// exports "/StatusNotifierItem" and registers with the tray's watcher
// ("org.kde.StatusNotifierWatcher") whenever one is on the bus, so a tray
// started later still shows it; without a tray there is no icon and no error.
//
// The tray's clicks arrive as the callback message posted to the window:
// wParam the icon's id, lParam the mouse message (a primary click
// WM_LBUTTONDOWN then WM_LBUTTONUP, the context-menu click WM_RBUTTONDOWN
// then WM_RBUTTONUP, a middle click WM_MBUTTONUP). The tooltip is the tip's
// title; the icon goes as ARGB pixels.
//
// Each icon has a bus connection of its own. UI thread only (the bus calls
// arrive through the thread's GLib loop).
class SGtkTrayIcon {
public:
    struct Params {
        HWND callbackWnd = nullptr;
        UINT callbackMsg = 0;
        std::wstring tip;
        BitmapPtr icon;
    };

    // Null (with the reason) when there is no session bus or the item cannot be exported.
    static std::unique_ptr<SGtkTrayIcon> Create(UINT id, const Params& params, std::string* error = nullptr);
    ~SGtkTrayIcon();
    SGtkTrayIcon(const SGtkTrayIcon&) = delete;
    SGtkTrayIcon& operator=(const SGtkTrayIcon&) = delete;

    // New callback, tip or icon; the tray is told what changed.
    void Update(const Params& params);
    const std::string& GetBusName() const { return m_busName; }
    // Whether a tray's watcher accepted the item.
    bool IsRegistered() const { return m_registered; }

    struct Bus;  // GDBus's entry points, in the .cpp

private:
    SGtkTrayIcon() = default;
    void TryRegister();

    UINT m_id = 0;
    Params m_params;
    std::string m_busName;
    GObjectPtr<GDBusConnection> m_connection;
    GObjectPtr<GCancellable> m_cancellable;  // for the calls under way
    unsigned m_objectId = 0;
    unsigned m_ownerId = 0;
    unsigned m_watchId = 0;
    bool m_nameOwned = false;
    bool m_watcherPresent = false;
    bool m_registered = false;
};

}  // namespace SOUI
