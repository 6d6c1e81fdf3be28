/*
 * Runs a GTK drag source on a second connection to the display, so a drop into the kit comes from
 * another client. Between steps, XTEST drives the pointer and button and a caller-supplied
 * function pumps the main loop. GTK's drag signals go to Signals, which keeps a reference to the
 * current drag context and writes the end, failure, selected action and delete requests into the
 * object's fields. The order of use is: construct, wait until IsShown, Press, MoveTo, Release,
 * then read the results.
 */
#include "tests/platform/kit/gtk/GtkDragSource.h"

#include <algorithm>
#include <cstdlib>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/XTestInput.h"

namespace SOUI {

namespace {

// Another client's connection to the display, opened once and kept: GDK's
// drag code remembers contexts of every display it saw, and a display closed
// while one of its drags is still being torn down leaves them dangling.
GdkDisplay* SourceDisplay() {
    // The display is opened on first use and never closed. If it cannot be opened the pointer is
    // null, and the constructor then builds no window.
    static GdkDisplay* display = gdk_display_open(gdk_display_get_name(gdk_display_get_default()));
    return display;
}

}  // namespace

struct GtkDragSource::Signals {
    static void OnBegin(GtkWidget*, GdkDragContext* context, gpointer data) {
        auto* self = static_cast<GtkDragSource*>(data);
        // A new drag releases the previous context and clears the previous drag's results.
        if (self->m_context)
            g_object_unref(self->m_context);
        self->m_context = static_cast<GdkDragContext*>(g_object_ref(context));
        self->m_ended = self->m_failed = false;
        self->m_endAction = 0;
    }
    static void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
        const std::string& list = static_cast<GtkDragSource*>(data)->m_uriList;
        // Format 8 marks the data as bytes; the list is sent exactly as stored, without a trailing
        // null.
        gtk_selection_data_set(selection, gdk_atom_intern_static_string("text/uri-list"), 8,
                               reinterpret_cast<const guchar*>(list.data()), static_cast<gint>(list.size()));
    }
    static void OnDataDelete(GtkWidget*, GdkDragContext*, gpointer data) {
        ++static_cast<GtkDragSource*>(data)->m_deletes;
    }
    static gboolean OnFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data) {
        static_cast<GtkDragSource*>(data)->m_failed = true;
        return TRUE;  // no animation of the icon flying back
    }
    static void OnEnd(GtkWidget*, GdkDragContext* context, gpointer data) {
        auto* self = static_cast<GtkDragSource*>(data);
        self->m_ended = true;
        // The action is copied here so that it survives the end of the drag; from this point
        // GetAction returns 0.
        self->m_endAction = gdk_drag_context_get_selected_action(context);
    }
};

GtkDragSource::GtkDragSource(std::string uriList, int actions, int x, int y)
    : m_uriList(std::move(uriList)),
      m_x(x),
      m_y(y) {
    m_display = SourceDisplay();
    if (!m_display)
        return;
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_screen(GTK_WINDOW(m_window), gdk_display_get_default_screen(m_display));
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    // The window is placed in screen coordinates; Press aims at its middle, (x + 50, y + 50).
    gtk_window_move(GTK_WINDOW(m_window), x, y);
    gtk_window_resize(GTK_WINDOW(m_window), 100, 100);
    GtkTargetEntry uriListEntry{const_cast<gchar*>("text/uri-list"), 0, 0};
    // Button 1 starts a drag offering a single target, text/uri-list with info 0, and the caller's
    // GdkDragAction bits.
    gtk_drag_source_set(m_window, GDK_BUTTON1_MASK, &uriListEntry, 1, static_cast<GdkDragAction>(actions));
    g_signal_connect(m_window, "drag-begin", G_CALLBACK(&Signals::OnBegin), this);
    g_signal_connect(m_window, "drag-data-get", G_CALLBACK(&Signals::OnDataGet), this);
    g_signal_connect(m_window, "drag-data-delete", G_CALLBACK(&Signals::OnDataDelete), this);
    g_signal_connect(m_window, "drag-failed", G_CALLBACK(&Signals::OnFailed), this);
    g_signal_connect(m_window, "drag-end", G_CALLBACK(&Signals::OnEnd), this);
    gtk_widget_show(m_window);
}

GtkDragSource::~GtkDragSource() {
    if (m_context)
        g_object_unref(m_context);
    if (m_window)
        gtk_widget_destroy(m_window);
}

bool GtkDragSource::IsShown() const {
    GdkWindow* w = m_window ? gtk_widget_get_window(m_window) : nullptr;
    return w && gdk_window_is_viewable(w);
}

void GtkDragSource::Press(const std::function<void(int ms)>& pump) {
    m_pointerX = m_x + 50;
    m_pointerY = m_y + 50;
    XTestInput::MovePointer(m_pointerX, m_pointerY);
    // The pump between the move and the press lets the server and GTK see the pointer over the
    // window before the button goes down.
    pump(20);
    XTestInput::Button(1, true);
    pump(20);
}

void GtkDragSource::MoveTo(int x, int y, const std::function<void(int ms)>& pump, int step) {
    while (m_pointerX != x || m_pointerY != y) {
        // Each axis moves at most step pixels per turn. From (150, 150) to (200, 100) with step
        // 30, the pointer goes to (180, 120), then (200, 100), with a 20 ms pump after each move.
        m_pointerX += std::clamp(x - m_pointerX, -step, step);
        m_pointerY += std::clamp(y - m_pointerY, -step, step);
        XTestInput::MovePointer(m_pointerX, m_pointerY);
        pump(20);
    }
}

// There is no pump here: the caller runs the loop to see the drop and the end of the drag.
void GtkDragSource::Release() { XTestInput::Button(1, false); }

int GtkDragSource::GetAction() const {
    // Returns 0 before any drag begins and after drag-end; between those it returns the action the
    // destination currently selects.
    return m_context && !m_ended ? gdk_drag_context_get_selected_action(m_context) : 0;
}

}  // namespace SOUI
