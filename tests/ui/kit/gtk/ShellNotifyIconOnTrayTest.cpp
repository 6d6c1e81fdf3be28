// The program's tray control on the GTK back end, seen from a tray on a
// private session bus: the item registers, shows the control's tip, and the
// tray's clicks reach the host, bring the main window to the front and open the menu,
// whose choice reaches the host as its command.
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "platform/kit/controls/SMenu.h"
#include "tests/platform/kit/controls/ControlTestFixture.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/tray/CTrayWatcherStandIn.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CShellNotifyHwnd2.h"
#include "ui/kit/SShellNotifyIcon.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// Runs the kit's own message loop until done() or ten seconds are up. A tray
// click that opens a menu runs the menu's loop inside the message's dispatch,
// which only the kit's loop serves (GLib does not reenter the queue's source).
bool KitLoopUntil(const std::function<bool()>& done) {
    bool timedOut = false;
    const HWND timer = CreateMessageWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_TIMER)
            timedOut = true;
        return 0;
    });
    if (!timer)
        return false;
    SetTimer(timer, 1, 10000);
    RunModalLoop([&] { return done() || timedOut; });
    DestroyWindow(timer);
    return done();
}

class ShellNotifyIconOnTrayTest : public GtkKitTest {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
        // Before GTK or anything else of the process reaches for the session bus.
        m_tray.emplace(KitLoopUntil);
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(m_tray->Connect(&error)) << error;
        RegisterUiKitControls(*m_app);
        AddResource(L"ICON", L"ICON_LOGO", MakeTestPng(32, 32, [](int, int) { return 0xFF123456u; }));
        AddResource(L"SMENUEX", L"tray_menu", R"(<menu><item id="7" text="七"/></menu>)");
        AddResource(L"LAYOUT", L"w_main", R"(<SOUI size="120,80"><root/></SOUI>)");
        AddResource(L"LAYOUT", L"w", R"(<SOUI size="100,60"><root>
            <shellnotifyicon name="tray" tip="托盘里的提示" menu="tray_menu"/></root></SOUI>)");
    }
    void TearDown() override {
        if (m_tray)
            m_tray->Disconnect();
        GtkKitTest::TearDown();
        m_tray.reset();
    }

    std::optional<CTrayWatcherStandIn> m_tray;
};

TEST_F(ShellNotifyIconOnTrayTest, TheTraySeesTheTipAndItsClicksReachTheHostAndOpenTheMenu) {
    ASSERT_TRUE(m_tray->Start());
    SRecordingHost host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 600, 600), nullptr);
    ASSERT_TRUE(KitLoopUntil([&] { return !m_tray->Registered().empty(); }));
    const std::string name = m_tray->Registered().front();
    EXPECT_EQ(name, m_backend->GetTrayBusName(SShellNotifyIcon::kIconId));
    EXPECT_EQ(m_tray->ToolTipTitle(name), "托盘里的提示");

    // A left click: the host's message map is offered the callback, and the hidden main
    // window comes to the front.
    SRecordingHost mainWnd(L"LAYOUT:w_main");
    ASSERT_NE(mainWnd.Create(nullptr, 100, 100), nullptr);
    ASSERT_FALSE(mainWnd.IsWindowVisible());
    CDlgStackMgr::Instance()->SetMainWnd(mainWnd.GetHwnd());
    GVariant* reply = m_tray->CallItem(name, "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    auto clicked = [&](LPARAM mouse) {
        for (const auto& m : host.got)
            if (m.msg == CShellNotifyHwnd2::kCallbackMsg && m.lParam == mouse)
                return true;
        return false;
    };
    EXPECT_TRUE(KitLoopUntil([&] { return clicked(WM_LBUTTONDOWN); }));
    EXPECT_TRUE(KitLoopUntil([&] { return mainWnd.IsWindowVisible(); }));
    CDlgStackMgr::Instance()->SetMainWnd(nullptr);
    mainWnd.DestroyWindow();

    // A right click opens the kit's menu; a timer of a message window (served by the
    // menu's own loop too) sees it and clicks its one item, whose command reaches the host.
    ASSERT_TRUE(ShowAndWait(host));
    bool menuSeen = false;
    const HWND watcher = CreateMessageWindow([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg != WM_TIMER)
            return 0;
        if (const HWND menu = SMenu::GetTrackingWindow()) {
            menuSeen = true;
            KillTimer(hwnd, 1);
            const CPoint item = SHostWnd::FromHwnd(menu)->GetNativeRect().CenterPoint();
            XTestInput::MovePointer(item.x, item.y);
            XTestInput::Button(1, true);
            XTestInput::Button(1, false);
        }
        return 1;
    });
    ASSERT_NE(watcher, nullptr);
    SetTimer(watcher, 1, 20);
    reply = m_tray->CallItem(name, "org.kde.StatusNotifierItem", "ContextMenu", g_variant_new("(ii)", 10, 10));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    EXPECT_TRUE(KitLoopUntil([&] { return menuSeen && !SMenu::GetTrackingWindow(); }));
    DestroyWindow(watcher);
    EXPECT_TRUE(clicked(WM_RBUTTONDOWN));
    // The menu's choice arrives as a posted command.
    ASSERT_TRUE(KitLoopUntil([&] { return host.Find(WM_COMMAND) != nullptr; }));
    const SRecordingHost::Msg* command = host.Find(WM_COMMAND);
    EXPECT_EQ(command->wParam & 0xFFFF, 7u);
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
