/*
 * Implements the GTK side of SGtkDropDestination: signal handlers on the widget feed one
 * destination object, stored as the widget's data. Each drag is followed by its context. The first
 * motion or drop asks for the uri-list once; a motion or drop that arrives before the data is
 * marked as owed and answered from OnData. EffectHere asks the host's handler, or the plain rule,
 * and Answer reports the result to GTK. FinishDrop ends the GTK drag first and hands the paths to
 * DeliverDrop from an idle callback. Follow(nullptr) then resets the per-drag state and sends any
 * owed DragLeave.
 */
#include "platform/kit/gtk/SGtkDropDestination.h"

#include <algorithm>
#include <utility>

#include <gtk/gtk.h>

#include "platform/kit/IHostDragHandler.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/gtk/SGtkUriList.h"

namespace SOUI {
namespace {

// Attach looks for this key, so a widget attached twice keeps its first destination.
constexpr const char* kDataKey = "tvc-drop-destination";

GdkAtom UriListAtom() { return gdk_atom_intern_static_string("text/uri-list"); }

// Each GDK action the source offers sets the matching kit bit.
DWORD OfferedEffects(GdkDragContext* context) {
    const GdkDragAction actions = gdk_drag_context_get_actions(context);
    DWORD offered = KIT_DROPEFFECT_NONE;
    if (actions & GDK_ACTION_COPY)
        offered |= KIT_DROPEFFECT_COPY;
    if (actions & GDK_ACTION_MOVE)
        offered |= KIT_DROPEFFECT_MOVE;
    if (actions & GDK_ACTION_LINK)
        offered |= KIT_DROPEFFECT_LINK;
    return offered;
}

// Link wins over copy and copy over move. For example, COPY|MOVE gives GDK_ACTION_COPY, and no bit
// gives action 0, which refuses the drop.
GdkDragAction ActionOf(DWORD effect) {
    if (effect & KIT_DROPEFFECT_LINK)
        return GDK_ACTION_LINK;
    if (effect & KIT_DROPEFFECT_COPY)
        return GDK_ACTION_COPY;
    if (effect & KIT_DROPEFFECT_MOVE)
        return GDK_ACTION_MOVE;
    return static_cast<GdkDragAction>(0);
}

// A host without a drag handler: its controls decide only at the drop, and
// the source is never asked to move (it would delete what it gave).
DWORD PlainHostEffect(const std::vector<std::wstring>& paths, DWORD offered) {
    // For example, COPY|MOVE offered gives copy, and only MOVE offered gives none.
    if (paths.empty())
        return KIT_DROPEFFECT_NONE;
    if (offered & KIT_DROPEFFECT_LINK)
        return KIT_DROPEFFECT_LINK;
    return offered & KIT_DROPEFFECT_COPY;
}

// Holds its own copy of the paths, so the idle callback does not read the destination's state.
struct PendingDrop {
    HWND hwnd;
    std::vector<std::wstring> paths;
    DWORD offered;
    CPoint pt;
};

}  // namespace

struct SGtkDropDestination::Signals {
    // Asks the source for its list, once per drag; the answer comes to OnData.
    static void RequestList(GtkWidget* w, SGtkDropDestination* d, guint time) {
        // m_requested is cleared only by Follow, so a second motion in the same drag asks for
        // nothing.
        if (!std::exchange(d->m_requested, true))
            gtk_drag_get_data(w, d->m_context.get(), UriListAtom(), time);
    }

    static gboolean OnMotion(GtkWidget* w, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
        auto* d = static_cast<SGtkDropDestination*>(data);
        d->Follow(context);
        d->m_point = d->ClientPoint(x, y);
        // Status 0 refuses drags whose targets do not include the uri-list.
        if (gtk_drag_dest_find_target(w, context, nullptr) == GDK_NONE) {
            gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
            return TRUE;
        }
        if (d->m_haveData) {
            d->Answer(d->EffectHere(), time);
            return TRUE;
        }
        // The answer waits for the list, asked for once per drag.
        d->m_motionOwed = true;
        d->m_motionTime = time;
        RequestList(w, d, time);
        return TRUE;
    }

    static void OnData(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint,
                       gpointer data) {
        auto* d = static_cast<SGtkDropDestination*>(data);
        // Data for a drag that is no longer followed is dropped.
        if (context != d->m_context.get())
            return;
        const gint length = gtk_selection_data_get_length(selection);
        const guchar* bytes = gtk_selection_data_get_data(selection);
        d->m_paths.clear();
        // Any other target, or an empty answer, leaves no paths, but m_haveData is still set so
        // owed answers go out.
        if (gtk_selection_data_get_target(selection) == UriListAtom() && length > 0 && bytes)
            d->m_paths =
                LocalPathsFromUriList(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
        d->m_haveData = true;
        // An owed drop goes first; FinishDrop ends with Follow(nullptr), which also clears an owed
        // motion.
        if (std::exchange(d->m_dropOwed, false)) {
            d->FinishDrop(d->m_dropTime);
            return;
        }
        if (std::exchange(d->m_motionOwed, false))
            d->Answer(d->EffectHere(), d->m_motionTime);
    }

    static void OnLeave(GtkWidget*, GdkDragContext* context, guint, gpointer data) {
        auto* d = static_cast<SGtkDropDestination*>(data);
        // GTK leaves the destination just before it drops on it: that is no leave.
        GdkEvent* event = gtk_get_current_event();
        // The current event tells a leave that comes just before a drop apart from a real one.
        const bool dropping = event && event->type == GDK_DROP_START;
        if (event)
            gdk_event_free(event);
        if (!dropping && context == d->m_context.get())
            d->Follow(nullptr);
    }

    static gboolean OnDrop(GtkWidget* w, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
        auto* d = static_cast<SGtkDropDestination*>(data);
        d->Follow(context);
        d->m_point = d->ClientPoint(x, y);
        if (gtk_drag_dest_find_target(w, context, nullptr) == GDK_NONE) {
            // The drop is refused with success FALSE, and the drag stops being followed.
            gtk_drag_finish(context, FALSE, FALSE, time);
            d->Follow(nullptr);
            return TRUE;
        }
        if (d->m_haveData) {
            d->FinishDrop(time);
            return TRUE;
        }
        // The drop is finished from OnData once the list arrives.
        d->m_dropOwed = true;
        d->m_dropTime = time;
        RequestList(w, d, time);
        return TRUE;
    }

    static gboolean RunDrop(gpointer data) {
        const auto* drop = static_cast<const PendingDrop*>(data);
        DeliverDrop(drop->hwnd, drop->paths, drop->offered, drop->pt);
        // Runs once; the destroy notify passed to g_idle_add_full frees the PendingDrop.
        return G_SOURCE_REMOVE;
    }

    // GLib calls this when the widget's data is replaced or the widget is finalized.
    static void Free(gpointer data) { delete static_cast<SGtkDropDestination*>(data); }
};

bool SGtkDropDestination::Attach(GtkWidget* widget, HWND hwnd) {
    if (!widget)
        return false;
    if (g_object_get_data(G_OBJECT(widget), kDataKey))
        return true;
    auto* d = new SGtkDropDestination(widget, hwnd);
    g_object_set_data_full(G_OBJECT(widget), kDataKey, d, &Signals::Free);
    // No defaults: every motion, leave and drop is answered here.
    static GtkTargetEntry uriList{const_cast<gchar*>("text/uri-list"), 0, 0};
    // With no GTK defaults, each status and finish comes from these handlers.
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), &uriList, 1,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(widget, "drag-motion", G_CALLBACK(&Signals::OnMotion), d);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(&Signals::OnLeave), d);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(&Signals::OnDrop), d);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(&Signals::OnData), d);
    return true;
}

bool SGtkDropDestination::DeliverDrop(HWND hwnd, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) {
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    if (!host)
        return false;
    IHostDragHandler* handler = IHostDragHandler::Get(hwnd);
    // A disabled host takes nothing; a handler that may have seen the drag is told it left.
    if (!host->IsNativeEnabled()) {
        if (handler)
            handler->DragLeave();
        return false;
    }
    if (handler)
        return handler->Drop(paths, offered, pt);
    // Without a handler, only a non-empty list goes to DropFiles.
    return !paths.empty() && host->DropFiles(paths, pt);
}

// The widget is going: its host, and the host's handler, may be gone already,
// so only the drag's reference is dropped.
SGtkDropDestination::~SGtkDropDestination() = default;

void SGtkDropDestination::Follow(GdkDragContext* context) {
    // The same context keeps its state, so the list and the flags last for the whole drag.
    if (context == m_context.get())
        return;
    // A handler that saw the previous drag is told it left before the state is reset.
    Leave();
    m_context.reset(context ? static_cast<GdkDragContext*>(g_object_ref(context)) : nullptr);
    m_requested = m_haveData = m_motionOwed = m_dropOwed = false;
    m_paths.clear();
    m_answered = KIT_DROPEFFECT_NONE;
}

DWORD SGtkDropDestination::EffectHere() {
    const DWORD offered = OfferedEffects(m_context.get());
    SHostWnd* host = SHostWnd::FromHwnd(m_hwnd);
    // A host that is gone or disabled gets DragLeave if it was told of the drag, and the answer is
    // none.
    if (!host || !host->IsNativeEnabled()) {
        Leave();
        return KIT_DROPEFFECT_NONE;
    }
    IHostDragHandler* handler = IHostDragHandler::Get(m_hwnd);
    if (!handler)
        return PlainHostEffect(m_paths, offered);
    // From here on a DragLeave is owed to the handler.
    m_handlerTold = true;
    // Never an effect the source did not offer.
    return handler->DragOver(m_paths, offered, m_point) & offered;
}

void SGtkDropDestination::Answer(DWORD effect, unsigned time) {
    m_answered = effect;
    gdk_drag_status(m_context.get(), ActionOf(effect), time);
}

void SGtkDropDestination::Leave() {
    // Sends DragLeave only once per drag, and only if DragOver was called.
    if (!std::exchange(m_handlerTold, false))
        return;
    if (IHostDragHandler* handler = IHostDragHandler::Get(m_hwnd))
        handler->DragLeave();
}

void SGtkDropDestination::FinishDrop(unsigned time) {
    // The offer is read while the context is still followed, before Follow(nullptr) drops it.
    const DWORD offered = OfferedEffects(m_context.get());
    const DWORD effect = EffectHere();
    // A new status is sent only when the effect changed since the last motion's answer.
    if (effect != m_answered)
        Answer(effect, time);
    // The source hears the end of the drop first: the handler may open a modal box.
    gtk_drag_finish(m_context.get(), effect != KIT_DROPEFFECT_NONE, FALSE, time);
    // The flush sends the finish to the source before the handler runs, which may be modal.
    gdk_display_flush(gtk_widget_get_display(m_widget));
    if (effect != KIT_DROPEFFECT_NONE) {
        m_handlerTold = false;  // the drop ends the drag for the handler
        // The handler's Drop runs from the main loop, after this signal has returned.
        g_idle_add_full(G_PRIORITY_DEFAULT, &Signals::RunDrop, new PendingDrop{m_hwnd, m_paths, offered, m_point},
                        [](gpointer p) { delete static_cast<PendingDrop*>(p); });
    }
    // When nothing was dropped, the handler told of the drag gets DragLeave here.
    Follow(nullptr);
}

CPoint SGtkDropDestination::ClientPoint(int x, int y) const {
    // For example, x=100 at factor 2 becomes client pixel 200.
    const int f = std::max(1, gtk_widget_get_scale_factor(m_widget));
    return CPoint(x * f, y * f);
}

}  // namespace SOUI
