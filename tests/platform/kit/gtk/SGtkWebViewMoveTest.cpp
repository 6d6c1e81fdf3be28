/*
 * Checks a web view's caption band, set with SetCaptionHeight. Dragging in the band lets the
 * window manager move the host, while a plain click there still reaches the page. The test serves
 * a page that reports each click's clientY through a bound function. It shows the host, waits for
 * the load and for the host's rectangle to match the X window, then drives the pointer with XTest
 * in screen coordinates taken from that rectangle.
 */
#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkWebView.h"
#include "tests/platform/kit/gtk/GtkWindowManagerFixture.h"
#include "tests/platform/kit/gtk/TestWindowManager.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/CPageServerStandIn.h"

namespace SOUI {
namespace {

using namespace std::chrono_literals;

// Records only that a load finished; the test waits on this before it clicks.
class LoadWatch : public IWebViewEvents {
public:
    bool finished = false;
    void OnWebLoadBegin() override {}
    void OnWebUrlChanged() override {}
    void OnWebLoadFinished() override { finished = true; }
    void OnWebLoadFailed() override {}
    void OnWebNewWindow() override {}
    void OnWebPainted() override {}
};

// A web view's caption band with a window manager on the test's display.
class SGtkWebViewMoveTest : public GtkWindowManagerTest {};

TEST_F(SGtkWebViewMoveTest, DraggingTheCaptionBandMovesTheHostAndAClickThereIsThePages) {
    std::string error;
    std::unique_ptr<CStandInServer> server = CStandInServer::Start(StandInScheme::Http, &error);
    ASSERT_TRUE(server) << error;
    CPageServerStandIn pages(*server);
    // A 300 x 200 page whose script passes each click's clientY to the bound clicked function.
    pages.SetPage("/band", {300, 200, "document.addEventListener('click',function(e){clicked(e.clientY);});"});
    AddResource(L"LAYOUT", L"web", R"(<SOUI size="340,240"><root colorBkgnd="#D0D4DA"/></SOUI>)");
    SHostWnd host(L"LAYOUT:web");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    LoadWatch watch;
    std::unique_ptr<IWebView> view = m_backend->CreateWebView(host.GetHwnd(), &watch);
    ASSERT_TRUE(view);
    // The view starts 20 pixels into the host, and its caption band covers its top 40 pixels.
    view->SetRect(CRect(20, 20, 320, 220));
    view->SetVisible(true);
    view->SetCaptionHeight(40);
    std::vector<std::wstring> clicks;
    ASSERT_TRUE(
        view->BindFunction(L"clicked", [&](const std::vector<std::wstring>& args) { clicks.push_back(args[0]); }));
    view->LoadUrl(pages.WideUrl("/band"));
    ASSERT_TRUE(ShowAndWait(host));
    ASSERT_TRUE(PumpUntil([&] { return watch.finished; }, 30s));
    auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
    auto xRect = [&] {
        GdkWindow* w = gtk_widget_get_window(widget);
        int x = 0, y = 0;
        gdk_window_get_origin(w, &x, &y);
        return CRect(x, y, x + gdk_window_get_width(w), y + gdk_window_get_height(w));
    };
    // Screen positions are worked out from GetNativeRect, so it has to agree with where X shows
    // the window before the pointer moves.
    ASSERT_TRUE(PumpUntil([&] { return host.GetNativeRect() == xRect(); }));

    // A click in the band without a drag reaches the page.
    const CRect start = host.GetNativeRect();
    // 20 to reach the view plus 100 across and 15 down, inside the 40-pixel band; the page then
    // sees clientY 15.
    const CPoint press(start.left + 20 + 100, start.top + 20 + 15);
    XTestInput::MovePointer(press.x, press.y);
    XTestInput::Button(1, true);
    XTestInput::Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !clicks.empty(); }, 30s));
    EXPECT_EQ(clicks[0], L"15");
    // A click with no drag leaves the host where it was.
    EXPECT_EQ(host.GetNativeRect(), start);

    // Pressed there and moved past the drag threshold: the window manager moves the host.
    ASSERT_TRUE(PressUntilTheWindowManagerTakesOver(press, [&] {
        XTestInput::MovePointer(press.x + 10, press.y + 10);
        return true;
    }));
    CRect want = start;
    // The host should end up offset by the same 70, 50 that the pointer travels from the press.
    want.OffsetRect(70, 50);
    bool moved = false;
    // Up to 20 tries of 300 ms each.
    for (int i = 0; i < 20 && !moved; ++i) {
        // The window manager follows only motion it sees after its grab.
        XTestInput::MovePointer(press.x + 70, press.y + 51);
        XTestInput::MovePointer(press.x + 70, press.y + 50);
        moved = PumpUntil([&] { return xRect() == want; }, 300ms);
    }
    // The button is released before the assertion, so a failed move does not leave it held for
    // later tests.
    XTestInput::Button(1, false);
    ASSERT_TRUE(moved) << "at " << xRect().left << "," << xRect().top;
    // The host's own rectangle follows the X window's after the move.
    EXPECT_TRUE(PumpUntil([&] { return host.GetNativeRect() == want; }));
    // The view goes before the host that holds it.
    view.reset();
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
