/*
 * Drives the GTK tray icon against a tray watcher that the test runs on a private session bus, and
 * checks over D-Bus what a tray sees of the icon. The fixture builds the watcher before
 * GtkKitTest::SetUp, so that it is in place before GTK reaches for the session bus, then connects
 * it. TearDown undoes this in reverse: disconnect, the base teardown, then destroy the watcher.
 * The first test registers an icon, reads its tip and pixmap, calls Activate and ContextMenu and
 * checks the mouse messages posted to the host, then changes the tip and removes the icon. The
 * second test shows an icon waiting until a tray starts.
 */
#include <optional>

#include <gio/gio.h>

#include "platform/kit/gtk/SGtkTrayIcon.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/support/tray/CTrayWatcherStandIn.h"

namespace SOUI {
namespace {

// The message id given to SetTrayIcon; the tests pick the clicks out of the host's recorded
// messages by this id together with the icon's id in wParam.
constexpr UINT kTrayMsg = 1138;
// A tray of the test's own on a private session bus.
class SGtkTrayIconTest : public GtkKitTest {
protected:
    void SetUp() override {
        // When this assertion fails, SetUp returns before the watcher is built, which is why
        // TearDown checks m_tray before calling Disconnect.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
        // Before GTK or anything else of the process reaches for the session bus.
        m_tray.emplace([](const std::function<bool()>& done) { return PumpUntil(done); });
        GtkKitTest::SetUp();
        // When the base fixture skipped or failed, the watcher stays built but unconnected, and no
        // resources are added.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        // Icons cannot register until StartWatcher runs; before that Registered() stays empty, as
        // the second test checks.
        ASSERT_TRUE(m_tray->Connect(&error)) << error;
        AddResource(L"LAYOUT", L"w", R"(<SOUI size="100,60"><root/></SOUI>)");
    }
    // The watcher leaves the bus before the base fixture tears GTK down, and the object itself
    // goes last.
    void TearDown() override {
        if (m_tray)
            m_tray->Disconnect();
        GtkKitTest::TearDown();
        m_tray.reset();
    }

    bool StartWatcher() { return m_tray->Start(); }
    const std::vector<std::string>& Registered() const { return m_tray->Registered(); }
    // The tests assert that the reply is not null and unref it themselves.
    GVariant* CallItem(const std::string& busName, const char* iface, const char* method, GVariant* params) {
        return m_tray->CallItem(busName, iface, method, params);
    }
    // Gives nullptr once the item has left the bus; the first test relies on this after
    // RemoveTrayIcon.
    GVariant* GetProperty(const std::string& busName, const char* name) { return m_tray->GetProperty(busName, name); }
    std::string ToolTipTitle(const std::string& busName) { return m_tray->ToolTipTitle(busName); }

    // Held in an optional so that it can be built before the base SetUp and destroyed after the
    // base TearDown.
    std::optional<CTrayWatcherStandIn> m_tray;
};

TEST_F(SGtkTrayIconTest, TheIconRegistersWithTheTrayShowsItsTipAndIconAndPostsClicks) {
    ASSERT_TRUE(StartWatcher());
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(), nullptr);
    const uint32_t red = 0xFFFF0000;
    // A 2 x 2 picture in which every pixel is opaque red, given as straight ARGB.
    BitmapPtr icon = CKitBitmap::CreateFromStraightBits(std::vector<uint32_t>(4, red).data(), 2, 2);
    ASSERT_TRUE(m_backend->SetTrayIcon(100, host.GetHwnd(), kTrayMsg, L"托盘提示", icon));
    const std::string name = m_backend->GetTrayBusName(100);
    // Registration arrives asynchronously over the bus, so the test pumps until the watcher has
    // recorded it.
    ASSERT_TRUE(PumpUntil([&] { return !Registered().empty(); }));
    // Exactly one item is registered, and it uses the bus name the backend reports for icon 100.
    EXPECT_EQ(Registered(), std::vector<std::string>{name});
    EXPECT_EQ(ToolTipTitle(name), "托盘提示");

    GVariant* pixmaps = GetProperty(name, "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
    gint w = 0, h = 0;
    GVariant* bytes = nullptr;
    // IconPixmap is an array of (width, height, bytes) entries; a single picture gives a single
    // entry.
    g_variant_get_child(pixmaps, 0, "(ii@ay)", &w, &h, &bytes);
    gsize size = 0;
    const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // 2 x 2 pixels at 4 bytes each gives 16 bytes.
    ASSERT_EQ(size, 16u);
    // 0xFFFF0000 is sent high byte first, so the first pixel reads FF FF 00 00.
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
        // The two ints are the click's screen position.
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
        // The pump waits for at least as many clicks as expected, and the exact comparison that
        // follows also catches any extra ones.
        EXPECT_TRUE(PumpUntil([&] { return clicks().size() >= r.mouse.size(); }));
        EXPECT_EQ(clicks(), r.mouse);
    }

    // A new tip: the tray is told and reads the new text.
    bool told = false;
    // WatchSignal sets told when the item emits NewToolTip.
    m_tray->WatchSignal("NewToolTip", &told);
    EXPECT_EQ(ToolTipTitle(name), "托盘提示");  // a round trip: the bus has the subscription now
    ASSERT_TRUE(m_backend->SetTrayIcon(100, host.GetHwnd(), kTrayMsg, L"新提示", icon));
    EXPECT_TRUE(PumpUntil([&] { return told; }));
    EXPECT_EQ(ToolTipTitle(name), "新提示");

    // Removed: the item leaves the bus.
    EXPECT_TRUE(m_backend->RemoveTrayIcon(100));
    // The id is no longer known, so a second removal fails.
    EXPECT_FALSE(m_backend->RemoveTrayIcon(100));
    EXPECT_EQ(GetProperty(name, "ToolTip"), nullptr);
    host.DestroyWindow();
}

// This icon has no picture (nullptr). It is already on the bus before a tray exists, and it
// registers once the watcher starts.
TEST_F(SGtkTrayIconTest, WithoutATrayTheIconWaitsAndRegistersWhenOneStarts) {
    SHostWnd host(L"LAYOUT:w");
    ASSERT_NE(host.Create(), nullptr);
    ASSERT_TRUE(m_backend->SetTrayIcon(7, host.GetHwnd(), kTrayMsg, L"托盘", nullptr));
    const std::string name = m_backend->GetTrayBusName(7);
    EXPECT_EQ(ToolTipTitle(name), "托盘");  // on the bus, with nobody showing it
    EXPECT_TRUE(Registered().empty());
    ASSERT_TRUE(StartWatcher());
    EXPECT_TRUE(PumpUntil([&] { return Registered() == std::vector<std::string>{name}; }));
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
