#include <optional>

#include <gio/gio.h>

#include "platform/kit/gtk/SGtkTrayIcon.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"

namespace SOUI {
namespace {

constexpr UINT kTrayMsg = 1138;
constexpr const char* kWatcherXml = R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
</interface></node>)xml";

// A tray of the test's own: a private session bus (GTestDBus) with a
// StatusNotifierWatcher on a connection of its own, as another program would be.
class SGtkTrayIconTest : public GtkKitTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (the suite runs under xvfb-run)";
        // Before GTK or anything else of the process reaches for the session bus.
        m_display = std::getenv("DISPLAY");
        if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_oldAddress = address;
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        setenv("DISPLAY", m_display.c_str(), 1);  // the bus start unsets it
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GError* error = nullptr;
        m_watcher =
            g_dbus_connection_new_for_address_sync(g_test_dbus_get_bus_address(m_bus),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, &error);
        ASSERT_NE(m_watcher, nullptr) << (error ? error->message : "");
        AddResource(L"LAYOUT", L"w", R"(<SOUI size="100,60"><root/></SOUI>)");
    }
    void TearDown() override {
        if (m_watcherObject)
            g_dbus_connection_unregister_object(m_watcher, m_watcherObject);
        if (m_watcherName)
            g_bus_unown_name(m_watcherName);
        if (m_signal)
            g_dbus_connection_signal_unsubscribe(m_watcher, m_signal);
        if (m_watcher) {
            g_dbus_connection_close_sync(m_watcher, nullptr, nullptr);
            g_object_unref(m_watcher);
        }
        if (m_node)
            g_dbus_node_info_unref(m_node);
        GtkKitTest::TearDown();
        if (m_bus) {
            g_test_dbus_stop(m_bus);
            g_object_unref(m_bus);
        }
        // The next test of the process finds the environment as it was.
        if (!m_display.empty())
            setenv("DISPLAY", m_display.c_str(), 1);
        if (m_oldAddress)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Puts the watcher on the bus; true once it owns its name.
    bool StartWatcher() {
        m_node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* params,
               GDBusMethodInvocation* invocation, gpointer data) {
                const gchar* service = nullptr;
                g_variant_get(params, "(&s)", &service);
                static_cast<SGtkTrayIconTest*>(data)->m_registered.push_back(service ? service : "");
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr,
            nullptr,
            {}};
        m_watcherObject = g_dbus_connection_register_object(m_watcher, "/StatusNotifierWatcher", m_node->interfaces[0],
                                                            &vtable, this, nullptr, nullptr);
        bool owned = false;
        m_watcherName = g_bus_own_name_on_connection(
            m_watcher, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer flag) { *static_cast<bool*>(flag) = true; }, nullptr, &owned,
            nullptr);
        return m_watcherObject && PumpUntil([&] { return owned; });
    }

    // A call to the item from the watcher's side, answered while the UI loop runs; null on error.
    GVariant* CallItem(const std::string& busName, const char* iface, const char* method, GVariant* params) {
        struct Result {
            bool done = false;
            GVariant* reply = nullptr;
        } result;
        g_dbus_connection_call(
            m_watcher, busName.c_str(), "/StatusNotifierItem", iface, method, params, nullptr, G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr,
            [](GObject* source, GAsyncResult* res, gpointer data) {
                auto* r = static_cast<Result*>(data);
                r->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, nullptr);
                r->done = true;
            },
            &result);
        EXPECT_TRUE(PumpUntil([&] { return result.done; }));
        return result.reply;
    }
    // An item property, unpacked from its variant; null on error.
    GVariant* GetProperty(const std::string& busName, const char* name) {
        GVariant* reply = CallItem(busName, "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
        if (!reply)
            return nullptr;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        return value;
    }
    std::string ToolTipTitle(const std::string& busName) {
        GVariant* tip = GetProperty(busName, "ToolTip");
        if (!tip)
            return "<none>";
        const gchar* title = nullptr;
        g_variant_get_child(tip, 2, "&s", &title);
        std::string out = title ? title : "";
        g_variant_unref(tip);
        return out;
    }

    std::string m_display;
    std::optional<std::string> m_oldAddress;
    GTestDBus* m_bus = nullptr;
    GDBusConnection* m_watcher = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    unsigned m_watcherObject = 0, m_watcherName = 0, m_signal = 0;
    std::vector<std::string> m_registered;
};

TEST_F(SGtkTrayIconTest, TheIconRegistersWithTheTrayShowsItsTipAndIconAndPostsClicks) {
    ASSERT_TRUE(StartWatcher());
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(), nullptr);
    const uint32_t red = 0xFFFF0000;
    BitmapPtr icon = CKitBitmap::CreateFromStraightBits(std::vector<uint32_t>(4, red).data(), 2, 2);
    ASSERT_TRUE(m_backend->SetTrayIcon(100, host.GetHwnd(), kTrayMsg, L"托盘提示", icon));
    const std::string name = m_backend->GetTrayBusName(100);
    ASSERT_TRUE(PumpUntil([&] { return !m_registered.empty(); }));
    EXPECT_EQ(m_registered, std::vector<std::string>{name});
    EXPECT_EQ(ToolTipTitle(name), "托盘提示");

    GVariant* pixmaps = GetProperty(name, "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
    gint w = 0, h = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(pixmaps, 0, "(ii@ay)", &w, &h, &bytes);
    gsize size = 0;
    const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0}));  // A, R, G, B
    g_variant_unref(bytes);
    g_variant_unref(pixmaps);

    struct Row {
        const char* method;
        std::vector<LPARAM> mouse;
    } rows[] = {{"Activate", {WM_LBUTTONDOWN, WM_LBUTTONUP}}, {"ContextMenu", {WM_RBUTTONDOWN, WM_RBUTTONUP}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.method);
        host.got.clear();
        GVariant* reply = CallItem(name, "org.kde.StatusNotifierItem", r.method, g_variant_new("(ii)", 10, 10));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
        auto clicks = [&] {
            std::vector<LPARAM> out;
            for (const auto& m : host.got)
                if (m.msg == kTrayMsg && m.wParam == 100)
                    out.push_back(m.lParam);
            return out;
        };
        EXPECT_TRUE(PumpUntil([&] { return clicks().size() >= r.mouse.size(); }));
        EXPECT_EQ(clicks(), r.mouse);
    }

    // A new tip: the tray is told and reads the new text.
    bool told = false;
    m_signal = g_dbus_connection_signal_subscribe(
        m_watcher, nullptr, "org.kde.StatusNotifierItem", "NewToolTip", "/StatusNotifierItem", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer flag) {
            *static_cast<bool*>(flag) = true;
        },
        &told, nullptr);
    EXPECT_EQ(ToolTipTitle(name), "托盘提示");  // a round trip: the bus has the subscription now
    ASSERT_TRUE(m_backend->SetTrayIcon(100, host.GetHwnd(), kTrayMsg, L"新提示", icon));
    EXPECT_TRUE(PumpUntil([&] { return told; }));
    EXPECT_EQ(ToolTipTitle(name), "新提示");

    // Removed: the item leaves the bus.
    EXPECT_TRUE(m_backend->RemoveTrayIcon(100));
    EXPECT_FALSE(m_backend->RemoveTrayIcon(100));
    EXPECT_EQ(GetProperty(name, "ToolTip"), nullptr);
    host.DestroyWindow();
}

TEST_F(SGtkTrayIconTest, WithoutATrayTheIconWaitsAndRegistersWhenOneStarts) {
    SHostWnd host(L"LAYOUT:w");
    ASSERT_NE(host.Create(), nullptr);
    ASSERT_TRUE(m_backend->SetTrayIcon(7, host.GetHwnd(), kTrayMsg, L"托盘", nullptr));
    const std::string name = m_backend->GetTrayBusName(7);
    EXPECT_EQ(ToolTipTitle(name), "托盘");  // on the bus, with nobody showing it
    EXPECT_TRUE(m_registered.empty());
    ASSERT_TRUE(StartWatcher());
    EXPECT_TRUE(PumpUntil([&] { return m_registered == std::vector<std::string>{name}; }));
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
