#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

// A tray of the test's own: a private session bus (GTestDBus) for the process
// and a StatusNotifierWatcher on a connection of its own, as the desktop's tray
// would be. It records the items that register and calls them as a tray does.
//
// Made before anything of the process reaches for the session bus (it points
// DBUS_SESSION_BUS_ADDRESS at the private bus); Connect() once the process is
// up, Disconnect() before the process closes its own connection, and the
// destructor stops the bus and puts the environment back.
class CTrayWatcherStandIn {
public:
    // Runs the process's main loop until the condition holds or a bounded time is up.
    using Pump = std::function<bool(const std::function<bool()>&)>;

    explicit CTrayWatcherStandIn(Pump pump);
    ~CTrayWatcherStandIn();
    CTrayWatcherStandIn(const CTrayWatcherStandIn&) = delete;
    CTrayWatcherStandIn& operator=(const CTrayWatcherStandIn&) = delete;

    // The watcher's connection to the private bus; false with the reason on failure.
    bool Connect(std::string* error);
    void Disconnect();
    // Puts the watcher on the bus; true once it owns its name.
    bool Start();

    // The bus names of the items that registered, in order.
    const std::vector<std::string>& Registered() const { return m_registered; }

    // A call to the item from the tray's side, answered while the main loop
    // runs; null on error. Takes `params` (floating).
    GVariant* CallItem(const std::string& busName, const char* iface, const char* method, GVariant* params);
    // An item property, unpacked from its variant; null on error.
    GVariant* GetProperty(const std::string& busName, const char* name);
    // The title of the item's "ToolTip"; "<none>" when it cannot be read.
    std::string ToolTipTitle(const std::string& busName);
    // Sets *flag when an item sends the signal `member`.
    void WatchSignal(const char* member, bool* flag);

private:
    Pump m_pump;
    std::string m_display;
    std::optional<std::string> m_oldAddress;
    GTestDBus* m_bus = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    unsigned m_object = 0, m_name = 0;
    std::vector<unsigned> m_signals;
    std::vector<std::string> m_registered;
};
