/*
 * Drives the top-level GTK windows of the kit's hosts. Each HWND maps to a Native record in
 * m_natives holding its GtkWindow, input-method context and flags, and every GTK signal reaches a
 * Signals handler with that record as its data. Create installs a GLib message pump and makes this
 * the thread's backend; the destructor destroys leftover windows and restores the previous pump
 * and backend. Host coordinates are device pixels, divided by the window's scale factor before
 * reaching GTK. The backend also keeps tray icons by id, drop targets, and one GtkFixed per host
 * that the host's web views share with a common session store.
 */
#include "platform/kit/gtk/SGtkBackend.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/kit/gtk/SGtkDropDestination.h"
#include "platform/kit/gtk/SGtkTrayIcon.h"
#include "platform/kit/gtk/SGtkUriList.h"
#include "platform/kit/gtk/SGtkWebView.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "platform/win/glib/CGlibMessagePump.h"

namespace SOUI {

namespace {

// Maps the kit's cursor names to the CSS names GDK takes. An unknown name answers null, so
// SetCursor sets no cursor and the window falls back to its parent's.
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

}  // namespace

// ---- life ----

std::unique_ptr<SGtkBackend> SGtkBackend::Create(std::string* error) {
    // Fails before touching anything when GTK has no display; error is optional.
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
    // The destructor clears self, so anything still holding Shared can tell the backend is gone.
    backend->m_shared = std::make_shared<Shared>();
    backend->m_shared->self = backend.get();
    backend->m_pump = std::make_shared<CGlibMessagePump>(g_main_context_default());
    // The previous pump and backend are kept so the destructor can put them back.
    backend->m_previousPump = InstallMessagePump(backend->m_pump);
    backend->m_previousBackend = SetThreadBackend(backend.get());
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // Handler ids are kept because the destructor must disconnect them; their data is this
    // backend.
    backend->m_ownerChangeHandler =
        g_signal_connect(clipboard, "owner-change", G_CALLBACK(&Signals::OnClipboardOwnerChange), backend.get());
    // Called once by hand so the clipboard state is read now, not at the first change of owner.
    Signals::OnClipboardOwnerChange(clipboard, nullptr, backend.get());
    backend->m_xftDpiHandler = g_signal_connect(gtk_settings_get_default(), "notify::gtk-xft-dpi",
                                                G_CALLBACK(&Signals::OnXftDpi), backend.get());
    return backend;
}

SGtkBackend::~SGtkBackend() {
    // Cleared first, so nothing holding Shared reaches this object while it is torn down.
    m_shared->self = nullptr;
    m_trayIcons.clear();
    if (m_chooser)
        CancelFileChooser();
    g_signal_handler_disconnect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), m_ownerChangeHandler);
    g_signal_handler_disconnect(gtk_settings_get_default(), m_xftDpiHandler);
    // Handles are copied out first because DestroyNativeWindow removes entries from m_natives.
    std::vector<HWND> left;
    for (const auto& [hwnd, native] : m_natives)
        left.push_back(hwnd);
    for (HWND hwnd : left)
        DestroyNativeWindow(hwnd);
    m_webContainers.clear();
    // Restored only if no other backend has been installed over this one since.
    if (GetThreadBackend() == this)
        SetThreadBackend(m_previousBackend);
    InstallMessagePump(m_previousPump);
}

SGtkBackend::Native* SGtkBackend::Find(HWND hwnd) const { return m_natives.Find(hwnd); }

bool SGtkBackend::Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Native* n = Find(hwnd);
    // Input for an unknown or disabled window is dropped.
    if (!n || !n->enabled)
        return false;
    MSG m{hwnd, msg, wParam, lParam};
    // The current message loop sees the message first; if it consumes it, no window procedure
    // runs.
    if (SMessageLoop* loop = SMessageLoop::GetCurrent())
        if (loop->PreTranslateMessage(&m))
            return true;
    return ::TrySendMessageW(hwnd, msg, wParam, lParam);
}

// ---- windows ----

bool SGtkBackend::CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) {
    // A null host or an HWND already in use is refused.
    if (!host || m_natives.Contains(hwnd))
        return false;
    auto native = std::make_unique<Native>();
    Native* n = native.get();
    n->backend = this;
    n->host = host;
    n->hwnd = hwnd;
    n->scale = host->GetScale();
    // Translucency is kept only for hosts that cannot be resized.
    n->translucent = params.translucent && !host->IsResizable();
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    n->window = w;
    gtk_window_set_decorated(GTK_WINDOW(w), FALSE);
    gtk_widget_set_app_paintable(w, TRUE);
    // An alpha visual is used only on a compositing screen. Otherwise translucent stays set
    // without alphaVisual, and ShowNativeWindow shapes the window instead.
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
    // The owner must be a window of this backend; any other owner leaves the window without a
    // transient parent.
    if (const Native* owner = Find(params.owner))
        gtk_window_set_transient_for(GTK_WINDOW(w), GTK_WINDOW(owner->window));
    gtk_window_set_keep_above(GTK_WINDOW(w), params.topMost);
    gtk_window_set_title(GTK_WINDOW(w), platform::WideToUtf8(params.title).c_str());
    // Without these event masks most of the signals connected below would never fire.
    gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                 GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                 GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    // Each handler gets the record as data; DestroyNativeWindow disconnects by that same pointer.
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
    // Realising now gives the GdkWindow the input-method context needs as its client window.
    gtk_widget_realize(w);
    n->im.reset(gtk_im_multicontext_new());
    GtkIMContext* im = n->im.get();
    gtk_im_context_set_client_window(im, gtk_widget_get_window(w));
    g_signal_connect(im, "commit", G_CALLBACK(&Signals::OnImCommit), n);
    g_signal_connect(im, "preedit-start", G_CALLBACK(&Signals::OnPreeditStart), n);
    g_signal_connect(im, "preedit-changed", G_CALLBACK(&Signals::OnPreeditChanged), n);
    g_signal_connect(im, "preedit-end", G_CALLBACK(&Signals::OnPreeditEnd), n);
    // The map takes ownership; n stays valid because the record itself does not move.
    m_natives.Add(hwnd, std::move(native));
    m_natives.SetOwner(hwnd, params.owner);
    // A host that asked for a web view before its window existed gets its container here.
    AttachWebContainer(n);
    // Min size and position come after the record is added, since both look it up by HWND.
    SetNativeMinSize(hwnd, params.minSize);
    MoveNativeWindow(hwnd, params.rect);
    return true;
}

void SGtkBackend::DestroyNativeWindow(HWND hwnd) {
    // Unknown or already destroyed handles are ignored.
    std::unique_ptr<Native> n = m_natives.Remove(hwnd);
    if (!n)
        return;
    // A grab held by this window is released so the pointer is not left captured.
    if (n->captured)
        gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    // Handlers are disconnected before the widgets go, so no signal reaches the freed record.
    g_signal_handlers_disconnect_by_data(n->im.get(), n.get());
    gtk_im_context_set_client_window(n->im.get(), nullptr);
    n->im.reset();
    g_signal_handlers_disconnect_by_data(n->window, n.get());
    gtk_widget_destroy(n->window);
    // Web views still open keep their own reference on the container.
    m_webContainers.erase(hwnd);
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
    // A window made with noActivate never takes focus, even when asked.
    activate = activate && !n->noActivate;
    // Shaped before it is mapped: no square corners flash by.
    if (n->translucent && !n->alphaVisual) {
        // Painting first gives UpdateShape the content it shapes the window from.
        n->host->Paint();
        UpdateShape(n);
    }
    gtk_window_set_focus_on_map(window, activate);
    gtk_widget_show(n->window);
    n->visible = true;
    // The first frame covers the whole shape, not only the part the host last invalidated.
    if (n->translucent && !n->alphaVisual)
        gtk_widget_queue_draw(n->window);
    // Present raises the window and gives it focus.
    if (activate)
        gtk_window_present(window);
}

void SGtkBackend::MoveNativeWindow(HWND hwnd, const CRect& rect) {
    Native* n = Find(hwnd);
    // Ignored while inConfigure is set. With scale factor 2, a rect (101, 50, 301, 250) moves to
    // (50, 25) and resizes to 100 x 100.
    if (!n || n->inConfigure)
        return;
    const int f = ScaleFactor(n->window);
    gtk_window_move(GTK_WINDOW(n->window), rect.left / f, rect.top / f);
    // Sizes are kept at 1 or more, since GTK takes no zero size; a 1 px width at factor 2 gives 0,
    // raised to 1.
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
    // Rounding up keeps the GTK minimum at or above the device minimum: 301 px at factor 2 gives
    // 151, which is 302 px.
    hints.min_width = std::max(1, (minSize.cx + f - 1) / f);
    hints.min_height = std::max(1, (minSize.cy + f - 1) / f);
    // The device-pixel value is kept for GetNativeMinSize.
    n->minSize = minSize;
    gtk_window_set_geometry_hints(GTK_WINDOW(n->window), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

CSize SGtkBackend::GetNativeMinSize(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::minSize); }

void SGtkBackend::InvalidateNative(HWND hwnd, const CRect& dirty) {
    Native* n = Find(hwnd);
    // Requests made while the window draws or is hidden are dropped.
    if (!n || n->inDraw || !n->visible)
        return;
    // An empty rect repaints the whole window.
    if (dirty.IsRectEmpty()) {
        gtk_widget_queue_draw(n->window);
        return;
    }
    const int f = ScaleFactor(n->window);
    // Left and top round down, and width and height round up plus one, so the area still covers
    // the dirty rect when it starts off the grid. At factor 2, left 3 and width 3 (pixels 3 to 5)
    // give x 1 and width 3, covering pixels 2 to 7.
    gtk_widget_queue_draw_area(n->window, dirty.left / f, dirty.top / f, (dirty.Width() + f - 1) / f + 1,
                               (dirty.Height() + f - 1) / f + 1);
}

void SGtkBackend::SetNativeCapture(HWND hwnd, bool capture) {
    Native* n = Find(hwnd);
    // Asking for the state already held does nothing.
    if (!n || capture == n->captured)
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (capture) {
        GdkWindow* window = gtk_widget_get_window(n->window);
        // captured is set only when the grab succeeded, so a later release is skipped after a
        // failed grab.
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
    // Unknown or unrealised windows are left alone.
    if (!window)
        return;
    const char* css = CursorName(name);
    // The pointer drops its own reference when it goes out of scope; the window keeps the cursor
    // it was given.
    GObjectPtr<GdkCursor> cursor(css ? gdk_cursor_new_from_name(gdk_window_get_display(window), css) : nullptr);
    gdk_window_set_cursor(window, cursor.get());
}

HWND SGtkBackend::GetActiveNative() const {
    // Answers the first visible window that GTK reports active, in map order, or null.
    for (const auto& [hwnd, n] : m_natives)
        if (n->visible && gtk_window_is_active(GTK_WINDOW(n->window)))
            return hwnd;
    return nullptr;
}

HWND SGtkBackend::GetNativeOwner(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::owner); }

bool SGtkBackend::SetNativeOwner(HWND hwnd, HWND owner) {
    // The GTK transient parent changes only when the record accepts the new owner; an owner
    // outside this backend clears it.
    if (!m_natives.SetOwner(hwnd, owner))
        return false;
    const Native* o = Find(owner);
    gtk_window_set_transient_for(GTK_WINDOW(Find(hwnd)->window), o ? GTK_WINDOW(o->window) : nullptr);
    return true;
}

bool SGtkBackend::HasNativeTaskbarButton(HWND hwnd) const {
    // Unknown windows answer false.
    return m_natives.Get(hwnd, &SNativeWindowRecord::taskbarButton, false);
}

bool SGtkBackend::SetNativeTaskbarButton(HWND hwnd, bool shown) {
    if (!m_natives.SetTaskbarButton(hwnd, shown))
        return false;
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(Find(hwnd)->window), shown ? FALSE : TRUE);
    return true;
}

// ---- tray ----

bool SGtkBackend::SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                              const BitmapPtr& icon) {
    const SGtkTrayIcon::Params params{callbackWnd, callbackMsg, tip, icon};
    // An id already shown is updated in place; only a new id makes an icon.
    if (auto it = m_trayIcons.find(id); it != m_trayIcons.end()) {
        it->second->Update(params);
        return true;
    }
    std::unique_ptr<SGtkTrayIcon> made = SGtkTrayIcon::Create(id, params);
    // When the icon cannot be made, nothing is stored and the call fails.
    if (!made)
        return false;
    m_trayIcons[id] = std::move(made);
    return true;
}

// True only when an icon with this id existed.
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
    // A drop that yields no local paths is refused; the rest are offered as copy or link.
    const std::vector<std::wstring> paths = LocalPathsFromUriList(uriList);
    if (paths.empty())
        return false;
    return SGtkDropDestination::DeliverDrop(hwnd, paths, KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_LINK, CPoint(x, y));
}

// ---- inspection ----

bool SGtkBackend::HasWindow(HWND hwnd) const { return m_natives.Contains(hwnd); }

bool SGtkBackend::IsNativeVisible(HWND hwnd) const { return m_natives.Get(hwnd, &SNativeWindowRecord::visible); }

bool SGtkBackend::IsComposited(HWND hwnd) const {
    const Native* n = Find(hwnd);
    return n && n->alphaVisual;
}

bool SGtkBackend::IsShownOpaque(HWND hwnd) const {
    const Native* n = Find(hwnd);
    // Opaque means neither an alpha visual nor a shaped window.
    return n && !n->alphaVisual && !n->translucent;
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
    return n ? n->im.get() : nullptr;
}

std::vector<HWND> SGtkBackend::GetWindows() const { return m_natives.GetWindows(); }

// ---- web views ----

std::unique_ptr<IWebView> SGtkBackend::CreateWebView(HWND host, IWebViewEvents* events) {
    // The host builds its controls before its native window exists.
    if (!SHostWnd::FromHwnd(host) || !events)
        return nullptr;
    // operator[] adds an empty entry; the first view of a host creates the container, and later
    // views share it.
    GObjectPtr<GtkWidget>& children = m_webContainers[host];
    if (!children) {
        // Sinking the floating reference lets the map own the container apart from the window, so
        // views outlive their window.
        children.reset(GTK_WIDGET(g_object_ref_sink(gtk_fixed_new())));
        gtk_widget_show(children.get());
        // When the host has no window yet, CreateNativeWindow attaches the container later.
        if (Native* n = Find(host))
            AttachWebContainer(n);
    }
    // WebKit comes in with the view's first page.
    return std::make_unique<SGtkWebView>(children.get(), m_webSessions, events);
}

void SGtkBackend::AttachWebContainer(Native* n) {
    auto it = m_webContainers.find(n->hwnd);
    // Nothing happens when the host has no container or it is already attached.
    if (it == m_webContainers.end() || n->children)
        return;
    // Over the host's own drawing, which the window paints first (OnDraw).
    n->children = it->second.get();
    gtk_container_add(GTK_CONTAINER(n->window), n->children);
}

void SGtkBackend::SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) {
    // Every view of this backend shares m_webSessions, so new views see the new storage.
    m_webSessions->cookieFile = cookieFile;
    m_webSessions->storageFolder = storageFolder;
    // Views made from now on get a session over the new storage; open views keep theirs.
    if (m_webSessions->session && !m_webSessions->session->Matches(cookieFile, storageFolder))
        m_webSessions->session.reset();
}

}  // namespace SOUI
