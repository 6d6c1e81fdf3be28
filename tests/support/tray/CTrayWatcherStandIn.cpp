/*
 * Runs a private session bus for the test process and plays the tray's watcher on it, on a
 * connection separate from the process's own. The constructor starts the bus and keeps DISPLAY and
 * the old DBUS_SESSION_BUS_ADDRESS so the destructor can put them back. Connect() must come before
 * Start(), CallItem() and WatchSignal(), which all use m_connection. Start() exports
 * RegisterStatusNotifierItem, which appends each caller's service to m_registered. Calls to items
 * wait through the Pump, which runs the main loop until a flag set by a GDBus callback turns true.
 * Disconnect() releases the registration, name, subscriptions, connection and node, in that order.
 */
#include "tests/support/tray/CTrayWatcherStandIn.h"

#include <cstdlib>

namespace {

// Start() registers m_node->interfaces[0], so the watcher interface has to stay the first one in
// this text.
constexpr const char* kWatcherXml = R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
</interface></node>)xml";

}  // namespace

CTrayWatcherStandIn::CTrayWatcherStandIn(Pump pump) : m_pump(std::move(pump)) {
    // Read before g_test_dbus_up so the value can be set again once the bus start has cleared it.
    if (const char* display = std::getenv("DISPLAY"))
        m_display = display;
    // Kept as optional so the destructor can tell "unset" from "set to empty", and unset it in the
    // first case.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        m_oldAddress = address;
    m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(m_bus);
    if (!m_display.empty())
        setenv("DISPLAY", m_display.c_str(), 1);  // the bus start unsets it
}

CTrayWatcherStandIn::~CTrayWatcherStandIn() {
    // The object, name and subscriptions are dropped while the bus still runs; calling
    // Disconnect() again later does nothing.
    Disconnect();
    g_test_dbus_stop(m_bus);
    g_object_unref(m_bus);
    // The next test of the process finds the environment as it was.
    if (!m_display.empty())
        setenv("DISPLAY", m_display.c_str(), 1);
    if (m_oldAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool CTrayWatcherStandIn::Connect(std::string* error) {
    GError* failure = nullptr;
    // The message-bus flag makes the connection say Hello and take a unique name of its own.
    m_connection =
        g_dbus_connection_new_for_address_sync(g_test_dbus_get_bus_address(m_bus),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &failure);
    // A null error only loses the reason; the return value still reports the failure.
    if (!m_connection && error)
        *error = failure ? failure->message : "no connection";
    if (failure)
        g_error_free(failure);
    return m_connection != nullptr;
}

void CTrayWatcherStandIn::Disconnect() {
    // Unregistering and unsubscribing both need the live connection, so they come before it is
    // closed.
    if (m_connection) {
        if (m_object)
            g_dbus_connection_unregister_object(m_connection, m_object);
        for (unsigned id : m_signals)
            g_dbus_connection_signal_unsubscribe(m_connection, id);
    }
    if (m_name)
        g_bus_unown_name(m_name);
    // Zeroed ids and the cleared list make a second Disconnect() a no-op.
    m_object = m_name = 0;
    m_signals.clear();
    if (m_connection) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        m_connection = nullptr;
    }
    if (m_node) {
        g_dbus_node_info_unref(m_node);
        m_node = nullptr;
    }
}

bool CTrayWatcherStandIn::Start() {
    if (!m_connection)
        return false;
    // The node stays alive until Disconnect() because the registration uses its interface info.
    m_node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    // A static table is shared by every instance; the handler finds its instance through the user
    // data `this`. It ignores the method name, since only one method is exported.
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
           GDBusMethodInvocation* invocation, gpointer data) {
            const gchar* service = nullptr;
            g_variant_get(params, "(&s)", &service);
            // "&s" only borrows from params, so the string is copied here; a null service is
            // stored as "".
            static_cast<CTrayWatcherStandIn*>(data)->m_registered.push_back(service ? service : "");
            g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    m_object = g_dbus_connection_register_object(m_connection, "/StatusNotifierWatcher", m_node->interfaces[0], &vtable,
                                                 this, nullptr, nullptr);
    bool owned = false;
    m_name = g_bus_own_name_on_connection(
        m_connection, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer flag) { *static_cast<bool*>(flag) = true; }, nullptr, &owned,
        nullptr);
    // True only when the object got a nonzero id and the pump saw the name acquired within its
    // bound.
    return m_object && m_pump([&] { return owned; });
}

GVariant* CTrayWatcherStandIn::CallItem(const std::string& busName, const char* iface, const char* method,
                                        GVariant* params) {
    // Lives on this stack frame; the loop below keeps the frame alive until the callback has set
    // done.
    struct Result {
        bool done = false;
        GVariant* reply = nullptr;
    } result;
    g_dbus_connection_call(
        m_connection, busName.c_str(), "/StatusNotifierItem", iface, method, params, nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
            auto* r = static_cast<Result*>(data);
            // The error is dropped, so any failure or a 5000 ms time-out shows up as a null reply.
            r->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, nullptr);
            r->done = true;
        },
        &result);
    // The call's own time-out ends it, so the loop ends too.
    while (!m_pump([&] { return result.done; })) {
    }
    // The caller owns the reply and must unref it.
    return result.reply;
}

GVariant* CTrayWatcherStandIn::GetProperty(const std::string& busName, const char* name) {
    GVariant* reply = CallItem(busName, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // Properties.Get answers "(v)"; the unpacked value holds its own reference, so the reply can
    // be freed.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

std::string CTrayWatcherStandIn::ToolTipTitle(const std::string& busName) {
    GVariant* tip = GetProperty(busName, "ToolTip");
    if (!tip)
        return "<none>";
    const gchar* title = nullptr;
    // Under the StatusNotifierItem ToolTip layout (icon name, pixmaps, title, text), child 2 is
    // the title. For example ("i", [], "Tray", "body") gives "Tray". It is borrowed, so it is
    // copied before the unref.
    g_variant_get_child(tip, 2, "&s", &title);
    std::string out = title ? title : "";
    g_variant_unref(tip);
    return out;
}

void CTrayWatcherStandIn::WatchSignal(const char* member, bool* flag) {
    // A null sender matches any item on that path; the id is kept so Disconnect() can unsubscribe.
    // `flag` must outlive the subscription.
    m_signals.push_back(g_dbus_connection_signal_subscribe(
        m_connection, nullptr, "org.kde.StatusNotifierItem", member, "/StatusNotifierItem", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
            *static_cast<bool*>(data) = true;
        },
        flag, nullptr));
}
