/*
 * Lazy IWebView over the module's IGtkWebPage. Setters and bindings are recorded in members until
 * Page() first makes the page; they are then replayed into it, and from then on every call is
 * forwarded. Page() makes at most one attempt and shares the session through SGtkWebSessionShare
 * when the storage matches. Without a page, loads and stops are answered with OnWebLoadFailed from
 * the GLib idle loop. A generation counter and a weak pointer to the view drop reports that were
 * superseded or whose view is gone.
 */
#include "platform/kit/gtk/SGtkWebView.h"

#include <algorithm>
#include <functional>

#include <gtk/gtk.h>

#include "platform/kit/IWebViewEvents.h"
#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/gtk/SGtkWebModule.h"
#include "platform/kit/gtk/SGtkWebScripts.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// One pending failure report; the idle source's destroy notify frees it whether or not it ran.
struct DeferredFailure {
    std::weak_ptr<SGtkWebView*> alive;
    std::function<void(SGtkWebView*)> fn;
};

gboolean RunDeferredFailure(gpointer data) {
    auto* d = static_cast<DeferredFailure*>(data);
    // The lock fails once the destructor has reset m_alive, so a destroyed view gets no report.
    if (std::shared_ptr<SGtkWebView*> alive = d->alive.lock())
        d->fn(*alive);
    return G_SOURCE_REMOVE;
}

// The same identifier rule the page applies to names it binds.
bool IsBindableName(const std::wstring& name) { return IsScriptIdentifier(platform::WideToUtf8(name)); }

}  // namespace

// m_cookieFile and m_storageFolder copy the share's storage at construction, so later changes to
// the share leave this view's storage as it was.
SGtkWebView::SGtkWebView(GtkWidget* container, std::shared_ptr<SGtkWebSessionShare> share, IWebViewEvents* events)
    : m_container(GTK_WIDGET(g_object_ref(container))),
      m_share(std::move(share)),
      m_events(events),
      m_cookieFile(m_share->cookieFile),
      m_storageFolder(m_share->storageFolder),
      m_alive(std::make_shared<SGtkWebView*>(this)) {}

SGtkWebView::~SGtkWebView() {
    // Reset first, so idle reports still queued find the weak pointer expired.
    m_alive.reset();
    m_page.reset();
    // The container goes last, with the members.
}

IGtkWebPage* SGtkWebView::Page() {
    if (m_page || m_pageFailed)
        return m_page.get();
    // Set before any attempt, so every early return below leaves the view failed for good; only a
    // page that was made clears it.
    m_pageFailed = true;
    IGtkWebEngine* engine = SGtkWebModule::GetEngine();
    if (!engine)
        return nullptr;
    // Views made over the same storage share one session, as long as the back end keeps that storage.
    std::shared_ptr<IGtkWebSession> session =
        m_share->session && m_share->session->Matches(m_cookieFile, m_storageFolder) ? m_share->session : nullptr;
    if (!session) {
        session = engine->CreateSession(m_cookieFile, m_storageFolder);
        if (!session)
            return nullptr;
        // Stored only while the share still names this view's storage. A view made before the back
        // end's storage changed keeps its new session to itself.
        if (m_share->cookieFile == m_cookieFile && m_share->storageFolder == m_storageFolder)
            m_share->session = session;
    }
    m_page = engine->CreatePage(m_container.get(), std::move(session), m_events);
    if (!m_page)
        return nullptr;
    m_pageFailed = false;
    m_page->SetScale(m_scale);
    m_page->SetCornerRadius(m_cornerRadius);
    m_page->SetCaptionHeight(m_captionHeight);
    m_page->SetRect(m_rect);
    m_page->SetVisible(m_visible);
    // Handlers are moved into the page and the pending maps are emptied; the page holds the
    // bindings from now on.
    for (auto& [name, handler] : m_functions)
        m_page->BindFunction(name, std::move(handler));
    m_functions.clear();
    for (const auto& [name, text] : m_constants)
        m_page->BindConstantFunction(name, text);
    m_constants.clear();
    return m_page.get();
}

void SGtkWebView::ReportFailureLater() {
    // Example: a failed LoadUrl queues a report for generation 5. A second LoadUrl before the idle
    // callback runs bumps the count to 6 and queues its own report, so only one OnWebLoadFailed
    // arrives.
    const uint64_t generation = m_generation;
    auto* deferred = new DeferredFailure{m_alive, [generation](SGtkWebView* v) {
                                             if (v->m_generation == generation)
                                                 v->m_events->OnWebLoadFailed();
                                         }};
    g_idle_add_full(G_PRIORITY_DEFAULT, &RunDeferredFailure, deferred,
                    [](gpointer data) { delete static_cast<DeferredFailure*>(data); });
}

void SGtkWebView::LoadUrl(const std::wstring& url) {
    if (url.empty())
        return;
    // Bumped before Page(), so a report queued by an earlier call is dropped even when this load
    // goes to a page.
    Supersede();
    if (IGtkWebPage* page = Page())
        page->LoadUrl(url);
    else
        ReportFailureLater();
}

void SGtkWebView::StopLoading() {
    // With no page, a stop is answered like a load that could not start.
    Supersede();
    if (m_page)
        m_page->StopLoading();
    else
        ReportFailureLater();
}

// Const, so it never makes the page: the size is empty until a page exists.
CSize SGtkWebView::GetContentSize() const { return m_page ? m_page->GetContentSize() : CSize(); }

// Never makes the page: false until one exists.
bool SGtkWebView::RunScript(const std::wstring& script) { return m_page && m_page->RunScript(script); }

bool SGtkWebView::BindFunction(const std::wstring& name, ScriptFunction handler) {
    if (m_page)
        return m_page->BindFunction(name, std::move(handler));
    // Before the page exists, the name and handler are checked here and kept. A second binding of
    // the same name replaces the first.
    if (!IsBindableName(name) || !handler)
        return false;
    m_functions[name] = std::move(handler);
    return true;
}

bool SGtkWebView::BindConstantFunction(const std::wstring& name, const std::wstring& text) {
    if (m_page)
        return m_page->BindConstantFunction(name, text);
    if (!IsBindableName(name))
        return false;
    m_constants[name] = text;
    return true;
}

void SGtkWebView::SetRect(const CRect& rect) {
    m_rect = rect;
    if (m_page)
        m_page->SetRect(rect);
}

void SGtkWebView::SetVisible(bool visible) {
    m_visible = visible;
    if (m_page)
        m_page->SetVisible(visible);
}

void SGtkWebView::SetCornerRadius(int radius) {
    // Stored clamped at zero; the page receives the value as given.
    m_cornerRadius = std::max(0, radius);
    if (m_page)
        m_page->SetCornerRadius(radius);
}

void SGtkWebView::SetScale(int scale) {
    // A non-positive scale keeps the last valid one for the page that is made later.
    if (scale > 0)
        m_scale = scale;
    if (m_page)
        m_page->SetScale(scale);
}

void SGtkWebView::SetCaptionHeight(int height) {
    m_captionHeight = height;
    if (m_page)
        m_page->SetCaptionHeight(height);
}

GtkWidget* SGtkWebView::GetWidget() {
    // These inspection calls may open the module and make the page.
    IGtkWebPage* page = Page();
    return page ? page->GetWidget() : nullptr;
}

double SGtkWebView::GetZoom() {
    IGtkWebPage* page = Page();
    // 0 stands for no page.
    return page ? page->GetZoom() : 0;
}

}  // namespace SOUI
