/*
 * Tests the window helpers against real GTK windows. Two layouts are registered: a 120x60 host
 * titled 甲 with a nested window and button, and a 100x50 tool window titled 乙. The tests find them
 * by class and title, wait for one made later from a GTK timer, activate one, set owners and
 * taskbar buttons, and check that a move reaches the X window.
 */
#include <gtk/gtk.h>

#include "platform/kit/SWindowHelpers.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"

namespace SOUI {
namespace {

class WindowHelpersOnGtkTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"a", R"(<SOUI size="120,60" title="甲"><root colorBkgnd="#FFFFFF">
            <window name="box" pos="0,0,60,60"><gtktestbutton name="leaf" pos="0,0,20,20"/></window>
          </root></SOUI>)");
        AddResource(L"LAYOUT", L"b", R"(<SOUI size="100,50" title="乙" toolWindow="1"/>)");
    }
};

// An empty class or title matches any, so {"", "乙"} finds b; an unknown class or title finds
// nothing.
TEST_F(WindowHelpersOnGtkTest, FindsHostsByClassAndTitle) {
    SHostWnd a(L"LAYOUT:a"), b(L"LAYOUT:b");
    ASSERT_NE(a.Create(), nullptr);
    ASSERT_NE(b.Create(), nullptr);
    struct Row {
        const wchar_t* cls;
        const wchar_t* title;
        HWND want;
    } rows[] = {
        {L"", L"乙", b.GetHwnd()},       {L"GtkKitTestHost", L"甲", a.GetHwnd()}, {L"", L"", a.GetHwnd()},
        {L"OtherClass", L"甲", nullptr}, {L"GtkKitTestHost", L"丙", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << platform::WideToUtf8(r.cls) << "/" << platform::WideToUtf8(r.title));
        EXPECT_EQ(FindWindowByName(r.cls, r.title), r.want);
    }
    // A timeout of 0 returns at once, with null for a title that no window has.
    EXPECT_EQ(WaitForWindow(L"", L"丙", 0), nullptr);
}

TEST_F(WindowHelpersOnGtkTest, WaitForWindowSeesAWindowMadeWhileItWaits) {
    std::unique_ptr<SHostWnd> later;
    // The timer runs only while the main loop runs, so the host appears 150 ms in, while
    // WaitForWindow is waiting. The unary + turns the lambda into the plain function pointer
    // GSourceFunc needs, and `later` owns the host until the test ends.
    g_timeout_add(
        150,
        +[](gpointer data) -> gboolean {
            auto* host = static_cast<std::unique_ptr<SHostWnd>*>(data);
            *host = std::make_unique<SHostWnd>(L"LAYOUT:b");
            (*host)->Create();
            return G_SOURCE_REMOVE;
        },
        &later);
    const HWND found = WaitForWindow(L"", L"乙", 5000);
    ASSERT_TRUE(later);
    EXPECT_EQ(found, later->GetHwnd());
}

TEST_F(WindowHelpersOnGtkTest, ActivationByNameShowsTheWindowItFinds) {
    SHostWnd a(L"LAYOUT:a");
    ASSERT_NE(a.Create(), nullptr);
    // 0 when nothing matches. a stays hidden until a match shows it, and then the answer is 1.
    EXPECT_EQ(ActivateWindowByName(L"", L"丙", 0), 0);
    EXPECT_FALSE(a.IsWindowVisible());
    EXPECT_EQ(ActivateWindowByName(L"GtkKitTestHost", L"甲", 0), 1);
    EXPECT_TRUE(a.IsWindowVisible());
}

TEST_F(WindowHelpersOnGtkTest, OwnerAndTaskbarButtonReachTheGtkWindow) {
    SHostWnd a(L"LAYOUT:a"), b(L"LAYOUT:b");
    ASSERT_NE(a.Create(), nullptr);
    ASSERT_NE(b.Create(), nullptr);
    auto* wa = static_cast<GtkWidget*>(m_backend->GetNativeWidget(a.GetHwnd()));
    auto* wb = static_cast<GtkWidget*>(m_backend->GetNativeWidget(b.GetHwnd()));
    // The owner is GTK's transient-for link. A window cannot own itself, and null clears the
    // owner.
    EXPECT_TRUE(m_backend->SetNativeOwner(b.GetHwnd(), a.GetHwnd()));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(wb)), GTK_WINDOW(wa));
    EXPECT_EQ(m_backend->GetNativeOwner(b.GetHwnd()), a.GetHwnd());
    EXPECT_FALSE(m_backend->SetNativeOwner(b.GetHwnd(), b.GetHwnd()));
    EXPECT_TRUE(m_backend->SetNativeOwner(b.GetHwnd(), nullptr));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(wb)), nullptr);
    // The taskbar button is the inverse of GTK's skip-taskbar hint. b starts without one because
    // its layout sets toolWindow.
    EXPECT_FALSE(m_backend->HasNativeTaskbarButton(b.GetHwnd()));  // a tool window
    EXPECT_TRUE(m_backend->SetNativeTaskbarButton(b.GetHwnd(), true));
    EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(wb)));
    EXPECT_TRUE(m_backend->SetNativeTaskbarButton(a.GetHwnd(), false));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(wa)));
}

TEST_F(WindowHelpersOnGtkTest, ForegroundShowsRaisesAndStatesFollowTheWindow) {
    SHostWnd a(L"LAYOUT:a"), b(L"LAYOUT:b");
    ASSERT_NE(a.Create(nullptr, 20, 20), nullptr);
    ASSERT_NE(b.Create(a.GetHwnd()), nullptr);
    EXPECT_EQ(ForceForegroundWindow(nullptr), 0);
    EXPECT_EQ(BringWindowToFront(a.GetHwnd()), 1);
    EXPECT_TRUE(a.IsWindowVisible());
    EXPECT_TRUE(m_backend->IsNativeVisible(a.GetHwnd()));

    auto* wa = static_cast<GtkWidget*>(m_backend->GetNativeWidget(a.GetHwnd()));
    auto* wb = static_cast<GtkWidget*>(m_backend->GetNativeWidget(b.GetHwnd()));
    // The owner, the tool window and the centring on the owner.
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(wb)), GTK_WINDOW(wa));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(wb)));
    EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(wa)));
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(wa)));
    // b is centred on its owner a: a at (20,20), 120x60, has its centre at (80,50), and the 100x50
    // window then starts at (30,25).
    EXPECT_EQ(b.GetNativeRect(), CRect(30, 25, 130, 75));

    // A move and a resize reach the X window.
    ASSERT_TRUE(ShowAndWait(b));
    b.MoveWindow(CRect(200, 150, 330, 220));
    // X applies the move later, so the GTK loop is pumped until the origin is (200,150) and the
    // size is 130x70.
    ASSERT_TRUE(PumpUntil([&] {
        GdkWindow* w = gtk_widget_get_window(wb);
        int x = 0, y = 0;
        gdk_window_get_origin(w, &x, &y);
        return x == 200 && y == 150 && gdk_window_get_width(w) == 130 && gdk_window_get_height(w) == 70;
    }));
    EXPECT_EQ(b.GetNativeRect(), CRect(200, 150, 330, 220));
    // 1 for a host, 0 for null.
    EXPECT_EQ(RegisterDropTargetTree(&a), 1);
    EXPECT_EQ(RegisterDropTargetTree(nullptr), 0);
}

}  // namespace
}  // namespace SOUI
