/*
 * Publishes one tray icon on the session bus as a StatusNotifierItem. Create opens a private
 * connection, exports the item object, asks for the item's bus name and watches for the tray's
 * watcher. The name and watcher callbacks set m_nameOwned and m_watcherPresent, and TryRegister
 * calls the watcher only when both hold; OnRegistered then sets m_registered. The tray reads
 * properties through OnGetProperty and calls methods that OnMethod turns into posted window
 * messages, while Update announces changes by signals so the tray reads again. The destructor
 * cancels any pending call before it drops the registrations and closes the connection.
 */
#include "platform/kit/gtk/SGtkTrayIcon.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include <gio/gio.h>

#include "platform/kit/SKitDefs.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// Introspection data of the exported object: read-only properties, the four methods the tray may
// call, and the change signals that Update emits.
constexpr const char* kIntrospection = R"xml(<node><interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface></node>)xml";

// The XML is parsed once and the node is kept for the life of the process. A parse failure yields
// null, and Create then reports that the item cannot be exported.
GDBusInterfaceInfo* ItemInterface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node ? g_dbus_node_info_lookup_interface(node, kItemInterface) : nullptr;
}

// The icon as the tray wants it: straight-alpha ARGB, each pixel's bytes in network order.
GVariant* PixmapsOf(const BitmapPtr& icon) {
    // Builds an array of (width, height, bytes) entries; without an icon, or with a zero-sized
    // one, the array is empty.
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    if (icon && icon->GetWidth() > 0 && icon->GetHeight() > 0) {
        const int w = icon->GetWidth(), h = icon->GetHeight();
        std::string bytes;
        bytes.reserve(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = icon->GetPixel(x, y);
                const uint32_t a = p >> 24;
                // Undoes premultiplication as c * 255 / a, capped at 255: with a = 128 and c = 64
                // the result is 127. A fully transparent pixel gets zeros.
                auto straight = [a](uint32_t c) {
                    return static_cast<char>(a ? std::min<uint32_t>(255, c * 255 / a) : 0);
                };
                // Alpha first, then red, green and blue, so each pixel's four bytes read as ARGB
                // in network order.
                bytes.push_back(static_cast<char>(a));
                bytes.push_back(straight((p >> 16) & 0xFF));
                bytes.push_back(straight((p >> 8) & 0xFF));
                bytes.push_back(straight(p & 0xFF));
            }
        }
        GVariant* data = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), sizeof(char));
        g_variant_builder_add(&pixmaps, "(ii@ay)", w, h, data);
    }
    return g_variant_builder_end(&pixmaps);
}

}  // namespace

// Static GDBus callbacks; each receives the icon as its user data.
struct SGtkTrayIcon::Bus {
    static void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                         GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        // The callback window and message are read at each call, so an Update applies to the next
        // click.
        const HWND hwnd = self->m_params.callbackWnd;
        const UINT msg = self->m_params.callbackMsg;
        // wParam carries the icon's id and lParam the mouse message.
        auto post = [&](UINT mouse) { ::PostMessageW(hwnd, msg, self->m_id, static_cast<LPARAM>(mouse)); };
        if (g_strcmp0(method, "Activate") == 0) {
            post(WM_LBUTTONDOWN);
            post(WM_LBUTTONUP);
        } else if (g_strcmp0(method, "ContextMenu") == 0) {
            post(WM_RBUTTONDOWN);
            post(WM_RBUTTONUP);
        } else if (g_strcmp0(method, "SecondaryActivate") == 0) {
            // Scroll, and any method not listed, posts nothing.
            post(WM_MBUTTONUP);
        }
        // Every method call gets an empty reply, whichever branch ran.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                   GError** error, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        // The tip is converted on every read because it feeds both Title and ToolTip.
        const std::string tip = platform::WideToUtf8(self->m_params.tip);
        if (g_strcmp0(name, "Category") == 0)
            return g_variant_new_string("ApplicationStatus");
        if (g_strcmp0(name, "Id") == 0)
            return g_variant_new_string(self->m_busName.c_str());
        if (g_strcmp0(name, "Title") == 0)
            return g_variant_new_string(tip.c_str());
        if (g_strcmp0(name, "Status") == 0)
            return g_variant_new_string("Active");
        // The icon name is empty; the picture itself goes through IconPixmap.
        if (g_strcmp0(name, "IconName") == 0)
            return g_variant_new_string("");
        if (g_strcmp0(name, "IconPixmap") == 0)
            return PixmapsOf(self->m_params.icon);
        if (g_strcmp0(name, "ToolTip") == 0)
            return g_variant_new("(s@a(iiay)ss)", "", PixmapsOf(nullptr), tip.c_str(), "");
        if (g_strcmp0(name, "ItemIsMenu") == 0)
            return g_variant_new_boolean(FALSE);
        if (g_strcmp0(name, "Menu") == 0)
            return g_variant_new_object_path("/NO_DBUSMENU");
        // Any name not listed here is answered with the standard unknown-property error.
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
        return nullptr;
    }

    // Owning the name is one of the two conditions for registering; TryRegister goes ahead only if
    // the watcher is present too.
    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        self->m_nameOwned = true;
        self->TryRegister();
    }

    // Without the name the registration no longer holds, so it is cleared; the next acquisition
    // registers again.
    static void OnNameLost(GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        self->m_nameOwned = false;
        self->m_registered = false;
    }

    // A watcher that appears, including one started after the icon, triggers registration once the
    // name is owned.
    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        self->m_watcherPresent = true;
        self->TryRegister();
    }

    // The registration belonged to the watcher that vanished, so it is cleared; a new watcher
    // brings a fresh call through OnWatcherAppeared.
    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<SGtkTrayIcon*>(data);
        self->m_watcherPresent = false;
        self->m_registered = false;
    }

    static void OnRegistered(GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GlibOwned<GVariant, g_variant_unref> reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
        // The reply and the error are both freed on return, whatever the outcome.
        GlibOwned<GError, g_error_free> failure(error);
        // A cancelled call belongs to an icon that is gone: data must not be touched.
        if (failure)
            return;
        // Any failure, not only a cancellation, leaves m_registered false; only a successful reply
        // sets it.
        static_cast<SGtkTrayIcon*>(data)->m_registered = true;
    }
};

// Every failure path returns null, and the partly built icon's destructor undoes whatever had been
// set up.
std::unique_ptr<SGtkTrayIcon> SGtkTrayIcon::Create(UINT id, const Params& params, std::string* error) {
    GError* err = nullptr;
    // A connection of the icon's own: it leaves the bus with the icon, whatever else of the process uses it.
    GlibPtr<gchar> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err));
    // MESSAGE_BUS_CONNECTION makes the connection register with the bus daemon, which it must do
    // before it can request a name.
    GObjectPtr<GDBusConnection> connection(
        address ? g_dbus_connection_new_for_address_sync(
                      address.get(),
                      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                      nullptr, nullptr, &err)
                : nullptr);
    GlibOwned<GError, g_error_free> connectFailure(err);
    // Covers both a missing bus address and a failed connection; err holds the reason of whichever
    // step failed.
    if (!connection) {
        if (error)
            *error = std::string("no session bus: ") + (err ? err->message : "");
        return nullptr;
    }
    std::unique_ptr<SGtkTrayIcon> icon(new SGtkTrayIcon());
    icon->m_id = id;
    icon->m_params = params;
    icon->m_connection = std::move(connection);
    icon->m_cancellable.reset(g_cancellable_new());
    GDBusConnection* bus = icon->m_connection.get();
    // Unique per process and icon: process 4242 with id 7 gets
    // "org.kde.StatusNotifierItem-4242-7".
    icon->m_busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(id);
    // There is no set-property handler, so every property is read-only.
    static const GDBusInterfaceVTable vtable = {&Bus::OnMethod, &Bus::OnGetProperty, nullptr, {}};
    GDBusInterfaceInfo* info = ItemInterface();
    // The object is exported before the name is requested, so it is already there when the
    // watcher, once told the name, reads its properties.
    icon->m_objectId =
        info ? g_dbus_connection_register_object(bus, kItemPath, info, &vtable, icon.get(), nullptr, &err) : 0;
    GlibOwned<GError, g_error_free> exportFailure(err);
    if (!icon->m_objectId) {
        if (error)
            *error = std::string("the tray item cannot be exported: ") + (err ? err->message : "");
        return nullptr;
    }
    // The name and watcher callbacks arrive later through the thread's GLib loop, and each of them
    // may call TryRegister.
    icon->m_ownerId = g_bus_own_name_on_connection(bus, icon->m_busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                   &Bus::OnNameAcquired, &Bus::OnNameLost, icon.get(), nullptr);
    icon->m_watchId =
        g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, &Bus::OnWatcherAppeared,
                                       &Bus::OnWatcherVanished, icon.get(), nullptr);
    return icon;
}

SGtkTrayIcon::~SGtkTrayIcon() {
    // Cancelling first makes a pending registration call finish with an error, so OnRegistered
    // returns without touching the icon.
    g_cancellable_cancel(m_cancellable.get());
    GDBusConnection* connection = m_connection.get();
    // Each id is zero when its step never happened, as after a failed Create.
    if (m_watchId)
        g_bus_unwatch_name(m_watchId);
    if (m_ownerId)
        g_bus_unown_name(m_ownerId);
    if (m_objectId)
        g_dbus_connection_unregister_object(connection, m_objectId);
    m_cancellable.reset();
    // The connection is closed without waiting for the result.
    g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
}

void SGtkTrayIcon::TryRegister() {
    // Both the owned name and a present watcher are needed, so whichever arrives second triggers
    // the call.
    if (!m_nameOwned || !m_watcherPresent)
        return;
    // NO_AUTO_START keeps the bus from launching a watcher; -1 is the default timeout. The
    // cancellable guards the icon pointer passed as data.
    g_dbus_connection_call(m_connection.get(), kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", m_busName.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, m_cancellable.get(), &Bus::OnRegistered, this);
}

// Old and new values are compared before m_params is replaced. A change of callback window or
// message alone emits nothing, since OnMethod reads them at each call.
void SGtkTrayIcon::Update(const Params& params) {
    const bool newTip = params.tip != m_params.tip;
    const bool newIcon = params.icon != m_params.icon;
    m_params = params;
    auto* connection = m_connection.get();
    if (newTip) {
        // Title and ToolTip both come from the tip, so both signals go out. A null destination
        // broadcasts them; they carry no arguments, and the tray reads the properties again.
        g_dbus_connection_emit_signal(connection, nullptr, kItemPath, kItemInterface, "NewToolTip", nullptr, nullptr);
        g_dbus_connection_emit_signal(connection, nullptr, kItemPath, kItemInterface, "NewTitle", nullptr, nullptr);
    }
    if (newIcon)
        g_dbus_connection_emit_signal(connection, nullptr, kItemPath, kItemInterface, "NewIcon", nullptr, nullptr);
}

}  // namespace SOUI
