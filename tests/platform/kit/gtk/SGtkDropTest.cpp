#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/XTestInput.h"

namespace SOUI {
namespace {

// A drag source of another client (a second connection to the display)
// that offers one "text/uri-list".
struct DragSource {
    GdkDisplay* display = nullptr;
    GtkWidget* window = nullptr;
    std::string uriList;

    static void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self) {
        const std::string& list = static_cast<DragSource*>(self)->uriList;
        gtk_selection_data_set(data, gdk_atom_intern_static_string("text/uri-list"), 8,
                               reinterpret_cast<const guchar*>(list.data()), static_cast<gint>(list.size()));
    }
};

class SGtkDropTest : public GtkKitTest {};

TEST_F(SGtkDropTest, AFileDraggedFromAnotherClientReachesTheControlUnderThePointer) {
    AddResource(L"LAYOUT", L"d", R"(<SOUI size="200,100"><root colorBkgnd="#FFFFFF">
        <gtktestbutton name="left" pos="0,0,100,100"/><gtktestbutton name="right" pos="100,0,200,100"/>
      </root></SOUI>)");
    SHostWnd host(L"LAYOUT:d");
    ASSERT_NE(host.Create(nullptr, 400, 100), nullptr);
    ASSERT_TRUE(m_backend->RegisterDropTarget(host.GetHwnd()));
    ASSERT_TRUE(ShowAndWait(host));

    DragSource source;
    source.uriList = "file:///tmp/%E5%BD%95%E9%9F%B3.wav\r\n";
    source.display = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    ASSERT_NE(source.display, nullptr);
    source.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_screen(GTK_WINDOW(source.window), gdk_display_get_default_screen(source.display));
    gtk_window_set_decorated(GTK_WINDOW(source.window), FALSE);
    gtk_window_move(GTK_WINDOW(source.window), 50, 100);
    gtk_window_resize(GTK_WINDOW(source.window), 100, 100);
    GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source.window, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
    g_signal_connect(source.window, "drag-data-get", G_CALLBACK(&DragSource::OnDragDataGet), &source);
    gtk_widget_show(source.window);
    ASSERT_TRUE(PumpUntil([&] {
        GdkWindow* w = gtk_widget_get_window(source.window);
        return w && gdk_window_is_viewable(w);
    }));

    auto* right = static_cast<SGtkTestButton*>(host.FindChildByName(L"right"));
    auto* left = static_cast<SGtkTestButton*>(host.FindChildByName(L"left"));
    // The host sees the drag over its right half.
    bool overTarget = false;
    auto* target = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
    g_signal_connect(target, "drag-motion",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint x, gint, guint, gpointer flag) -> gboolean {
                         if (x >= 150)
                             *static_cast<bool*>(flag) = true;
                         return FALSE;
                     }),
                     &overTarget);
    // Press on the source and drag onto the host's right half, a step at a
    // time as a hand would (each step paced by a short run of the main loop).
    const auto step = std::chrono::milliseconds(20);
    XTestInput::MovePointer(100, 150);
    PumpUntil([] { return false; }, step);
    XTestInput::Button(1, true);
    for (int x = 110; x <= 560; x += 30) {
        XTestInput::MovePointer(x, 150);
        PumpUntil([] { return false; }, step);
    }
    ASSERT_TRUE(PumpUntil([&] { return overTarget; }));
    XTestInput::Button(1, false);
    EXPECT_TRUE(PumpUntil([&] { return !right->dropped.empty(); }));
    EXPECT_EQ(right->dropped, std::vector<std::wstring>{L"/tmp/录音.wav"});
    EXPECT_TRUE(left->dropped.empty());
    gtk_widget_destroy(source.window);
    gdk_display_close(source.display);
    host.DestroyWindow();
}

}  // namespace
}  // namespace SOUI
