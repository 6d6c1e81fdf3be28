// The web-view control on the GTK back end: a WebKit page from the page
// server stand-in at the control's place, reporting to the control's host.
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkWebView.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/support/CTempFolder.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

using namespace std::chrono_literals;

class WkeWebkitOnScreenTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterUiKitControls(*m_app);
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_pages = std::make_unique<CPageServerStandIn>(*m_server);
        m_pages->SetPage("/page", {300, 200, "", "page"});
        // Set in SetUp, before any test creates the host.
        m_backend->SetWebStorage(platform::Utf8ToWide(m_folder.File("cookie.dat")),
                                 platform::Utf8ToWide(m_folder.File("cookie")));
        // The control's pos of 20,20,-20,-20 inside the 440 x 340 window gives it 400 x 300 at
        // 20,20, which is what the first test reads back from the widget's allocation.
        AddResource(L"LAYOUT", L"web",
                    R"(<SOUI size="440,340"><root colorBkgnd="#D0D4DA"><wkeWebkit name="web" pos="20,20,-20,-20" )"
                    R"(corner="8" url=")" +
                        m_pages->Url("/page") + R"("/></root></SOUI>)");
    }
    // The host goes first, while the server it loads from is still up; the pages object wraps
    // *m_server, so it is reset before the server.
    void TearDown() override {
        if (m_host.GetHwnd())
            m_host.DestroyWindow();
        m_pages.reset();
        m_server.reset();
        GtkKitTest::TearDown();
    }

    // The load results posted to the host so far.
    std::vector<int> Results() const {
        // Each WM_WEB_LOAD_RESULT carries its code in wParam; going through intptr_t turns a
        // negative code stored in the unsigned WPARAM back into a negative int.
        std::vector<int> results;
        for (const auto& m : m_host.got)
            if (m.msg == WM_WEB_LOAD_RESULT)
                results.push_back(static_cast<int>(static_cast<intptr_t>(m.wParam)));
        return results;
    }

    CTempFolder m_folder;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CPageServerStandIn> m_pages;
    // Built from the "web" layout, which SetUp adds before any test calls Create.
    SRecordingHost m_host{L"LAYOUT:web"};
};

TEST_F(WkeWebkitOnScreenTest, PageShowsAtTheControlAndReportsToTheHostAtEachScale) {
    ASSERT_NE(m_host.Create(nullptr, 30, 30), nullptr);
    auto* control = m_host.FindChildByName2<SWkeWebkit>(L"web");
    ASSERT_NE(control, nullptr);
    // The control is made before its host's window: the view waits for it.
    auto* view = dynamic_cast<SGtkWebView*>(control->GetWebView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ShowAndWait(m_host));

    // A load's result is posted to the host, so the wait ends with the first WM_WEB_LOAD_RESULT;
    // 30 s covers a slow WebKit start.
    ASSERT_TRUE(PumpUntil([&] { return !Results().empty(); }, 30s));
    EXPECT_EQ(Results(), std::vector<int>{kWebLoadOk});
    // 300 x 200 are the first two values SetPage gave "/page".
    EXPECT_EQ(control->GetContentSize(), CSize(300, 200));
    // The widget is placed some time after the page loads; 400 is 440 less the two 20-pixel
    // insets.
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_allocated_width(view->GetWidget()) == 400; }, 10s));
    GtkAllocation placed{};
    gtk_widget_get_allocation(view->GetWidget(), &placed);
    EXPECT_EQ(placed.x, 20);
    EXPECT_EQ(placed.y, 20);
    EXPECT_EQ(placed.width, 400);
    EXPECT_EQ(placed.height, 300);
    EXPECT_TRUE(gtk_widget_get_visible(view->GetWidget()));

    // At 150 percent the page is zoomed and measured at that scale.
    m_host.SSendMessage(UM_SETSCALE, 150);
    // 150 percent becomes a zoom of 1.5, and the reload below measures the page at that zoom: 300
    // x 200 times 1.5 gives 450 x 300.
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.5);
    control->LoadUrl();
    ASSERT_TRUE(PumpUntil([&] { return Results().size() == 2; }, 30s));
    EXPECT_EQ(Results().back(), kWebLoadOk);
    EXPECT_EQ(control->GetContentSize(), CSize(450, 300));

    // Hiding the control hides its GTK widget as well.
    control->SetVisible(false);
    EXPECT_FALSE(gtk_widget_get_visible(view->GetWidget()));
}

TEST_F(WkeWebkitOnScreenTest, ClosedConnectionIsReportedAsAFailedLoad) {
    // The fault is set before the host exists, so the very first load meets the closed connection;
    // no content size is reported after that.
    m_server->SetFault("/page", StandInFault::CloseWithoutAnswer);
    ASSERT_NE(m_host.Create(nullptr, 30, 30), nullptr);
    ASSERT_TRUE(ShowAndWait(m_host));
    ASSERT_TRUE(PumpUntil([&] { return !Results().empty(); }, 30s));
    EXPECT_EQ(Results(), std::vector<int>{kWebLoadFailed});
    EXPECT_EQ(m_host.FindChildByName2<SWkeWebkit>(L"web")->GetContentSize(), CSize());
}

}  // namespace
}  // namespace SOUI
