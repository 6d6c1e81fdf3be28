/*
 * Turns what the window manager reports into host state, and lets the kit start window-manager
 * operations. Configure events scale GDK's logical geometry into screen pixels and move the host,
 * with inConfigure set meanwhile. Window-state events update the minimized and maximized flags and
 * deliver WM_SIZE. Delete events deliver WM_CLOSE and stop GTK's default destroy. Native moves and
 * resizes reuse the last button press stored in the Native, going through TakePress, which first
 * releases the kit's capture. PostWhenPainted queues messages in afterPaint, which the draw
 * handler posts once the frame has been drawn.
 */
#include "platform/kit/gtk/SGtkBackend.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <gtk/gtk.h>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// ---- what the window manager reports ----

gboolean SGtkBackend::Signals::OnConfigure(GtkWidget* w, GdkEventConfigure* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    const int f = ScaleFactor(w);
    // For example, x=10 and width=400 at factor 2 give left 20 and right 820.
    const CRect rect(e->x * f, e->y * f, (e->x + e->width) * f, (e->y + e->height) * f);
    const HWND hwnd = n->hwnd;
    // This is measured before MoveWindow, since afterwards the host's rectangle already equals the
    // new one.
    const bool moved = rect.TopLeft() != n->host->GetNativeRect().TopLeft();
    if (rect != n->host->GetNativeRect()) {
        // The window manager moved or sized the window: the host follows.
        n->inConfigure = true;
        n->host->MoveWindow(rect);
        n->inConfigure = false;
    }
    // MoveWindow may destroy the window and free `n`, so only a record found again by hwnd is
    // used.
    if (Native* alive = n->backend->Find(hwnd)) {
        alive->backend->CheckScale(alive);
        // Pictures of owners painted under a window change with its place.
        if (moved && alive->translucent && !alive->alphaVisual)
            gtk_widget_queue_draw(alive->window);
        // Plain translucent windows owned by this one paint its picture under themselves, so they
        // redraw when it moves.
        if (moved)
            alive->backend->RepaintPlainDependents(alive);
    }
    // FALSE lets GTK's own configure handling run as well.
    return FALSE;
}

gboolean SGtkBackend::Signals::OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    const bool minimized = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool maximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    // A state event that changes neither flag, such as a focus change, sends the host nothing.
    if (minimized == n->minimized && maximized == n->maximized)
        return FALSE;
    n->minimized = minimized;
    n->maximized = maximized;
    // The host learns the new state the way a window learns it from the system.
    const CRect rect = n->host->GetNativeRect();
    const WPARAM kind = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // A minimized window is reported with a size of zero.
    n->backend->Deliver(n->hwnd, WM_SIZE, kind, minimized ? 0 : MakePointParam(rect.Width(), rect.Height()));
    return FALSE;
}

gboolean SGtkBackend::Signals::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    // The host decides; GTK never destroys a host's window by itself.
    auto* n = static_cast<Native*>(data);
    n->backend->Deliver(n->hwnd, WM_CLOSE, 0, 0);
    // TRUE stops GTK's default handler, which would destroy the window.
    return TRUE;
}

// ---- window states ----

void SGtkBackend::MinimizeNative(HWND hwnd) {
    if (Native* n = Find(hwnd))
        gtk_window_iconify(GTK_WINDOW(n->window));
}

void SGtkBackend::MaximizeNative(HWND hwnd) {
    if (Native* n = Find(hwnd))
        gtk_window_maximize(GTK_WINDOW(n->window));
}

void SGtkBackend::RestoreNative(HWND hwnd) {
    Native* n = Find(hwnd);
    if (!n)
        return;
    // Both calls can run, so a window that is minimized and maximized is fully restored.
    if (n->minimized)
        gtk_window_deiconify(GTK_WINDOW(n->window));
    if (n->maximized)
        gtk_window_unmaximize(GTK_WINDOW(n->window));
}

bool SGtkBackend::IsNativeMinimized(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::minimized); }

bool SGtkBackend::IsNativeMaximized(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::maximized); }

SGtkBackend::Native* SGtkBackend::TakePress(HWND hwnd) {
    Native* n = Find(hwnd);
    // A pressButton of zero means no press is stored, and GTK's drag needs one to start.
    if (!n || !n->visible || n->pressButton == 0)
        return nullptr;
    // The press is the window manager's now: the kit sees no release.
    if (n->captured)
        SetNativeCapture(hwnd, false);
    return n;
}

bool SGtkBackend::BeginNativeMove(HWND hwnd) {
    Native* n = TakePress(hwnd);
    if (!n)
        return false;
    gtk_window_begin_move_drag(GTK_WINDOW(n->window), static_cast<gint>(n->pressButton),
                               static_cast<gint>(n->pressRootX), static_cast<gint>(n->pressRootY), n->pressTime);
    return true;
}

bool SGtkBackend::BeginNativeResize(HWND hwnd, ResizeEdge edge) {
    // Maps the kit's edges to GDK's compass edges.
    static const std::pair<ResizeEdge, GdkWindowEdge> kEdges[] = {
        {ResizeEdge::Left, GDK_WINDOW_EDGE_WEST},
        {ResizeEdge::Top, GDK_WINDOW_EDGE_NORTH},
        {ResizeEdge::Right, GDK_WINDOW_EDGE_EAST},
        {ResizeEdge::Bottom, GDK_WINDOW_EDGE_SOUTH},
        {ResizeEdge::TopLeft, GDK_WINDOW_EDGE_NORTH_WEST},
        {ResizeEdge::TopRight, GDK_WINDOW_EDGE_NORTH_EAST},
        {ResizeEdge::BottomLeft, GDK_WINDOW_EDGE_SOUTH_WEST},
        {ResizeEdge::BottomRight, GDK_WINDOW_EDGE_SOUTH_EAST},
    };
    const auto* found =
        std::find_if(std::begin(kEdges), std::end(kEdges), [edge](const auto& e) { return e.first == edge; });
    // An unlisted edge fails before TakePress, so the kit's capture is kept.
    if (found == std::end(kEdges))
        return false;
    Native* n = TakePress(hwnd);
    if (!n)
        return false;
    gtk_window_begin_resize_drag(GTK_WINDOW(n->window), found->second, static_cast<gint>(n->pressButton),
                                 static_cast<gint>(n->pressRootX), static_cast<gint>(n->pressRootY), n->pressTime);
    return true;
}

bool SGtkBackend::PresentNative(HWND hwnd) {
    Native* n = Find(hwnd);
    if (!n)
        return false;
    if (n->minimized)
        gtk_window_deiconify(GTK_WINDOW(n->window));
    if (!n->visible)
        ShowNativeWindow(hwnd, true, true);
    // A window that must not take focus is only raised, because gtk_window_present would activate
    // it.
    if (n->noActivate) {
        if (GdkWindow* window = gtk_widget_get_window(n->window))
            gdk_window_raise(window);
        return true;
    }
    gtk_window_present(GTK_WINDOW(n->window));
    if (GdkWindow* window = gtk_widget_get_window(n->window))
        gdk_window_raise(window);
    return true;
}

void SGtkBackend::PostWhenPainted(HWND hwnd, UINT msg) {
    Native* n = Find(hwnd);
    // A window without a record has no draw to wait for, so the message is posted at once.
    if (!n) {
        ::PostMessageW(hwnd, msg, 0, 0);
        return;
    }
    n->afterPaint.push_back(msg);
    // A hidden window keeps the message queued until its next draw after it is shown.
    if (n->visible)
        gtk_widget_queue_draw(n->window);
}

}  // namespace SOUI
