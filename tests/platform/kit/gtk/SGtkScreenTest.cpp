#include <cwchar>
#include <string>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkWindowManagerFixture.h"

namespace SOUI {
namespace {

constexpr char kLayout[] = R"(<SOUI size="160,90"><root colorBkgnd="#FFFFFF"/></SOUI>)";
constexpr char kQuietLayout[] =
    R"(<SOUI size="160,90" toolWindow="1" noActivate="1"><root colorBkgnd="#FFFFFF"/></SOUI>)";

// What the GTK back end tells of the screen: its monitors and whether it is composited.
class SGtkScreenTest : public GtkKitTest {};

TEST_F(SGtkScreenTest, TheMonitorsWorkAreasStartWithThePrimaryOne) {
    IKitBackend* backend = m_backend.get();
    const std::vector<CRect> areas = backend->GetMonitorWorkAreas();
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_EQ(areas.size(), static_cast<size_t>(gdk_display_get_n_monitors(display)));
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas.front(), backend->GetWorkArea(nullptr));
    for (const CRect& area : areas)
        EXPECT_FALSE(area.IsRectEmpty());
}

TEST_F(SGtkScreenTest, CompositingFollowsTheCompositingManagersSelection) {
    // The test's display has no compositing manager until a client owns the
    // screen's compositing selection: this process does, through GDK.
    IKitBackend* backend = m_backend.get();
    ASSERT_FALSE(backend->IsScreenComposited());
    AddResource(L"LAYOUT", L"w", kLayout);
    SHostWnd host(L"LAYOUT:w");
    ASSERT_NE(host.Create(nullptr, 10, 10), nullptr);
    auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
    ASSERT_NE(widget, nullptr);
    GdkDisplay* display = gdk_display_get_default();
    // GTK 3 on X drives only the display's default screen, number 0.
    const GdkAtom selection = gdk_atom_intern("_NET_WM_CM_S0", FALSE);
    ASSERT_TRUE(gdk_selection_owner_set_for_display(display, gtk_widget_get_window(widget), selection, GDK_CURRENT_TIME,
                                                    FALSE));
    EXPECT_TRUE(PumpUntil([&] { return backend->IsScreenComposited(); }));
    gdk_selection_owner_set_for_display(display, nullptr, selection, GDK_CURRENT_TIME, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return !backend->IsScreenComposited(); }));
}

// Xft.dpi at a percent of 96 for the life of the object, then as it was.
class ScopedXftScale {
public:
    explicit ScopedXftScale(int percent) {
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_old, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", percent * 96 * 1024 / 100, nullptr);
    }
    ~ScopedXftScale() { g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_old, nullptr); }
    ScopedXftScale(const ScopedXftScale&) = delete;
    ScopedXftScale& operator=(const ScopedXftScale&) = delete;

private:
    int m_old = 0;
};

TEST_F(SGtkScreenTest, ACentredWindowLargerThanTheScreenAt150PercentStaysOnIt) {
    // On the test's screen of 1280 x 1024, at 150 percent.
    AddResource(L"LAYOUT", L"big", R"(<SOUI size="1000,800" minsize="400,300" resizable="1"><root/></SOUI>)");
    AddResource(L"LAYOUT", L"bigFixed", R"(<SOUI size="1000,800" resizable="0"><root/></SOUI>)");
    AddResource(L"LAYOUT", L"hugeFixed", R"(<SOUI size="1400,1100" resizable="0"><root/></SOUI>)");
    ScopedXftScale scale(150);
    const CRect work = m_backend->GetWorkArea(nullptr);
    ASSERT_LT(work.Width(), 1400);
    ASSERT_GE(work.Width(), 1250);
    ASSERT_GE(work.Height(), 1000);
    struct Row {
        const wchar_t* layout;
        int scale;
        CSize want;
        bool centred;
    };
    const Row rows[] = {
        // Its minimum fits at 150 percent: 1500 x 1200 shrunk to the work area.
        {L"LAYOUT:big", 150, work.Size(), false},
        // A fixed 1500 x 1200 does not fit; 1250 x 1000 at 125 percent does, centred.
        {L"LAYOUT:bigFixed", 125, CSize(1250, 1000), true},
        // Too large even at 100 percent: its size stays, its corner on the work area.
        {L"LAYOUT:hugeFixed", 100, CSize(1400, 1100), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layout, row.layout + wcslen(row.layout)));
        SHostWnd host(row.layout);
        ASSERT_NE(host.Create(nullptr, -1, -1), nullptr);  // centred
        EXPECT_EQ(host.GetScale(), row.scale);
        ASSERT_TRUE(ShowAndWait(host));
        EXPECT_EQ(host.GetScale(), row.scale);  // the screen's scale did not undo the fit
        const CRect rect = host.GetNativeRect();
        EXPECT_EQ(rect.Size(), row.want);
        const CPoint corner = row.centred ? CPoint(work.left + (work.Width() - row.want.cx) / 2,
                                                   work.top + (work.Height() - row.want.cy) / 2)
                                          : work.TopLeft();
        EXPECT_EQ(rect.TopLeft(), corner);
        // The X window is where the host says.
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
        CRect shown;
        EXPECT_TRUE(PumpUntil([&] {
            GdkWindow* window = gtk_widget_get_window(widget);
            gdk_window_get_origin(window, &shown.left, &shown.top);
            shown.right = shown.left + gdk_window_get_width(window);
            shown.bottom = shown.top + gdk_window_get_height(window);
            return shown == rect;
        })) << shown.left
            << "," << shown.top << " " << shown.Width() << "x" << shown.Height();
    }
}

// The active window and windows that never take the keyboard, with a window
// manager on the test's display (it gives the keyboard; it must start before
// GTK looks at the screen, so each test runs in a process of its own).
class SGtkActiveWindowTest : public GtkWindowManagerTest {
protected:
    void SetUp() override {
        GtkWindowManagerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"w", kLayout);
        AddResource(L"LAYOUT", L"quiet", kQuietLayout);
    }
};

TEST_F(SGtkActiveWindowTest, TheActiveWindowFollowsTheKeyboard) {
    IKitBackend* backend = m_backend.get();
    EXPECT_EQ(backend->GetActiveNative(), nullptr);
    SHostWnd first(L"LAYOUT:w");
    SHostWnd second(L"LAYOUT:w");
    ASSERT_NE(first.Create(nullptr, 20, 20), nullptr);
    ASSERT_NE(second.Create(nullptr, 300, 20), nullptr);
    ASSERT_TRUE(ShowAndWait(first));
    EXPECT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == first.GetHwnd(); }));
    ASSERT_TRUE(ShowAndWait(second));
    EXPECT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == second.GetHwnd(); }));
    EXPECT_TRUE(backend->PresentNative(first.GetHwnd()));
    EXPECT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == first.GetHwnd(); }));
    // A hidden window is no longer the active one.
    first.ShowWindow(SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return backend->GetActiveNative() != first.GetHwnd(); }));
}

TEST_F(SGtkActiveWindowTest, AWindowMadeNotToActivateNeverTakesTheKeyboard) {
    IKitBackend* backend = m_backend.get();
    SHostWnd main(L"LAYOUT:w");
    SRecordingHost quiet(L"LAYOUT:quiet");
    ASSERT_NE(main.Create(nullptr, 20, 20), nullptr);
    ASSERT_NE(quiet.Create(nullptr, 300, 20), nullptr);
    auto* window = GTK_WINDOW(m_backend->GetNativeWidget(quiet.GetHwnd()));
    EXPECT_FALSE(gtk_window_get_accept_focus(window));
    EXPECT_FALSE(gtk_window_get_focus_on_map(window));
    EXPECT_EQ(gtk_window_get_type_hint(window), GDK_WINDOW_TYPE_HINT_NOTIFICATION);
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(window));

    ASSERT_TRUE(ShowAndWait(main));
    ASSERT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == main.GetHwnd(); }));
    ASSERT_TRUE(ShowAndWait(quiet));
    EXPECT_TRUE(backend->PresentNative(quiet.GetHwnd()));
    // The window manager has seen the map and the present once it has served
    // a later request: the keyboard going back and forth between two others.
    SHostWnd other(L"LAYOUT:w");
    ASSERT_NE(other.Create(nullptr, 20, 200), nullptr);
    ASSERT_TRUE(ShowAndWait(other));
    ASSERT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == other.GetHwnd(); }));
    EXPECT_TRUE(backend->PresentNative(main.GetHwnd()));
    ASSERT_TRUE(PumpUntil([&] { return backend->GetActiveNative() == main.GetHwnd(); }));
    EXPECT_FALSE(gtk_window_is_active(window));
    EXPECT_EQ(quiet.Find(WM_SETFOCUS), nullptr);
    EXPECT_TRUE(m_backend->IsNativeVisible(quiet.GetHwnd()));
}

}  // namespace
}  // namespace SOUI
