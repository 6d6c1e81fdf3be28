#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/IWebViewEvents.h"
#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkSettings GtkSettings;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitUserScript WebKitUserScript;

namespace SOUI {

class SGtkWebSession;

// The WebKit page behind a web view of the GTK back end (SGtkWebView): a WebKitWebView placed in its host window's
// child container (a GtkFixed over the host's own drawing) at the control's
// rectangle, shown while the control is, clipped to the rounded rectangle of
// the control's corner radius, and zoomed to the control's scale (WebKit's
// own zoom by the font resolution counted in). WebKit draws, takes the input
// and sets the cursor itself.
//
// Reports to its IWebViewEvents, only for the main frame:
// - a load started: OnWebLoadBegin; the address changed: OnWebUrlChanged;
// - the load finished: the content size is read from the page, then
//   OnWebLoadFinished;
// - the load failed (network, TLS, an HTTP status of 400 or more): OnWebLoadFailed;
// - the page asked for a new window: OnWebNewWindow, and its address is
//   loaded here;
// - the page was first drawn after a load committed: OnWebPainted.
// A press in the caption band at the top goes to the page; when the pointer
// then moves on with the button held, the window manager moves the host.
// A load superseded by LoadUrl or StopLoading reports nothing more;
// StopLoading itself reports one failure. Reports and bound functions' calls
// come from the GLib loop, never from inside a call into the view. A view
// given an empty address loads nothing.
//
// Bound functions are the view's own (its own user-content manager): a
// script message handler plus a script at each document's start defining the
// global function. Both kinds of binding take effect from the next page on
// and in the page shown now.
//
// UI thread only. Destroying it destroys the widget; nothing is reported after.
class SGtkWebKitView : public IGtkWebPage {
public:
    // Null when WebKit could not make the view. The container (a GtkFixed)
    // must outlive the view; the session is shared with other views.
    static std::unique_ptr<SGtkWebKitView> Create(GtkWidget* container, std::shared_ptr<SGtkWebSession> session,
                                                  IWebViewEvents* events);
    ~SGtkWebKitView() override;
    SGtkWebKitView(const SGtkWebKitView&) = delete;
    SGtkWebKitView& operator=(const SGtkWebKitView&) = delete;

    void LoadUrl(const std::wstring& url) override;
    void StopLoading() override;
    CSize GetContentSize() const override { return m_loaded ? m_contentSize : CSize(); }
    bool RunScript(const std::wstring& script) override;
    bool BindFunction(const std::wstring& name, ScriptFunction handler) override;
    bool BindConstantFunction(const std::wstring& name, const std::wstring& text) override;
    void SetRect(const CRect& rect) override;
    void SetVisible(bool visible) override;
    void SetCornerRadius(int radius) override;
    void SetScale(int scale) override;
    void SetCaptionHeight(int height) override { m_captionHeight = height; }

    GtkWidget* GetWidget() const override;
    double GetZoom() const override;

    struct Signals;  // WebKit's entry points, in the .cpp

private:
    SGtkWebKitView(GtkWidget* container, std::shared_ptr<SGtkWebSession> session, IWebViewEvents* events);
    void ApplyGeometry();
    void ApplyZoom();
    // Runs fn from the GLib loop, unless the view is gone by then.
    void Defer(std::function<void(SGtkWebKitView*)> fn);
    void ReportFailure();
    void ReportFinished();
    void Supersede();

    // A user script of ours (WebKit's own reference counting, not a GObject).
    struct UserScriptUnref {
        void operator()(WebKitUserScript* script) const;
    };
    using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

    GObjectPtr<GtkWidget> m_container;
    GObjectPtr<GtkSettings> m_settings;  // its resolution changes the zoom
    std::shared_ptr<SGtkWebSession> m_session;
    IWebViewEvents* m_events;
    GObjectPtr<WebKitWebView> m_view;  // a reference of ours on the widget
    GObjectPtr<WebKitUserContentManager> m_content;
    std::map<std::string, ScriptFunction> m_functions;
    std::map<std::string, UserScriptPtr> m_constants;
    std::shared_ptr<SGtkWebKitView*> m_alive;  // cleared by the destructor; deferred calls check it
    CRect m_rect;                              // host client pixels
    bool m_visible = false;
    int m_cornerRadius = 0;   // host pixels
    int m_scale = 100;        // percent
    int m_captionHeight = 0;  // host pixels
    // A first-button press in the caption band, until released or turned into a move of the host.
    bool m_pressInBand = false;
    uint32_t m_pressTime = 0;                   // X server time of the press
    double m_pressRootX = 0, m_pressRootY = 0;  // where, in GDK screen coordinates
    // The load reports belong to: bumped by every LoadUrl, StopLoading and load WebKit starts.
    uint64_t m_generation = 0;
    // After LoadUrl or StopLoading, WebKit's reports of the load before are dropped until the next start.
    bool m_awaitingStart = false;
    bool m_loadEnded = false;  // the running load already failed (or was cancelled)
    bool m_committed = false;  // the running load committed and was not drawn yet
    bool m_loaded = false;
    CSize m_contentSize;  // control pixels
};

}  // namespace SOUI
