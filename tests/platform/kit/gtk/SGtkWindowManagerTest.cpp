/*
 * Tests that the GTK back end's minimise, restore, present, maximise, keep-above, caption drag,
 * border drag and later minimum-size changes reach a real window manager on the test display and
 * come back as matching state. Each test builds a host from the one "cap" layout registered in
 * SetUp and shows it with Show, so the host's rect already equals the X geometry. It then drives
 * the host through the back end or through synthetic XTestInput pointer events. Because the window
 * manager answers asynchronously, every check polls with PumpUntil and compares the back end's
 * answer, GdkWindowState and _NET_WM_STATE atoms read through CTestWindowManager.
 */
#include <gtk/gtk.h>

#include "platform/kit/controls/SCaption.h"
#include "tests/platform/kit/gtk/GtkWindowManagerFixture.h"
#include "tests/platform/kit/gtk/TestWindowManager.h"
#include "tests/platform/kit/gtk/XTestInput.h"

namespace SOUI {
namespace {

// The GTK back end's window states with a window manager on the test's
// display: it starts before GTK looks at the screen and ends with the test.
class SGtkWindowManagerTest : public GtkWindowManagerTest {
protected:
    // The layout is registered only when the base fixture neither skipped nor fatally failed. The
    // host is 200x100 with a 100,60 minimum and a caption strip 30 pixels tall at the top. The
    // tests press inside that strip at y offsets 10 or 15, and the minimum-size test expects the
    // 100,60 hint.
    void SetUp() override {
        GtkWindowManagerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"cap", R"(<SOUI size="200,100" minsize="100,60" margin="4"><root colorBkgnd="#FFFFFF">
            <caption name="cap" pos="0,0,200,30" colorBkgnd="#3060C0"/>
          </root></SOUI>)");
    }

    // Yields null when the back end has no native widget for the handle or the widget has no
    // GdkWindow yet; StateOf turns that into an empty state so polled predicates fail instead of
    // crashing.
    GdkWindow* WindowOf(SHostWnd& host) {
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
        return widget ? gtk_widget_get_window(widget) : nullptr;
    }
    GdkWindowState StateOf(SHostWnd& host) {
        GdkWindow* w = WindowOf(host);
        return w ? gdk_window_get_state(w) : GdkWindowState(0);
    }
    // Reads the geometry as X reports it, from the GdkWindow's origin and size, independently of
    // the host's own record. It passes WindowOf's result straight to GDK, so it needs a shown
    // host.
    CRect XRectOf(SHostWnd& host) {
        GdkWindow* w = WindowOf(host);
        int x = 0, y = 0;
        gdk_window_get_origin(w, &x, &y);
        return CRect(x, y, x + gdk_window_get_width(w), y + gdk_window_get_height(w));
    }
    // Shows the host where the window manager placed it and waits until it is drawn.
    bool Show(SHostWnd& host) {
        // A host that never gets drawn fails Show before any geometry is compared.
        if (!ShowAndWait(host))
            return false;
        // The window manager may have placed it: the host follows what X says.
        return PumpUntil([&] { return host.GetNativeRect() == XRectOf(host); });
    }
    static bool PointerIsGrabbed() { return CTestWindowManager::PointerIsGrabbed(); }
    // Moves the held pointer to `to` until done(). The window manager follows
    // only motion it sees after its grab, which may come a moment after the
    // grab test above saw the client's own: the motion is given again a few times.
    static bool DragPointerUntil(CPoint to, const std::function<bool()>& done) {
        // Each round moves one pixel off the target and back, so it yields real motion even when
        // the pointer already sits at `to`. At 20 rounds of up to 300 ms, the drag gives up after
        // about six seconds.
        for (int i = 0; i < 20; ++i) {
            XTestInput::MovePointer(to.x, to.y + 1);
            XTestInput::MovePointer(to.x, to.y);
            if (PumpUntil(done, std::chrono::milliseconds(300)))
                return true;
        }
        return false;
    }
};

// Minimising must agree in three places: the back end, GDK's iconified bit and the window
// manager's _NET_WM_STATE_HIDDEN atom.
TEST_F(SGtkWindowManagerTest, MinimiseAndRestore) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    IKitBackend* backend = m_backend.get();
    backend->MinimizeNative(host.GetHwnd());
    ASSERT_TRUE(PumpUntil([&] {
        return backend->IsNativeMinimized(host.GetHwnd()) && (StateOf(host) & GDK_WINDOW_STATE_ICONIFIED) &&
               CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_HIDDEN");
    }));
    backend->RestoreNative(host.GetHwnd());
    ASSERT_TRUE(PumpUntil([&] {
        return !backend->IsNativeMinimized(host.GetHwnd()) &&
               !CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_HIDDEN");
    }));
    // The iconified bit is checked once, after the poll has already waited for the back end and
    // the atom to clear.
    EXPECT_FALSE(StateOf(host) & GDK_WINDOW_STATE_ICONIFIED);
    // Present brings a minimised window back too.
    backend->MinimizeNative(host.GetHwnd());
    ASSERT_TRUE(PumpUntil([&] { return backend->IsNativeMinimized(host.GetHwnd()); }));
    EXPECT_TRUE(backend->PresentNative(host.GetHwnd()));
    ASSERT_TRUE(PumpUntil([&] {
        return !backend->IsNativeMinimized(host.GetHwnd()) &&
               !CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_HIDDEN");
    }));
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, ACaptionDoubleClickMaximisesToTheWorkAreaAndRestores) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    // Captured after Show, so this is where the window manager placed the window; restoring must
    // return exactly here.
    const CRect normal = host.GetNativeRect();
    const CRect area = m_backend->GetWorkArea(host.GetHwnd());
    // A work area no wider than the window would make maximised and normal geometry
    // indistinguishable.
    ASSERT_GT(area.Width(), normal.Width());
    auto doubleClick = [&](CPoint at) {
        XTestInput::MovePointer(at.x, at.y);
        XTestInput::Click(1, 2);
    };
    // 40,10 from the window's corner lies inside the caption, which spans 0..200 by 0..30.
    doubleClick(CPoint(normal.left + 40, normal.top + 10));
    ASSERT_TRUE(PumpUntil([&] {
        return m_backend->IsNativeMaximized(host.GetHwnd()) && host.GetNativeRect() == area && XRectOf(host) == area;
    })) << "maximised "
        << m_backend->IsNativeMaximized(host.GetHwnd());
    EXPECT_TRUE(StateOf(host) & GDK_WINDOW_STATE_MAXIMIZED);
    EXPECT_TRUE(CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_MAXIMIZED_VERT"));
    // The back buffer must be reallocated to the work area's size, not keep the 200x100 one.
    EXPECT_EQ(host.GetBackBuffer()->GetSize(), area.Size());
    // Once maximised, the window's corner is the work area's corner, so the caption is hit
    // relative to `area`.
    doubleClick(CPoint(area.left + 40, area.top + 10));
    ASSERT_TRUE(PumpUntil([&] {
        return !m_backend->IsNativeMaximized(host.GetHwnd()) && host.GetNativeRect() == normal &&
               XRectOf(host) == normal;
    }));
    EXPECT_FALSE(StateOf(host) & GDK_WINDOW_STATE_MAXIMIZED);
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, TopMostIsTheWindowManagersKeepAbove) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    // Set, clear, then set again, so a flag that only turns on, or only off, fails; SCOPED_TRACE
    // labels each failure with its step.
    for (bool above : {true, false, true}) {
        SCOPED_TRACE(above);
        m_backend->SetNativeTopMost(host.GetHwnd(), above);
        EXPECT_TRUE(PumpUntil(
            [&] { return CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_ABOVE") == above; }));
    }
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, DraggingTheCaptionMovesTheWindowThroughTheWindowManager) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    const CRect start = host.GetNativeRect();
    const CPoint press(start.left + 40, start.top + 15);
    ASSERT_TRUE(PressUntilTheWindowManagerTakesOver(press, [&] {
        if (!PumpUntil([&] { return host.GetCapture() != 0; }))  // the caption holds the press
            return false;
        // Past the drag threshold: the caption hands the press to the window manager.
        XTestInput::MovePointer(press.x + 10, press.y + 10);
        return PumpUntil([&] { return host.GetCapture() == 0; });
    }));
    // The window manager moves the frame by the pointer's travel, so the expected rect is the
    // start offset by the same 70,50.
    CRect want = start;
    want.OffsetRect(70, 50);
    const bool moved = DragPointerUntil(CPoint(press.x + 70, press.y + 50), [&] { return XRectOf(host) == want; });
    // The button is released before the assertion, so a failed drag does not leave it held for
    // later tests.
    XTestInput::Button(1, false);
    ASSERT_TRUE(moved) << "at " << XRectOf(host).left << "," << XRectOf(host).top;
    EXPECT_TRUE(PumpUntil([&] { return host.GetNativeRect() == want; }));
    // The window manager's pointer grab must end once the button is up.
    EXPECT_TRUE(PumpUntil([&] { return !PointerIsGrabbed(); }));
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, AMinimumSizeSetLaterReachesTheWindowManager) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    // Yields an empty size when the window carries no minimum-size hint.
    auto minHint = [&] {
        int w = 0, h = 0;
        return CTestWindowManager::MinSizeHint(WindowOf(host), &w, &h) ? CSize(w, h) : CSize();
    };
    EXPECT_EQ(minHint(), CSize(100, 60));
    // 260,150 exceeds the current 200x100, so raising the minimum also has to grow the window on
    // X.
    EXPECT_NE(host.SetAttribute(L"minsize", L"260,150"), E_FAIL);
    EXPECT_EQ(m_backend->GetNativeMinSize(host.GetHwnd()), CSize(260, 150));
    ASSERT_TRUE(PumpUntil([&] { return XRectOf(host).Size() == CSize(260, 150); }));
    EXPECT_EQ(minHint(), CSize(260, 150));
    // Asked for less, the window stays at its minimum.
    host.MoveWindow(CRect(host.GetNativeRect().TopLeft(), CSize(120, 80)));
    ASSERT_TRUE(PumpUntil([&] { return host.GetNativeRect().Size() == CSize(260, 150); }));
    EXPECT_EQ(XRectOf(host).Size(), CSize(260, 150));
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, DraggingTheBorderResizesTheWindowThroughTheWindowManager) {
    SRecordingHost host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    const CRect start = host.GetNativeRect();
    // Two pixels inside the right edge and 60 below the top, under the 30-pixel caption, so the
    // press lands on the border, not the caption.
    const CPoint press(start.right - 2, start.top + 60);  // the right border
    XTestInput::MovePointer(press.x, press.y);
    // ResizeEdgeAt takes window-relative coordinates: press.x - start.left is width - 2 and 60 is
    // press.y - start.top.
    ASSERT_TRUE(PumpUntil([&] { return host.ResizeEdgeAt(CPoint(press.x - start.left, 60)) == ResizeEdge::Right; }));
    // The press reached the host, which handed it over; then the window manager grabs the pointer.
    ASSERT_TRUE(PressUntilTheWindowManagerTakesOver(press, [&] {
        // Only a WM_LBUTTONDOWN recorded after this snapshot counts as this press.
        const size_t from = host.got.size();
        return PumpUntil([&] { return host.Find(WM_LBUTTONDOWN, from) != nullptr; });
    }));
    // Only the right edge follows a right-border drag, so the 50-pixel move widens the window
    // while the 30-pixel vertical move leaves its height unchanged.
    const CRect want(start.left, start.top, start.right + 50, start.bottom);
    const bool resized = DragPointerUntil(CPoint(press.x + 50, press.y + 30), [&] { return XRectOf(host) == want; });
    XTestInput::Button(1, false);
    ASSERT_TRUE(resized) << "size " << XRectOf(host).Width() << "x" << XRectOf(host).Height();
    EXPECT_TRUE(
        PumpUntil([&] { return host.GetNativeRect() == want && host.GetBackBuffer()->GetSize() == want.Size(); }));
    host.DestroyWindow();
}

TEST_F(SGtkWindowManagerTest, TheActivationMessageBringsAMinimisedHostBack) {
    SHostWnd host(L"LAYOUT:cap");
    ASSERT_NE(host.Create(nullptr, 200, 200), nullptr);
    ASSERT_TRUE(Show(host));
    m_backend->MinimizeNative(host.GetHwnd());
    ASSERT_TRUE(PumpUntil([&] { return m_backend->IsNativeMinimized(host.GetHwnd()); }));
    ::PostMessageW(host.GetHwnd(), UM_BRINGTOFRONT, 0, 0);
    // Pumping delivers the posted UM_BRINGTOFRONT, which must un-minimise the host and clear the
    // hidden atom.
    ASSERT_TRUE(PumpUntil([&] {
        return !m_backend->IsNativeMinimized(host.GetHwnd()) &&
               !CTestWindowManager::HasNetWmState(WindowOf(host), "_NET_WM_STATE_HIDDEN");
    }));
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
