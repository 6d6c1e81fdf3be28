#include "platform/kit/gtk/SGtkBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gtk/gtk.h>

#include "platform/kit/FileChooserPatterns.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SImeComposition.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/gtk/SGtkDropDestination.h"
#include "platform/kit/gtk/SGtkKeyMap.h"
#include "platform/kit/gtk/SGtkPlainShape.h"
#include "platform/kit/gtk/SGtkUriList.h"
#include "platform/kit/gtk/SGtkTrayIcon.h"
#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/gtk/SGtkWebView.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "platform/win/glib/CGlibMessagePump.h"

namespace SOUI {

struct SGtkBackend::Shared {
    SGtkBackend* self = nullptr;  // null once the back end is gone
    uint64_t clipboardSeq = 0;    // the newest clipboard request or write
};

struct SGtkBackend::Native : SNativeWindowRecord {
    SGtkBackend* backend = nullptr;
    GtkWidget* window = nullptr;    // owned: destroyed with the host's native window
    GtkWidget* children = nullptr;  // the GtkFixed holding the web views, once there is one
    GtkIMContext* im = nullptr;     // owned reference
    bool alphaVisual = false;
    bool inDraw = false;
    bool inConfigure = false;
    bool captured = false;
    bool preediting = false;
    int scale = 100;  // percent the host was last told
    int draws = 0;
    std::vector<UINT> afterPaint;  // messages posted to the host after its next draw
    // The last button press, for double clicks and the window manager's move.
    guint pressButton = 0;
    guint32 pressTime = 0;
    double pressX = 0, pressY = 0;
    double pressRootX = 0, pressRootY = 0;
    bool pressWasDouble = false;
    // A translucent host that the user cannot size; without an alpha visual its window is
    // shaped (GDK pixels, owned; null: not shaped yet) to its picture's `shape` and the web
    // views over it: `given`. A translucent window the user sizes keeps its rectangle (the
    // window manager places and sizes it, and its corners are square) and is painted over white.
    bool translucent = false;
    cairo_region_t* shape = nullptr;
    cairo_region_t* given = nullptr;
    cairo_region_t* shapeUnder = nullptr;  // owned: where its owners showed when `shape` was made
    CSize shapeSize;                       // the picture's size then
};

namespace {

int ScaleFactor(GtkWidget* w) { return std::max(1, gtk_widget_get_scale_factor(w)); }

// The screen assumed when the display names no monitor (screen pixels).
CRect NoMonitorRect() { return CRect(0, 0, 1920, 1080); }
CRect NoMonitorWorkArea() { return CRect(0, 0, 1920, 1040); }

WPARAM MouseKeys(guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK)
        keys |= MK_LBUTTON;
    if (state & GDK_BUTTON3_MASK)
        keys |= MK_RBUTTON;
    if (state & GDK_BUTTON2_MASK)
        keys |= MK_MBUTTON;
    if (state & GDK_SHIFT_MASK)
        keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        keys |= MK_CONTROL;
    return keys;
}

LPARAM PointOf(GtkWidget* w, double x, double y) {
    const int f = ScaleFactor(w);
    return MakePointParam(static_cast<int>(std::floor(x * f)), static_cast<int>(std::floor(y * f)));
}

GdkMonitor* MonitorOf(GtkWidget* w) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    if (w && gtk_widget_get_window(w))
        return gdk_display_get_monitor_at_window(display, gtk_widget_get_window(w));
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display))
        return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

// The monitor's full rectangle, or its work area, in screen pixels.
CRect ScreenRectOf(GdkMonitor* monitor, bool workArea) {
    GdkRectangle area{};
    if (workArea)
        gdk_monitor_get_workarea(monitor, &area);
    else
        gdk_monitor_get_geometry(monitor, &area);
    const int f = std::max(1, gdk_monitor_get_scale_factor(monitor));
    return CRect(area.x * f, area.y * f, (area.x + area.width) * f, (area.y + area.height) * f);
}

CRect WorkAreaOf(GdkMonitor* monitor) { return ScreenRectOf(monitor, true); }

const char* CursorName(const std::wstring& name) {
    static const std::pair<const wchar_t*, const char*> kNames[] = {
        {L"hand", "pointer"},
        {L"ibeam", "text"},
        {L"sizewe", "ew-resize"},
        {L"sizens", "ns-resize"},
        {L"sizenwse", "nwse-resize"},
        {L"sizenesw", "nesw-resize"},
        {L"sizeall", "move"},
        {L"wait", "wait"},
        {L"no", "not-allowed"},
        {L"cross", "crosshair"},
        {L"help", "help"},
        {L"appstarting", "progress"},
    };
    for (const auto& [kit, css] : kNames)
        if (name == kit)
            return css;
    return nullptr;
}

struct PendingText {
    std::weak_ptr<void> shared;
    uint64_t seq = 0;  // 0: a caller's request, answered whatever came since
    std::function<void(bool, const std::wstring&)> done;
};

}  // namespace

// ---- GTK's entry points ----

struct SGtkBackend::Signals {
    static gboolean OnDraw(GtkWidget* w, cairo_t* cr, gpointer data) {
        auto* n = static_cast<Native*>(data);
        ++n->draws;
        n->inDraw = true;
        n->host->Paint();
        n->inDraw = false;
        CRenderTarget* target = n->host->GetBackBuffer();
        if (!target)
            return TRUE;
        cairo_surface_t* surface = target->GetSurface();
        cairo_surface_flush(surface);
        GdkRectangle clip{};
        const bool clipped = gdk_cairo_get_clip_rectangle(cr, &clip);
        const CRect drawn(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
        cairo_save(cr);
        const int f = ScaleFactor(w);
        if (f > 1)
            cairo_scale(cr, 1.0 / f, 1.0 / f);
        if (n->alphaVisual) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        } else {
            // Without a compositor the same picture, over white and over the owners' pictures
            // that lie under it (a mask dims its owner's picture); the window is shaped to what
            // stays of it.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            if (n->translucent) {
                n->backend->PaintOwners(n, cr, 0);
                n->backend->UpdateShape(n, clipped ? &drawn : nullptr);
            }
        }
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // The frame goes to the X server at the end of this paint, before any message is served.
        for (UINT msg : std::exchange(n->afterPaint, {}))
            ::PostMessageW(n->hwnd, msg, 0, 0);
        n->backend->RepaintPlainDependents(n);
        // The web views over the host's picture.
        if (n->children)
            gtk_container_propagate_draw(GTK_CONTAINER(w), n->children, cr);
        return TRUE;
    }

    static gboolean OnButtonPress(GtkWidget* w, GdkEventButton* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        // A press beside the web views takes the keyboard back from them.
        if (gtk_window_get_focus(GTK_WINDOW(w)))
            gtk_window_set_focus(GTK_WINDOW(w), nullptr);
        // GDK's own double and triple presses: the kit counts clicks itself.
        if (e->type != GDK_BUTTON_PRESS)
            return TRUE;
        int dblTime = 400, dblDistance = 5;
        g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &dblTime, "gtk-double-click-distance",
                     &dblDistance, nullptr);
        const bool dbl = !n->pressWasDouble && e->button == n->pressButton &&
                         e->time - n->pressTime <= static_cast<guint32>(dblTime) &&
                         std::fabs(e->x - n->pressX) <= dblDistance && std::fabs(e->y - n->pressY) <= dblDistance;
        n->pressButton = e->button;
        n->pressTime = e->time;
        n->pressX = e->x;
        n->pressY = e->y;
        n->pressRootX = e->x_root;
        n->pressRootY = e->y_root;
        n->pressWasDouble = dbl;
        UINT msg = 0;
        WPARAM keys = MouseKeys(e->state);
        switch (e->button) {
        case 1:
            msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            keys |= MK_LBUTTON;
            break;
        case 2:
            msg = WM_MBUTTONDOWN;
            keys |= MK_MBUTTON;
            break;
        case 3:
            msg = WM_RBUTTONDOWN;
            keys |= MK_RBUTTON;
            break;
        default:
            return FALSE;
        }
        n->backend->Deliver(n->hwnd, msg, keys, PointOf(w, e->x, e->y));
        return TRUE;
    }

    static gboolean OnButtonRelease(GtkWidget* w, GdkEventButton* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        const UINT msg = e->button == 1   ? WM_LBUTTONUP
                         : e->button == 2 ? WM_MBUTTONUP
                         : e->button == 3 ? WM_RBUTTONUP
                                          : 0;
        if (!msg)
            return FALSE;
        WPARAM keys = MouseKeys(e->state);
        keys &= ~(e->button == 1 ? MK_LBUTTON : e->button == 2 ? MK_MBUTTON : MK_RBUTTON);
        n->backend->Deliver(n->hwnd, msg, keys, PointOf(w, e->x, e->y));
        return TRUE;
    }

    static gboolean OnMotion(GtkWidget* w, GdkEventMotion* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        n->backend->Deliver(n->hwnd, WM_MOUSEMOVE, MouseKeys(e->state), PointOf(w, e->x, e->y));
        return TRUE;
    }

    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        // Leaving into a child window, or a grab's own crossing, is not leaving.
        if (e->detail == GDK_NOTIFY_INFERIOR || e->mode != GDK_CROSSING_NORMAL || n->captured)
            return FALSE;
        n->backend->Deliver(n->hwnd, WM_MOUSELEAVE, 0, 0);
        return FALSE;
    }

    static gboolean OnScroll(GtkWidget* w, GdkEventScroll* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        WPARAM keys = MouseKeys(e->state);
        int delta = 0;
        switch (e->direction) {
        case GDK_SCROLL_UP:
            delta = 120;
            break;
        case GDK_SCROLL_DOWN:
            delta = -120;
            break;
        // A horizontal wheel is the vertical one with Shift held.
        case GDK_SCROLL_LEFT:
            delta = 120;
            keys |= MK_SHIFT;
            break;
        case GDK_SCROLL_RIGHT:
            delta = -120;
            keys |= MK_SHIFT;
            break;
        case GDK_SCROLL_SMOOTH: {
            double dx = 0, dy = 0;
            gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
            if (std::fabs(dx) > std::fabs(dy)) {
                delta = static_cast<int>(std::lround(-dx * 120));
                keys |= MK_SHIFT;
            } else {
                delta = static_cast<int>(std::lround(-dy * 120));
            }
            break;
        }
        }
        if (delta == 0)
            return TRUE;
        n->backend->Deliver(n->hwnd, WM_MOUSEWHEEL,
                            MakeWParam(static_cast<uint32_t>(keys), static_cast<uint16_t>(delta)),
                            PointOf(w, e->x, e->y));
        return TRUE;
    }

    static gboolean OnKeyPress(GtkWidget* w, GdkEventKey* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        // A focused web view takes its keys through GTK itself.
        if (gtk_window_get_focus(GTK_WINDOW(w)))
            return FALSE;
        SGtkBackend* backend = n->backend;
        const HWND hwnd = n->hwnd;
        // While the input method composes, the keys are its own.
        if (n->preediting && gtk_im_context_filter_keypress(n->im, e))
            return TRUE;
        const UINT vk = VirtualKeyFromKeyval(e->keyval);
        const UINT mods = KitModifiersFromState(e->state);
        if (vk) {
            backend->Deliver(hwnd, (mods & kModAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, MakeKeyParam(mods));
            n = backend->Find(hwnd);  // the key may have closed the window
            if (!n)
                return TRUE;
        }
        if (gtk_im_context_filter_keypress(n->im, e))
            return TRUE;
        // Keys whose characters input methods do not commit.
        const bool plain = !(mods & (kModCtrl | kModAlt));
        if (plain && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
            backend->Deliver(hwnd, WM_CHAR, vk, MakeKeyParam(mods));
        return TRUE;
    }

    static gboolean OnKeyRelease(GtkWidget* w, GdkEventKey* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        if (gtk_window_get_focus(GTK_WINDOW(w)))
            return FALSE;
        if (gtk_im_context_filter_keypress(n->im, e))
            return TRUE;
        if (const UINT vk = VirtualKeyFromKeyval(e->keyval))
            n->backend->Deliver(n->hwnd, WM_KEYUP, vk, MakeKeyParam(KitModifiersFromState(e->state)));
        return TRUE;
    }

    static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
        auto* n = static_cast<Native*>(data);
        gtk_im_context_focus_in(n->im);
        ::SendMessageW(n->hwnd, WM_SETFOCUS, 0, 0);
        return FALSE;
    }

    static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
        auto* n = static_cast<Native*>(data);
        gtk_im_context_focus_out(n->im);
        ::SendMessageW(n->hwnd, WM_KILLFOCUS, 0, 0);
        return FALSE;
    }

    static gboolean OnConfigure(GtkWidget* w, GdkEventConfigure* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        const int f = ScaleFactor(w);
        const CRect rect(e->x * f, e->y * f, (e->x + e->width) * f, (e->y + e->height) * f);
        const HWND hwnd = n->hwnd;
        const bool moved = rect.TopLeft() != n->host->GetNativeRect().TopLeft();
        if (rect != n->host->GetNativeRect()) {
            // The window manager moved or sized the window: the host follows.
            n->inConfigure = true;
            n->host->MoveWindow(rect);
            n->inConfigure = false;
        }
        if (Native* alive = n->backend->Find(hwnd)) {
            alive->backend->CheckScale(alive);
            // Pictures of owners painted under a window change with its place.
            if (moved && alive->translucent && !alive->alphaVisual)
                gtk_widget_queue_draw(alive->window);
            if (moved)
                alive->backend->RepaintPlainDependents(alive);
        }
        return FALSE;
    }

    static void OnScaleFactor(GObject*, GParamSpec*, gpointer data) {
        auto* n = static_cast<Native*>(data);
        n->backend->CheckScale(n);
    }

    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
        auto* n = static_cast<Native*>(data);
        const bool minimized = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        const bool maximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        if (minimized == n->minimized && maximized == n->maximized)
            return FALSE;
        n->minimized = minimized;
        n->maximized = maximized;
        // The host learns the new state the way a window learns it from the system.
        const CRect rect = n->host->GetNativeRect();
        const WPARAM kind = minimized ? SIZE_MINIMIZED : maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        n->backend->Deliver(n->hwnd, WM_SIZE, kind, minimized ? 0 : MakePointParam(rect.Width(), rect.Height()));
        return FALSE;
    }

    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
        // The host decides; GTK never destroys a host's window by itself.
        auto* n = static_cast<Native*>(data);
        n->backend->Deliver(n->hwnd, WM_CLOSE, 0, 0);
        return TRUE;
    }

    static void OnImCommit(GtkIMContext*, gchar* text, gpointer data) {
        auto* n = static_cast<Native*>(data);
        SGtkBackend* backend = n->backend;
        const HWND hwnd = n->hwnd;
        for (wchar_t c : platform::Utf8ToWide(text ? text : ""))
            if (!backend->Deliver(hwnd, WM_CHAR, static_cast<WPARAM>(c), 0) && !backend->Find(hwnd))
                return;
    }

    static void OnPreeditStart(GtkIMContext*, gpointer data) {
        auto* n = static_cast<Native*>(data);
        n->preediting = true;
        n->backend->Deliver(n->hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    }

    static void OnPreeditChanged(GtkIMContext* im, gpointer data) {
        auto* n = static_cast<Native*>(data);
        gchar* text = nullptr;
        gint cursor = 0;
        gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
        SImeComposition composition;
        composition.text = platform::Utf8ToWide(text ? text : "");
        composition.cursor = cursor;
        g_free(text);
        n->backend->Deliver(n->hwnd, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&composition));
    }

    static void OnPreeditEnd(GtkIMContext*, gpointer data) {
        auto* n = static_cast<Native*>(data);
        n->preediting = false;
        n->backend->Deliver(n->hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    }

    static void OnClipboardOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer data) {
        auto* backend = static_cast<SGtkBackend*>(data);
        auto* pending = new PendingText{backend->m_shared, ++backend->m_shared->clipboardSeq, nullptr};
        gtk_clipboard_request_text(clipboard, &Signals::OnClipboardText, pending);
    }

    static void OnClipboardText(GtkClipboard*, const gchar* text, gpointer data) {
        std::unique_ptr<PendingText> pending(static_cast<PendingText*>(data));
        std::shared_ptr<Shared> shared = std::static_pointer_cast<Shared>(pending->shared.lock());
        if (!shared || !shared->self)
            return;
        const std::wstring wide = platform::Utf8ToWide(text ? text : "");
        if (pending->seq != 0) {
            // Only the newest fetch (or write) sets what a paste gets.
            if (pending->seq != shared->clipboardSeq)
                return;
            shared->self->m_clipboardText = wide;
            shared->self->m_clipboardKnown = text != nullptr;
            return;
        }
        if (pending->done)
            pending->done(text != nullptr, wide);
    }

    // Xft.dpi changed (a settings daemon, or the user): every window checks its scale.
    static void OnXftDpi(GObject*, GParamSpec*, gpointer data) {
        auto* backend = static_cast<SGtkBackend*>(data);
        for (HWND hwnd : backend->GetWindows())
            if (Native* n = backend->Find(hwnd))
                backend->CheckScale(n);
    }

    struct ChooserRun {
        SMessageLoop* loop;
        int response;
    };

    static void OnChooserResponse(GtkDialog*, gint response, gpointer data) {
        auto* run = static_cast<ChooserRun*>(data);
        run->response = response;
        run->loop->Quit(0);
    }
};

// ---- life ----

std::unique_ptr<SGtkBackend> SGtkBackend::Create(std::string* error) {
    if (!gdk_display_get_default()) {
        if (error)
            *error = "GTK is not initialised (no display)";
        return nullptr;
    }
    if (GetMessageQueueFd() < 0) {
        if (error)
            *error = "the thread's message queue could not be made";
        return nullptr;
    }
    std::unique_ptr<SGtkBackend> backend(new SGtkBackend());
    backend->m_shared = std::make_shared<Shared>();
    backend->m_shared->self = backend.get();
    backend->m_pump = std::make_shared<CGlibMessagePump>(g_main_context_default());
    backend->m_previousPump = InstallMessagePump(backend->m_pump);
    backend->m_previousBackend = SetThreadBackend(backend.get());
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    backend->m_ownerChangeHandler =
        g_signal_connect(clipboard, "owner-change", G_CALLBACK(&Signals::OnClipboardOwnerChange), backend.get());
    Signals::OnClipboardOwnerChange(clipboard, nullptr, backend.get());
    backend->m_xftDpiHandler = g_signal_connect(gtk_settings_get_default(), "notify::gtk-xft-dpi",
                                                G_CALLBACK(&Signals::OnXftDpi), backend.get());
    return backend;
}

SGtkBackend::~SGtkBackend() {
    m_shared->self = nullptr;
    m_trayIcons.clear();
    if (m_chooser)
        CancelFileChooser();
    g_signal_handler_disconnect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), m_ownerChangeHandler);
    g_signal_handler_disconnect(gtk_settings_get_default(), m_xftDpiHandler);
    std::vector<HWND> left;
    for (const auto& [hwnd, native] : m_natives)
        left.push_back(hwnd);
    for (HWND hwnd : left)
        DestroyNativeWindow(hwnd);
    for (auto& [hwnd, children] : m_webContainers)
        g_object_unref(children);
    if (GetThreadBackend() == this)
        SetThreadBackend(m_previousBackend);
    InstallMessagePump(m_previousPump);
}

SGtkBackend::Native* SGtkBackend::Find(HWND hwnd) const { return m_natives.Find(hwnd); }

bool SGtkBackend::Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Native* n = Find(hwnd);
    if (!n || !n->enabled)
        return false;
    MSG m{hwnd, msg, wParam, lParam};
    if (SMessageLoop* loop = SMessageLoop::GetCurrent())
        if (loop->PreTranslateMessage(&m))
            return true;
    return ::TrySendMessageW(hwnd, msg, wParam, lParam);
}

// ---- translucent windows without a compositor ----

void SGtkBackend::PaintOwners(Native* n, cairo_t* cr, int depth) {
    Native* owner = Find(n->owner);
    if (!owner || !owner->visible || depth > 8)
        return;
    CRenderTarget* picture = owner->host->GetBackBuffer();
    if (!picture)
        return;
    const CRect rect = n->host->GetNativeRect();
    const CRect ownerRect = owner->host->GetNativeRect();
    cairo_save(cr);
    cairo_translate(cr, ownerRect.left - rect.left, ownerRect.top - rect.top);
    if (owner->translucent && !owner->alphaVisual)
        PaintOwners(owner, cr, depth + 1);
    cairo_surface_t* surface = picture->GetSurface();
    cairo_surface_flush(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void SGtkBackend::UpdateShape(Native* n, const CRect* part) {
    CRenderTarget* picture = n->host->GetBackBuffer();
    GdkWindow* window = gtk_widget_get_window(n->window);
    if (!picture || !window)
        return;
    // Where its owners' windows show (GDK pixels, from its origin): it keeps those pixels and
    // paints the owners' pictures there itself.
    const int f = ScaleFactor(n->window);
    const CRect rect = n->host->GetNativeRect();
    cairo_region_t* under = cairo_region_create();
    int depth = 0;
    for (const Native* owner = Find(n->owner); owner && owner->visible && depth <= 8;
         owner = Find(owner->owner), ++depth) {
        const CRect ownerRect = owner->host->GetNativeRect();
        const int dx = (ownerRect.left - rect.left) / f, dy = (ownerRect.top - rect.top) / f;
        if (owner->given) {
            cairo_region_t* shown = cairo_region_copy(owner->given);
            cairo_region_translate(shown, dx, dy);
            cairo_region_union(under, shown);
            cairo_region_destroy(shown);
        } else if (!owner->translucent || owner->alphaVisual) {
            const cairo_rectangle_int_t whole{dx, dy, ownerRect.Width() / f, ownerRect.Height() / f};
            cairo_region_union_rectangle(under, &whole);
        }
    }
    const CSize size = picture->GetSize();
    const cairo_rectangle_int_t own{0, 0, (size.cx + f - 1) / f, (size.cy + f - 1) / f};
    cairo_region_intersect_rectangle(under, &own);
    if (!n->shape || !n->shapeUnder || !cairo_region_equal(under, n->shapeUnder) || size != n->shapeSize)
        part = nullptr;
    cairo_region_t* shape = PlainScreenShape(picture->GetSurface(), f, part);
    if (part) {
        // The rest of the window keeps the shape it had.
        cairo_region_t* whole = cairo_region_copy(n->shape);
        const cairo_rectangle_int_t area{part->left, part->top, part->Width(), part->Height()};
        cairo_region_subtract_rectangle(whole, &area);
        cairo_region_union(whole, shape);
        cairo_region_destroy(shape);
        shape = whole;
    }
    if (n->shapeUnder)
        cairo_region_destroy(n->shapeUnder);
    n->shapeUnder = under;
    n->shapeSize = size;
    if (n->shape)
        cairo_region_destroy(n->shape);
    n->shape = shape;
    // The web views paint over the picture: their rectangles stay whole.
    cairo_region_t* given = cairo_region_copy(shape);
    cairo_region_union(given, n->shapeUnder);
    if (n->children)
        gtk_container_foreach(
            GTK_CONTAINER(n->children),
            [](GtkWidget* child, gpointer region) {
                GtkAllocation a{};
                gtk_widget_get_allocation(child, &a);
                if (gtk_widget_get_visible(child))
                    cairo_region_union_rectangle(static_cast<cairo_region_t*>(region), &a);
            },
            given);
    if (n->given && cairo_region_equal(n->given, given)) {
        cairo_region_destroy(given);
        return;
    }
    // What the shape gains is drawn anew: X keeps there whatever the screen showed before.
    cairo_region_t* gained = cairo_region_copy(given);
    if (n->given) {
        cairo_region_subtract(gained, n->given);
        cairo_region_destroy(n->given);
    }
    n->given = given;
    gdk_window_shape_combine_region(window, given, 0, 0);
    if (!cairo_region_is_empty(gained))
        gtk_widget_queue_draw_region(n->window, gained);
    cairo_region_destroy(gained);
}

void SGtkBackend::RepaintPlainDependents(Native* n) {
    for (const auto& [hwnd, other] : m_natives)
        if (other->owner == n->hwnd && other->visible && other->translucent && !other->alphaVisual)
            gtk_widget_queue_draw(other->window);
}

// ---- windows ----

bool SGtkBackend::CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) {
    if (!host || m_natives.Contains(hwnd))
        return false;
    auto native = std::make_unique<Native>();
    Native* n = native.get();
    n->backend = this;
    n->host = host;
    n->hwnd = hwnd;
    n->scale = host->GetScale();
    n->translucent = params.translucent && !host->IsResizable();
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    n->window = w;
    gtk_window_set_decorated(GTK_WINDOW(w), FALSE);
    gtk_widget_set_app_paintable(w, TRUE);
    if (params.translucent) {
        GdkScreen* screen = gtk_widget_get_screen(w);
        GdkVisual* visual = gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
        if (visual) {
            gtk_widget_set_visual(w, visual);
            n->alphaVisual = true;
        }
    }
    n->taskbarButton = !params.toolWindow;
    if (params.toolWindow) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(w), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(w), TRUE);
    }
    if (params.noActivate) {
        n->noActivate = true;
        gtk_window_set_accept_focus(GTK_WINDOW(w), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(w), FALSE);
        // The type is fixed once the window is realised, below.
        if (params.toolWindow)
            gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_NOTIFICATION);
    }
    if (const Native* owner = Find(params.owner))
        gtk_window_set_transient_for(GTK_WINDOW(w), GTK_WINDOW(owner->window));
    gtk_window_set_keep_above(GTK_WINDOW(w), params.topMost);
    gtk_window_set_title(GTK_WINDOW(w), platform::WideToUtf8(params.title).c_str());
    gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                 GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                 GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(w, "draw", G_CALLBACK(&Signals::OnDraw), n);
    g_signal_connect(w, "button-press-event", G_CALLBACK(&Signals::OnButtonPress), n);
    g_signal_connect(w, "button-release-event", G_CALLBACK(&Signals::OnButtonRelease), n);
    g_signal_connect(w, "motion-notify-event", G_CALLBACK(&Signals::OnMotion), n);
    g_signal_connect(w, "leave-notify-event", G_CALLBACK(&Signals::OnLeave), n);
    g_signal_connect(w, "scroll-event", G_CALLBACK(&Signals::OnScroll), n);
    g_signal_connect(w, "key-press-event", G_CALLBACK(&Signals::OnKeyPress), n);
    g_signal_connect(w, "key-release-event", G_CALLBACK(&Signals::OnKeyRelease), n);
    g_signal_connect(w, "focus-in-event", G_CALLBACK(&Signals::OnFocusIn), n);
    g_signal_connect(w, "focus-out-event", G_CALLBACK(&Signals::OnFocusOut), n);
    g_signal_connect(w, "configure-event", G_CALLBACK(&Signals::OnConfigure), n);
    g_signal_connect(w, "notify::scale-factor", G_CALLBACK(&Signals::OnScaleFactor), n);
    g_signal_connect(w, "window-state-event", G_CALLBACK(&Signals::OnWindowState), n);
    g_signal_connect(w, "delete-event", G_CALLBACK(&Signals::OnDelete), n);
    gtk_widget_realize(w);
    n->im = gtk_im_multicontext_new();
    gtk_im_context_set_client_window(n->im, gtk_widget_get_window(w));
    g_signal_connect(n->im, "commit", G_CALLBACK(&Signals::OnImCommit), n);
    g_signal_connect(n->im, "preedit-start", G_CALLBACK(&Signals::OnPreeditStart), n);
    g_signal_connect(n->im, "preedit-changed", G_CALLBACK(&Signals::OnPreeditChanged), n);
    g_signal_connect(n->im, "preedit-end", G_CALLBACK(&Signals::OnPreeditEnd), n);
    m_natives.Add(hwnd, std::move(native));
    m_natives.SetOwner(hwnd, params.owner);
    AttachWebContainer(n);
    SetNativeMinSize(hwnd, params.minSize);
    MoveNativeWindow(hwnd, params.rect);
    return true;
}

void SGtkBackend::DestroyNativeWindow(HWND hwnd) {
    std::unique_ptr<Native> n = m_natives.Remove(hwnd);
    if (!n)
        return;
    if (n->captured)
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    g_signal_handlers_disconnect_by_data(n->im, n.get());
    gtk_im_context_set_client_window(n->im, nullptr);
    g_object_unref(n->im);
    g_signal_handlers_disconnect_by_data(n->window, n.get());
    gtk_widget_destroy(n->window);
    if (n->shape)
        cairo_region_destroy(n->shape);
    if (n->given)
        cairo_region_destroy(n->given);
    if (n->shapeUnder)
        cairo_region_destroy(n->shapeUnder);
    // Web views still open keep their own reference on the container.
    if (auto web = m_webContainers.find(hwnd); web != m_webContainers.end()) {
        g_object_unref(web->second);
        m_webContainers.erase(web);
    }
}

void SGtkBackend::ShowNativeWindow(HWND hwnd, bool show, bool activate) {
    Native* n = Find(hwnd);
    if (!n)
        return;
    GtkWindow* window = GTK_WINDOW(n->window);
    if (!show) {
        gtk_widget_hide(n->window);
        n->visible = false;
        return;
    }
    // GTK forgets the position of a hidden window.
    MoveNativeWindow(hwnd, n->host->GetNativeRect());
    activate = activate && !n->noActivate;
    // Shaped before it is mapped: no square corners flash by.
    if (n->translucent && !n->alphaVisual) {
        n->host->Paint();
        UpdateShape(n);
    }
    gtk_window_set_focus_on_map(window, activate);
    gtk_widget_show(n->window);
    n->visible = true;
    // The first frame covers the whole shape, not only the part the host last invalidated.
    if (n->translucent && !n->alphaVisual)
        gtk_widget_queue_draw(n->window);
    if (activate)
        gtk_window_present(window);
}

void SGtkBackend::MoveNativeWindow(HWND hwnd, const CRect& rect) {
    Native* n = Find(hwnd);
    if (!n || n->inConfigure)
        return;
    const int f = ScaleFactor(n->window);
    gtk_window_move(GTK_WINDOW(n->window), rect.left / f, rect.top / f);
    gtk_window_resize(GTK_WINDOW(n->window), std::max(1, rect.Width() / f), std::max(1, rect.Height() / f));
}

void SGtkBackend::SetNativeTitle(HWND hwnd, const std::wstring& title) {
    if (Native* n = Find(hwnd))
        gtk_window_set_title(GTK_WINDOW(n->window), platform::WideToUtf8(title).c_str());
}

void SGtkBackend::EnableNativeWindow(HWND hwnd, bool enable) {
    if (Native* n = Find(hwnd))
        n->enabled = enable;
}

void SGtkBackend::SetNativeTopMost(HWND hwnd, bool topMost) {
    if (Native* n = Find(hwnd))
        gtk_window_set_keep_above(GTK_WINDOW(n->window), topMost);
}

void SGtkBackend::SetNativeMinSize(HWND hwnd, const CSize& minSize) {
    Native* n = Find(hwnd);
    if (!n)
        return;
    const int f = ScaleFactor(n->window);
    GdkGeometry hints{};
    hints.min_width = std::max(1, (minSize.cx + f - 1) / f);
    hints.min_height = std::max(1, (minSize.cy + f - 1) / f);
    n->minSize = minSize;
    gtk_window_set_geometry_hints(GTK_WINDOW(n->window), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

CSize SGtkBackend::GetNativeMinSize(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::minSize); }

void SGtkBackend::InvalidateNative(HWND hwnd, const CRect& dirty) {
    Native* n = Find(hwnd);
    if (!n || n->inDraw || !n->visible)
        return;
    if (dirty.IsRectEmpty()) {
        gtk_widget_queue_draw(n->window);
        return;
    }
    const int f = ScaleFactor(n->window);
    gtk_widget_queue_draw_area(n->window, dirty.left / f, dirty.top / f, (dirty.Width() + f - 1) / f + 1,
                               (dirty.Height() + f - 1) / f + 1);
}

void SGtkBackend::SetNativeCapture(HWND hwnd, bool capture) {
    Native* n = Find(hwnd);
    if (!n || capture == n->captured)
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (capture) {
        GdkWindow* window = gtk_widget_get_window(n->window);
        n->captured = window && gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr,
                                              nullptr, nullptr) == GDK_GRAB_SUCCESS;
    } else {
        gdk_seat_ungrab(seat);
        n->captured = false;
    }
}

void SGtkBackend::SetCursor(HWND hwnd, const std::wstring& name) {
    Native* n = Find(hwnd);
    GdkWindow* window = n ? gtk_widget_get_window(n->window) : nullptr;
    if (!window)
        return;
    const char* css = CursorName(name);
    GdkCursor* cursor = css ? gdk_cursor_new_from_name(gdk_window_get_display(window), css) : nullptr;
    gdk_window_set_cursor(window, cursor);
    if (cursor)
        g_object_unref(cursor);
}

int SGtkBackend::GetScale(HWND hwnd) const {
    const Native* n = Find(hwnd);
    GdkMonitor* monitor = MonitorOf(n ? n->window : nullptr);
    const int factor = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    // Xft.dpi as GTK sees it (1024ths of a dot per inch, per logical pixel).
    int xftDpi = -1;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
    const double dpi = xftDpi > 0 ? xftDpi / 1024.0 : 96.0;
    return static_cast<int>(std::lround(factor * 100.0 * dpi / 96.0));
}

CRect SGtkBackend::GetWorkArea(HWND hwnd) const {
    const Native* n = Find(hwnd);
    GdkMonitor* monitor = MonitorOf(n ? n->window : nullptr);
    if (!monitor)
        return NoMonitorWorkArea();
    return WorkAreaOf(monitor);
}

std::vector<CRect> SGtkBackend::GetMonitorWorkAreas() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return std::vector<CRect>{GetWorkArea(nullptr)};
    std::vector<CRect> areas;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (!monitor)
            continue;
        const CRect rect = WorkAreaOf(monitor);
        if (monitor == primary)
            areas.insert(areas.begin(), rect);
        else
            areas.push_back(rect);
    }
    return areas.empty() ? std::vector<CRect>{GetWorkArea(nullptr)} : areas;
}

bool SGtkBackend::IsScreenComposited() const {
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_screen_is_composited(screen);
}

HWND SGtkBackend::GetActiveNative() const {
    for (const auto& [hwnd, n] : m_natives)
        if (n->visible && gtk_window_is_active(GTK_WINDOW(n->window)))
            return hwnd;
    return nullptr;
}

void SGtkBackend::CheckScale(Native* n) {
    const int percent = NormalizeScale(GetScale(n->hwnd));
    if (percent == n->scale)
        return;
    n->scale = percent;
    const HWND hwnd = n->hwnd;
    const uint32_t dpi = static_cast<uint32_t>(percent * 96 / 100);
    ::SendMessageW(hwnd, WM_DPICHANGED, MakeWParam(dpi, dpi), 0);
    if (Find(hwnd))
        ::SendMessageW(hwnd, UM_SETSCALE, static_cast<WPARAM>(percent), 0);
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
    if (n->minimized)
        gtk_window_deiconify(GTK_WINDOW(n->window));
    if (n->maximized)
        gtk_window_unmaximize(GTK_WINDOW(n->window));
}

bool SGtkBackend::IsNativeMinimized(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::minimized); }

bool SGtkBackend::IsNativeMaximized(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::maximized); }

SGtkBackend::Native* SGtkBackend::TakePress(HWND hwnd) {
    Native* n = Find(hwnd);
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
    if (!n) {
        ::PostMessageW(hwnd, msg, 0, 0);
        return;
    }
    n->afterPaint.push_back(msg);
    if (n->visible)
        gtk_widget_queue_draw(n->window);
}

HWND SGtkBackend::GetNativeOwner(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::owner); }

bool SGtkBackend::SetNativeOwner(HWND hwnd, HWND owner) {
    if (!m_natives.SetOwner(hwnd, owner))
        return false;
    const Native* o = Find(owner);
    gtk_window_set_transient_for(GTK_WINDOW(Find(hwnd)->window), o ? GTK_WINDOW(o->window) : nullptr);
    return true;
}

bool SGtkBackend::HasNativeTaskbarButton(HWND hwnd) const {
    return m_natives.Get(hwnd, &SNativeWindowRecord::taskbarButton, false);
}

bool SGtkBackend::SetNativeTaskbarButton(HWND hwnd, bool shown) {
    if (!m_natives.SetTaskbarButton(hwnd, shown))
        return false;
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(Find(hwnd)->window), shown ? FALSE : TRUE);
    return true;
}

// ---- input method ----

void SGtkBackend::SetImeCursorRect(HWND hwnd, const CRect& rect) {
    Native* n = Find(hwnd);
    if (!n)
        return;
    const int f = ScaleFactor(n->window);
    GdkRectangle area{rect.left / f, rect.top / f, std::max(1, rect.Width() / f), std::max(1, rect.Height() / f)};
    gtk_im_context_set_cursor_location(n->im, &area);
}

CRect SGtkBackend::GetMonitorRect(CPoint pt) const {
    std::vector<CRect> monitors;
    if (GdkDisplay* display = gdk_display_get_default())
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
                monitors.push_back(ScreenRectOf(monitor, false));
    return monitors.empty() ? NoMonitorRect() : NearestMonitor(monitors, pt);
}

// ---- clipboard ----

bool SGtkBackend::SetClipboardText(const std::wstring& text) {
    const std::string utf8 = platform::WideToUtf8(text);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), static_cast<gint>(utf8.size()));
    gtk_clipboard_set_can_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), nullptr, 0);
    m_clipboardText = text;
    m_clipboardKnown = true;
    ++m_shared->clipboardSeq;  // fetches still under way are older than this
    return true;
}

bool SGtkBackend::GetClipboardText(std::wstring* text) {
    if (!m_clipboardKnown)
        return false;
    *text = m_clipboardText;
    return true;
}

void SGtkBackend::RequestClipboardText(std::function<void(bool, const std::wstring&)> done) {
    auto* pending = new PendingText{m_shared, 0, std::move(done)};
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &Signals::OnClipboardText, pending);
}

// ---- tray ----

bool SGtkBackend::SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                              const BitmapPtr& icon) {
    const SGtkTrayIcon::Params params{callbackWnd, callbackMsg, tip, icon};
    if (auto it = m_trayIcons.find(id); it != m_trayIcons.end()) {
        it->second->Update(params);
        return true;
    }
    std::unique_ptr<SGtkTrayIcon> made = SGtkTrayIcon::Create(id, params);
    if (!made)
        return false;
    m_trayIcons[id] = std::move(made);
    return true;
}

bool SGtkBackend::RemoveTrayIcon(UINT id) { return m_trayIcons.erase(id) > 0; }

std::string SGtkBackend::GetTrayBusName(UINT id) const {
    auto it = m_trayIcons.find(id);
    return it == m_trayIcons.end() ? std::string() : it->second->GetBusName();
}

// ---- drops ----

bool SGtkBackend::RegisterDropTarget(HWND hwnd) {
    Native* n = Find(hwnd);
    if (!n)
        return false;
    return SGtkDropDestination::Attach(n->window, hwnd);
}

bool SGtkBackend::DeliverUriListDrop(HWND hwnd, int x, int y, const std::string& uriList) {
    Native* n = Find(hwnd);
    if (!n || !n->enabled)
        return false;
    const std::vector<std::wstring> paths = LocalPathsFromUriList(uriList);
    if (paths.empty())
        return false;
    return SGtkDropDestination::DeliverDrop(hwnd, paths, KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_LINK, CPoint(x, y));
}

// ---- file chooser ----

bool SGtkBackend::ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    std::vector<std::wstring> chosen;
    if (!paths || RunFileChooser(request, &chosen) != FileChooserAnswer::Picked || chosen.empty())
        return false;
    *paths = std::move(chosen);
    return true;
}

namespace {

// GTK matches a filter's globs with case; the program's patterns match without it.
gboolean MatchChooserFilter(const GtkFileFilterInfo* info, gpointer data) {
    if (!info->display_name)
        return FALSE;
    const auto* patterns = static_cast<const std::wstring*>(data);
    return MatchFilePatterns(platform::Utf8ToWide(info->display_name), *patterns);
}

void FreeChooserPatterns(gpointer data) { delete static_cast<std::wstring*>(data); }

// Whether the picked path names what the request asks for on disk.
bool ExistsAsAsked(const std::string& path, bool folder) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return folder ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

}  // namespace

FileChooserAnswer SGtkBackend::RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    if (m_chooser || !paths)
        return FileChooserAnswer::Cancelled;
    const Native* owner = Find(request.owner);
    // Without a title the window manager shows the program's name, which says nothing of the action.
    const std::wstring title = !request.title.empty() ? request.title
                               : request.pickFolders  ? std::wstring(L"Select Folder")
                                                      : std::wstring(L"Select File");
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        platform::WideToUtf8(title).c_str(), owner ? GTK_WINDOW(owner->window) : nullptr,
        request.pickFolders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    // Escape and the window manager's close destroy a GtkDialog themselves: the reference keeps
    // the object alive until the answer was read.
    g_object_ref(dialog);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(chooser, request.localOnly);
    gtk_file_chooser_set_select_multiple(chooser, request.multiSelect);
    for (const auto& [name, patterns] : request.filters) {
        if (SplitFilePatterns(patterns).empty())
            continue;
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, platform::WideToUtf8(name).c_str());
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, &MatchChooserFilter,
                                   new std::wstring(patterns), &FreeChooserPatterns);
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
    }
    if (!request.initialFolder.empty())
        gtk_file_chooser_set_current_folder(chooser, platform::WideToUtf8(request.initialFolder).c_str());

    SHostWnd* ownerHost = SHostWnd::FromHwnd(request.owner);
    const bool ownerWasEnabled = ownerHost && ownerHost->IsNativeEnabled();
    if (ownerWasEnabled)
        ownerHost->EnableNativeWindow(false);

    SMessageLoop loop(SMessageLoop::Kind::Nested);
    Signals::ChooserRun run{&loop, GTK_RESPONSE_CANCEL};
    g_signal_connect(dialog, "response", G_CALLBACK(&Signals::OnChooserResponse), &run);
    m_chooser = dialog;
    m_chooserRun = &run;
    m_chooserAnswer.reset();
    gtk_widget_show(dialog);
    // A nested loop of the kit: sends to this thread are served while the user picks.
    loop.Run();
    m_chooser = nullptr;
    m_chooserRun = nullptr;
    g_signal_handlers_disconnect_by_data(dialog, &run);

    FileChooserAnswer answer = FileChooserAnswer::Cancelled;
    if (run.response == GTK_RESPONSE_ACCEPT) {
        answer = FileChooserAnswer::Picked;
        std::vector<std::string> picked;
        if (m_chooserAnswer) {
            for (const std::wstring& path : *m_chooserAnswer)
                picked.push_back(platform::WideToUtf8(path));
        } else {
            // Items without a local name (remote ones) have none here and are left out.
            GSList* files = gtk_file_chooser_get_filenames(chooser);
            for (GSList* it = files; it; it = it->next) {
                picked.emplace_back(static_cast<const char*>(it->data));
                g_free(it->data);
            }
            g_slist_free(files);
        }
        paths->clear();
        for (const std::string& path : picked)
            if (!request.existingOnly || ExistsAsAsked(path, request.pickFolders))
                paths->push_back(platform::Utf8ToWide(path));
    }
    m_chooserAnswer.reset();
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    if (ownerWasEnabled)
        if (SHostWnd* o = SHostWnd::FromHwnd(request.owner))
            o->EnableNativeWindow(true);
    return answer;
}

bool SGtkBackend::CancelFileChooser() {
    if (!m_chooser)
        return false;
    gtk_dialog_response(GTK_DIALOG(m_chooser), GTK_RESPONSE_CANCEL);
    return true;
}

bool SGtkBackend::AnswerFileChooser(const std::vector<std::wstring>& paths) {
    if (!m_chooser)
        return false;
    m_chooserAnswer = paths;
    // Not through gtk_dialog_response: the chooser holds an accept back until
    // its own selection was checked, which these paths are not.
    Signals::OnChooserResponse(GTK_DIALOG(m_chooser), GTK_RESPONSE_ACCEPT, m_chooserRun);
    return true;
}

bool SGtkBackend::IsFileChooserOpen() const { return m_chooser != nullptr; }

// ---- inspection ----

bool SGtkBackend::HasWindow(HWND hwnd) const { return m_natives.Contains(hwnd); }

bool SGtkBackend::IsNativeVisible(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::visible); }

bool SGtkBackend::IsComposited(HWND hwnd) const {
    const Native* n = Find(hwnd);
    return n && n->alphaVisual;
}

int SGtkBackend::GetDrawCount(HWND hwnd) const {
    const Native* n = Find(hwnd);
    return n ? n->draws : 0;
}

void* SGtkBackend::GetNativeWidget(HWND hwnd) const {
    const Native* n = Find(hwnd);
    return n ? n->window : nullptr;
}

void* SGtkBackend::GetImContext(HWND hwnd) const {
    const Native* n = Find(hwnd);
    return n ? n->im : nullptr;
}

std::vector<HWND> SGtkBackend::GetWindows() const { return m_natives.GetWindows(); }

// ---- web views ----

std::unique_ptr<IWebView> SGtkBackend::CreateWebView(HWND host, IWebViewEvents* events) {
    // The host builds its controls before its native window exists.
    if (!SHostWnd::FromHwnd(host) || !events)
        return nullptr;
    GtkWidget*& children = m_webContainers[host];
    if (!children) {
        children = GTK_WIDGET(g_object_ref_sink(gtk_fixed_new()));
        gtk_widget_show(children);
        if (Native* n = Find(host))
            AttachWebContainer(n);
    }
    // WebKit comes in with the view's first page.
    return std::make_unique<SGtkWebView>(children, m_webSessions, events);
}

void SGtkBackend::AttachWebContainer(Native* n) {
    auto it = m_webContainers.find(n->hwnd);
    if (it == m_webContainers.end() || n->children)
        return;
    // Over the host's own drawing, which the window paints first (OnDraw).
    n->children = it->second;
    gtk_container_add(GTK_CONTAINER(n->window), n->children);
}

void SGtkBackend::SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) {
    m_webSessions->cookieFile = cookieFile;
    m_webSessions->storageFolder = storageFolder;
    // Views made from now on get a session over the new storage; open views keep theirs.
    if (m_webSessions->session && !m_webSessions->session->Matches(cookieFile, storageFolder))
        m_webSessions->session.reset();
}

}  // namespace SOUI
