/*
 * Shows a WebKit page as a WebKitWebView inside the host's GtkFixed container. GLib signals from
 * the view go to the static callbacks in Signals, which track one load at a time through
 * m_generation and the flags m_awaitingStart, m_loadEnded, m_committed and m_loaded. Events reach
 * IWebViewEvents through Defer, so each report comes later from the idle loop and is dropped if
 * the view is gone or its load was superseded. A finished load first reads the content size with a
 * script, and that script's result is what reports OnWebLoadFinished. Bound functions combine
 * script message handlers with user scripts injected into every document.
 */
#include "platform/kit/gtk/web/SGtkWebKitView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/kit/gtk/SGtkWebScripts.h"
#include "platform/kit/gtk/web/SGtkWebSession.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// At least 1, so the divisions by it in geometry, drawing and zoom never divide by zero.
int ScaleFactorOf(GtkWidget* w) { return std::max(1, gtk_widget_get_scale_factor(w)); }

// Whether the window that holds the widget shows alpha: it has the screen's visual with an alpha
// channel, which the back end gives a translucent window only where a compositing manager runs.
bool HasAlphaChannel(GtkWidget* w) {
    // A widget not yet in a window has a non-window toplevel, which counts as no alpha.
    GtkWidget* window = gtk_widget_get_toplevel(w);
    if (!gtk_widget_is_toplevel(window))
        return false;
    GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
    return rgba != nullptr && gtk_widget_get_visual(window) == rgba;
}

// WebKit zooms every page by the font resolution over 96 on its own, the
// zoom level coming on top. Unknown resolutions (-1) zoom nothing.
double FontResolutionZoom(GtkWidget* w) {
    const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(w));
    // Example: a resolution of 120 gives 1.25, which ApplyZoom divides out of the zoom level.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

// One callback queued by Defer; the idle source's destroy notify frees it whether or not it ran.
struct Deferred {
    std::weak_ptr<SGtkWebKitView*> alive;
    std::function<void(SGtkWebKitView*)> fn;
};

gboolean RunDeferred(gpointer data) {
    auto* d = static_cast<Deferred*>(data);
    // Skipped once the destructor has reset m_alive.
    if (std::shared_ptr<SGtkWebKitView*> alive = d->alive.lock())
        d->fn(*alive);
    return G_SOURCE_REMOVE;
}

// A bound function's script message handler: the view and the function's name.
struct Binding {
    SGtkWebKitView* view;
    std::string name;
};

// A pending content-size read of a finished load.
struct SizeRead {
    std::weak_ptr<SGtkWebKitView*> alive;
    // The view's generation when the load finished; a newer one means the read is stale.
    uint64_t generation;
};

// The texts of a posted array (anything else: no arguments).
std::vector<std::wstring> ArgumentsOf(JSCValue* value) {
    // Each element is read through its string conversion, so numbers and objects arrive as their
    // script text. A null conversion becomes an empty text, and a value that is not an array gives
    // no arguments.
    std::vector<std::wstring> args;
    if (!value || !jsc_value_is_array(value))
        return args;
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    // A length that is not a number converts to 0, giving no arguments.
    const int32_t count = jsc_value_to_int32(length.get());
    for (int32_t i = 0; i < count; ++i) {
        GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
        GlibPtr<char> text(jsc_value_to_string(item.get()));
        args.push_back(platform::Utf8ToWide(text ? text.get() : ""));
    }
    return args;
}

}  // namespace

// Static GLib callbacks with access to the view's private state; each receives the view as its
// user data.
struct SGtkWebKitView::Signals {
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        switch (event) {
        case WEBKIT_LOAD_STARTED: {
            // A load the page started itself supersedes the one running.
            if (!self->m_awaitingStart)
                ++self->m_generation;
            self->m_awaitingStart = false;
            self->m_loadEnded = false;
            self->m_committed = false;
            self->m_loaded = false;
            self->m_contentSize = CSize();
            const uint64_t generation = self->m_generation;
            // Example: LoadUrl moves the generation to 4 and sets m_awaitingStart. This start
            // keeps 4, clears the flag and queues OnWebLoadBegin for 4.
            self->Defer([generation](SGtkWebKitView* v) {
                if (v->m_generation == generation)
                    v->m_events->OnWebLoadBegin();
            });
            break;
        }
        case WEBKIT_LOAD_COMMITTED:
            // Only a load whose start was seen counts; OnDraw turns the commit into one
            // OnWebPainted.
            if (!self->m_awaitingStart)
                self->m_committed = true;
            break;
        case WEBKIT_LOAD_FINISHED:
            // Ignored for a superseded load finishing late and for a load already ended by a
            // failure or an HTTP error status.
            if (self->m_awaitingStart || self->m_loadEnded)
                break;
            self->m_loadEnded = true;
            self->ReportFinished();
            break;
        default:
            break;
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        // m_loadEnded makes the later FINISHED of this load a no-op, so a load gets one report at
        // most.
        if (!self->m_awaitingStart && !self->m_loadEnded) {
            self->m_loadEnded = true;
            // A cancelled load was superseded (its successor reports) or stopped (StopLoading reports).
            if (!g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
                self->ReportFailure();
        }
        // No error page of WebKit's own: its load would report as a page.
        return TRUE;
    }

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        // Only responses for the main frame's document count; subresources and navigation
        // decisions pass untouched.
        if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
            return FALSE;
        const guint status =
            webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
        // Example: a 404 on the main document sets m_loadEnded and reports a failure. Returning
        // FALSE leaves the decision to WebKit, so the error page still loads but reports nothing
        // more.
        if (status >= 400 && !self->m_awaitingStart && !self->m_loadEnded) {
            // The server's error page is shown, but the load counts as failed.
            self->m_loadEnded = true;
            self->ReportFailure();
        }
        return FALSE;
    }

    static void OnUriChanged(GObject*, GParamSpec*, gpointer data) {
        // No generation check: every address change is reported, even one from a load that was
        // superseded meanwhile.
        static_cast<SGtkWebKitView*>(data)->Defer([](SGtkWebKitView* v) { v->m_events->OnWebUrlChanged(); });
    }

    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        const std::wstring url = platform::Utf8ToWide(uri ? uri : "");
        // Deferred, so the load does not start inside WebKit's signal. An empty address makes
        // LoadUrl do nothing, yet OnWebNewWindow is still reported.
        self->Defer([url](SGtkWebKitView* v) {
            IWebViewEvents* events = v->m_events;
            v->LoadUrl(url);
            events->OnWebNewWindow();
        });
        // No new window: the address goes to this view.
        return nullptr;
    }

    // WebKit paints its whole rectangle whatever the clip: with round
    // corners it paints into a group, which then goes to the window through
    // the rounded clip, and the host's picture stays in the corners.
    static gboolean OnDraw(GtkWidget* w, cairo_t* cr, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        // Cleared at once, so OnWebPainted comes only at the first draw after a commit.
        if (self->m_committed) {
            self->m_committed = false;
            const uint64_t generation = self->m_generation;
            self->Defer([generation](SGtkWebKitView* v) {
                if (v->m_generation == generation)
                    v->m_events->OnWebPainted();
            });
        }
        if (self->m_cornerRadius <= 0)
            return FALSE;
        // The default drawing goes into a group that becomes the fill source; returning TRUE below
        // keeps GTK from drawing it a second time.
        cairo_push_group(cr);
        GTK_WIDGET_GET_CLASS(w)->draw(w, cr);
        cairo_pop_group_to_source(cr);
        // m_cornerRadius is in device pixels, divided here into widget units. Example: radius 16
        // at scale factor 2 on a 20x100 widget gives min(8, 10, 50) = 8.
        const double r = static_cast<double>(self->m_cornerRadius) / ScaleFactorOf(w);
        const double width = gtk_widget_get_allocated_width(w);
        const double height = gtk_widget_get_allocated_height(w);
        const double radius = std::min({r, width / 2, height / 2});
        cairo_new_path(cr);
        cairo_arc(cr, width - radius, radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, width - radius, height - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, radius, height - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
        return TRUE;
    }

    // Geometry and zoom both divide by the scale factor, so both follow its change.
    static void OnScaleFactor(GObject*, GParamSpec*, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        self->ApplyGeometry();
        self->ApplyZoom();
    }

    static void OnFontResolution(GObject*, GParamSpec*, gpointer data) {
        static_cast<SGtkWebKitView*>(data)->ApplyZoom();
    }

    static void OnProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        // A crashed web process counts as a failure of the running load, if one is running.
        if (!self->m_awaitingStart && !self->m_loadEnded) {
            self->m_loadEnded = true;
            self->ReportFailure();
        }
    }

    // Connected after the view's own handlers; returning TRUE stops the event from reaching the
    // container and the host window.
    static gboolean KeepEvent(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

    static gboolean OnPress(GtkWidget* w, GdkEventButton* e, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        // GDK's double and triple presses follow a plain one: that one counts.
        if (e->type != GDK_BUTTON_PRESS)
            return FALSE;
        // m_captionHeight is in device pixels, so the widget-unit y is multiplied by the scale
        // factor. The root position and time are kept for the move drag that OnMotion may start.
        self->m_pressInBand = e->button == 1 && e->y * ScaleFactorOf(w) <= self->m_captionHeight;
        self->m_pressRootX = e->x_root;
        self->m_pressRootY = e->y_root;
        self->m_pressTime = e->time;
        return FALSE;  // the page gets the press too
    }

    static gboolean OnRelease(GtkWidget*, GdkEventButton*, gpointer data) {
        static_cast<SGtkWebKitView*>(data)->m_pressInBand = false;
        return FALSE;
    }

    static gboolean OnMotion(GtkWidget* w, GdkEventMotion* e, gpointer data) {
        auto* self = static_cast<SGtkWebKitView*>(data);
        if (!self->m_pressInBand || !(e->state & GDK_BUTTON1_MASK))
            return FALSE;
        // 8 is used when the setting cannot be read.
        int threshold = 8;
        g_object_get(gtk_widget_get_settings(w), "gtk-dnd-drag-threshold", &threshold, nullptr);
        if (std::abs(e->x_root - self->m_pressRootX) < threshold &&
            std::abs(e->y_root - self->m_pressRootY) < threshold)
            return FALSE;
        // Cleared, so one press starts at most one window move. The move starts from the press
        // position, and returning TRUE keeps this motion from the page.
        self->m_pressInBand = false;
        GtkWidget* top = gtk_widget_get_toplevel(w);
        if (GTK_IS_WINDOW(top))
            gtk_window_begin_move_drag(GTK_WINDOW(top), 1, static_cast<int>(self->m_pressRootX),
                                       static_cast<int>(self->m_pressRootY), self->m_pressTime);
        return TRUE;
    }

    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
        return TRUE;  // the pages are the program's own panels
    }

    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* binding = static_cast<Binding*>(data);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        JSCValue* value = result ? webkit_javascript_result_get_js_value(result) : nullptr;
        G_GNUC_END_IGNORE_DEPRECATIONS
        std::vector<std::wstring> args = ArgumentsOf(value);
        const std::string name = binding->name;
        // Deferred, and the handler is looked up when the callback runs, so a rebinding or the
        // destruction of the view in between is respected.
        binding->view->Defer([name, args = std::move(args)](SGtkWebKitView* v) {
            auto it = v->m_functions.find(name);
            if (it == v->m_functions.end())
                return;
            // A copy: the handler may bind again or destroy the view.
            ScriptFunction handler = it->second;
            handler(args);
        });
    }

    static void OnSizeRead(GObject* source, GAsyncResult* result, gpointer data) {
        // Owns the SizeRead for every path through this function.
        std::unique_ptr<SizeRead> read(static_cast<SizeRead*>(data));
        GError* error = nullptr;
        GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
        GlibOwned<GError, g_error_free> failure(error);
        int width = 0, height = 0;
        if (value) {
            GlibPtr<char> text(jsc_value_to_string(value.get()));
            // A failed script or unparsable text gives 0x0, which is still reported as finished.
            if (!text || std::sscanf(text.get(), "[%d,%d]", &width, &height) != 2)
                width = height = 0;
        }
        std::shared_ptr<SGtkWebKitView*> alive = read->alive.lock();
        // A read from a superseded load, or one arriving after the view was destroyed, reports
        // nothing.
        if (!alive || (*alive)->m_generation != read->generation)
            return;
        SGtkWebKitView* self = *alive;
        // CSS pixels are zoomed to the control's scale.
        const double factor = self->m_scale / 100.0;
        // Example: at scale 150, content of 200x100 CSS pixels gives 300x150.
        self->m_contentSize = CSize(static_cast<int>(std::lround(std::max(0, width) * factor)),
                                    static_cast<int>(std::lround(std::max(0, height) * factor)));
        self->m_loaded = true;
        self->m_events->OnWebLoadFinished();
    }
};

std::unique_ptr<SGtkWebKitView> SGtkWebKitView::Create(GtkWidget* container, std::shared_ptr<SGtkWebSession> session,
                                                       IWebViewEvents* events) {
    // The container must be a GtkFixed, because the widget is placed with gtk_fixed_put and
    // gtk_fixed_move.
    if (!container || !GTK_IS_FIXED(container) || !session || !events)
        return nullptr;
    std::unique_ptr<SGtkWebKitView> view(new SGtkWebKitView(container, std::move(session), events));
    // Null when the constructor could not make the WebKit widget.
    return view->m_view ? std::move(view) : nullptr;
}

SGtkWebKitView::SGtkWebKitView(GtkWidget* container, std::shared_ptr<SGtkWebSession> session, IWebViewEvents* events)
    : m_container(GTK_WIDGET(g_object_ref(container))),
      m_session(std::move(session)),
      m_events(events),
      m_alive(std::make_shared<SGtkWebKitView*>(this)) {
    // Hardware acceleration is never used, and script may open windows, which OnCreate turns into
    // a load in this view.
    GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", TRUE,
        "enable-write-console-messages-to-stdout", FALSE, "hardware-acceleration-policy",
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr));
    m_content.reset(webkit_user_content_manager_new());
    GtkWidget* widget =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_session->GetContext(), "settings",
                                settings.get(), "user-content-manager", m_content.get(), nullptr));
    if (!widget)
        return;
    // g_object_ref_sink gives the view its own reference, held apart from the container's.
    m_view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
    // All these handlers take this as data, so the destructor disconnects them by data.
    g_signal_connect(m_view.get(), "load-changed", G_CALLBACK(&Signals::OnLoadChanged), this);
    g_signal_connect(m_view.get(), "load-failed", G_CALLBACK(&Signals::OnLoadFailed), this);
    g_signal_connect(m_view.get(), "decide-policy", G_CALLBACK(&Signals::OnDecidePolicy), this);
    g_signal_connect(m_view.get(), "notify::uri", G_CALLBACK(&Signals::OnUriChanged), this);
    g_signal_connect(m_view.get(), "create", G_CALLBACK(&Signals::OnCreate), this);
    g_signal_connect(m_view.get(), "draw", G_CALLBACK(&Signals::OnDraw), this);
    g_signal_connect(m_view.get(), "notify::scale-factor", G_CALLBACK(&Signals::OnScaleFactor), this);
    g_signal_connect(m_view.get(), "web-process-terminated", G_CALLBACK(&Signals::OnProcessGone), this);
    g_signal_connect(m_view.get(), "context-menu", G_CALLBACK(&Signals::OnContextMenu), this);
    g_signal_connect(m_view.get(), "button-press-event", G_CALLBACK(&Signals::OnPress), this);
    g_signal_connect(m_view.get(), "button-release-event", G_CALLBACK(&Signals::OnRelease), this);
    g_signal_connect(m_view.get(), "motion-notify-event", G_CALLBACK(&Signals::OnMotion), this);
    // Pointer events stay the page's, even those WebKit leaves: the host
    // window reads its own events' coordinates in its own pixels.
    for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event"})
        g_signal_connect_after(m_view.get(), signal, G_CALLBACK(&Signals::KeepEvent), this);
    // Dropped files are the host's: WebKit would open a file dropped on the page as the page.
    gtk_drag_dest_unset(widget);
    // Placed at the origin first; ApplyGeometry below moves and sizes it.
    gtk_fixed_put(GTK_FIXED(m_container.get()), widget, 0, 0);
    // The control's own background shows where the page has none, through the window's alpha.
    // A window without an alpha channel (a screen without a compositing manager) would show those
    // pixels black, and a page's dark text on them unreadable: there the page has a browser's white.
    const GdkRGBA clear{0, 0, 0, 0}, white{1, 1, 1, 1};
    webkit_web_view_set_background_color(m_view.get(), HasAlphaChannel(m_container.get()) ? &clear : &white);
    // GTK takes the new resolution before anyone hears of it: the zoom follows.
    m_settings.reset(GTK_SETTINGS(g_object_ref(gtk_widget_get_settings(widget))));
    g_signal_connect(m_settings.get(), "notify::gtk-xft-dpi", G_CALLBACK(&Signals::OnFontResolution), this);
    ApplyGeometry();
    ApplyZoom();
}

void SGtkWebKitView::UserScriptUnref::operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }

SGtkWebKitView::~SGtkWebKitView() {
    // Reset first, so deferred callbacks and size reads still queued find the weak pointer
    // expired.
    m_alive.reset();
    if (m_settings) {
        g_signal_handlers_disconnect_by_data(m_settings.get(), this);
        m_settings.reset();
    }
    if (m_content)
        g_signal_handlers_disconnect_matched(m_content.get(), G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                             reinterpret_cast<gpointer>(&Signals::OnScriptMessage), nullptr);
    // Frees the constant user scripts.
    m_constants.clear();
    if (m_view) {
        g_signal_handlers_disconnect_by_data(m_view.get(), this);
        // Loading stops before the widget is destroyed.
        webkit_web_view_stop_loading(m_view.get());
        gtk_widget_destroy(GTK_WIDGET(m_view.get()));
        m_view.reset();
    }
    // The content manager and the container go after the view (the members' order).
}

// The Deferred is freed by the destroy notify whether the callback ran or not.
void SGtkWebKitView::Defer(std::function<void(SGtkWebKitView*)> fn) {
    g_idle_add_full(G_PRIORITY_DEFAULT, &RunDeferred, new Deferred{m_alive, std::move(fn)},
                    [](gpointer data) { delete static_cast<Deferred*>(data); });
}

void SGtkWebKitView::Supersede() {
    ++m_generation;
    m_awaitingStart = true;
    // m_loadEnded makes late signals of the old load no-ops, and m_awaitingStart keeps the next
    // STARTED from bumping the generation again.
    m_loadEnded = true;
    m_committed = false;
    m_loaded = false;
    m_contentSize = CSize();
}

void SGtkWebKitView::LoadUrl(const std::wstring& url) {
    if (url.empty())
        return;
    Supersede();
    webkit_web_view_load_uri(m_view.get(), platform::WideToUtf8(url).c_str());
}

void SGtkWebKitView::StopLoading() {
    Supersede();
    webkit_web_view_stop_loading(m_view.get());
    // Always reports a failure, because OnLoadFailed stays silent for the cancelled error that the
    // stop causes.
    ReportFailure();
}

void SGtkWebKitView::ReportFailure() {
    const uint64_t generation = m_generation;
    Defer([generation](SGtkWebKitView* v) {
        if (v->m_generation == generation)
            v->m_events->OnWebLoadFailed();
    });
}

void SGtkWebKitView::ReportFinished() {
    // The SizeRead carries the current generation, so a later load makes OnSizeRead drop this
    // result.
    webkit_web_view_evaluate_javascript(m_view.get(), ContentSizeScript(), -1, nullptr, nullptr, nullptr,
                                        &Signals::OnSizeRead, new SizeRead{m_alive, m_generation});
}

bool SGtkWebKitView::RunScript(const std::wstring& script) {
    if (!m_view)
        return false;
    const std::string text = platform::WideToUtf8(script);
    // Fire and forget: true means only that the script was handed to WebKit. The length is passed
    // explicitly.
    webkit_web_view_evaluate_javascript(m_view.get(), text.c_str(), static_cast<gssize>(text.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return true;
}

bool SGtkWebKitView::BindFunction(const std::wstring& name, ScriptFunction handler) {
    const std::string key = platform::WideToUtf8(name);
    if (!IsScriptIdentifier(key) || !handler)
        return false;
    // The first binding of a name registers the handler, connects its detailed signal, and adds a
    // user script for every later document. It also runs the script in the current one. A
    // rebinding only swaps the stored handler.
    if (!m_functions.count(key)) {
        // A failed registration stores nothing.
        if (!webkit_user_content_manager_register_script_message_handler(m_content.get(), key.c_str()))
            return false;
        const std::string signal = "script-message-received::" + key;
        g_signal_connect_data(
            m_content.get(), signal.c_str(), G_CALLBACK(&Signals::OnScriptMessage), new Binding{this, key},
            [](gpointer data, GClosure*) { delete static_cast<Binding*>(data); }, GConnectFlags(0));
        const std::string source = BindingScript(key);
        UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
        webkit_user_content_manager_add_script(m_content.get(), script.get());
        RunScript(platform::Utf8ToWide(source));
    }
    m_functions[key] = std::move(handler);
    return true;
}

bool SGtkWebKitView::BindConstantFunction(const std::wstring& name, const std::wstring& text) {
    const std::string key = platform::WideToUtf8(name);
    const std::string source = ConstantScript(key, platform::WideToUtf8(text));
    if (source.empty())
        return false;
    auto it = m_constants.find(key);
    // The old user script is removed, so later documents get only the new text.
    if (it != m_constants.end()) {
        webkit_user_content_manager_remove_script(m_content.get(), it->second.get());
        m_constants.erase(it);
    }
    UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(m_content.get(), script.get());
    m_constants[key] = std::move(script);
    // Also defined in the current document at once, since the user script takes effect only in
    // later ones.
    RunScript(platform::Utf8ToWide(source));
    return true;
}

void SGtkWebKitView::SetRect(const CRect& rect) {
    // Unchanged rectangles do no GTK work.
    if (rect == m_rect)
        return;
    m_rect = rect;
    ApplyGeometry();
}

void SGtkWebKitView::SetVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    ApplyGeometry();
}

void SGtkWebKitView::SetCornerRadius(int radius) {
    // Compares the raw value with the stored clamped one, so a repeated negative radius queues
    // another redraw.
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = std::max(0, radius);
    gtk_widget_queue_draw(GTK_WIDGET(m_view.get()));
}

void SGtkWebKitView::SetScale(int scale) {
    // Non-positive and unchanged scales are ignored.
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    ApplyZoom();
}

void SGtkWebKitView::ApplyGeometry() {
    GtkWidget* widget = GTK_WIDGET(m_view.get());
    // The host's window (and with it the container) may be gone first.
    if (gtk_widget_get_parent(widget) != m_container.get())
        return;
    const int f = ScaleFactorOf(m_container.get());
    // The rectangle is in device pixels, divided with integer division. Example: 10,20,310,220 at
    // factor 2 places the widget at 5,10 with size 150x100.
    gtk_fixed_move(GTK_FIXED(m_container.get()), widget, m_rect.left / f, m_rect.top / f);
    gtk_widget_set_size_request(widget, std::max(1, m_rect.Width() / f), std::max(1, m_rect.Height() / f));
    // An empty rectangle hides the widget even when it should be visible; the size request stays
    // at least 1x1.
    gtk_widget_set_visible(widget, m_visible && !m_rect.IsRectEmpty());
}

void SGtkWebKitView::ApplyZoom() {
    // A CSS pixel is scale/100 of the host's pixels; GDK's scale factor and
    // WebKit's own resolution zoom give part of that already.
    GtkWidget* widget = GTK_WIDGET(m_view.get());
    // Example: scale 150, scale factor 1 and a resolution of 120 give 1.5 / 1.25 = 1.2. Scale 200
    // at factor 2 and 96 gives 1.0.
    webkit_web_view_set_zoom_level(m_view.get(),
                                   m_scale / (100.0 * ScaleFactorOf(m_container.get()) * FontResolutionZoom(widget)));
}

GtkWidget* SGtkWebKitView::GetWidget() const { return GTK_WIDGET(m_view.get()); }

// The zoom level set by ApplyZoom, without WebKit's own resolution zoom.
double SGtkWebKitView::GetZoom() const { return webkit_web_view_get_zoom_level(m_view.get()); }

}  // namespace SOUI
