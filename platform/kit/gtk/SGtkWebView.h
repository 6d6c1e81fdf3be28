#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/kit/IWebView.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _GtkWidget GtkWidget;

namespace SOUI {

class IGtkWebPage;
class IGtkWebSession;
class IWebViewEvents;

// The network session the web views of a back end share: made by the first
// page shown, over the storage the back end was last given. Views keep the
// storage they were made with. UI thread only.
struct SGtkWebSessionShare {
    std::wstring cookieFile;
    std::wstring storageFolder;
    std::shared_ptr<IGtkWebSession> session;  // null until a page needed one
};

// A web view of the GTK back end. It costs nothing until a page is asked for:
// the first LoadUrl of an address opens the web-view module
// (SGtkWebModule), takes the shared session and makes the WebKit page
// (IGtkWebPage, in the module) in the host's child container, then hands it
// the place, scale and bound functions given so far. From then on it passes
// every call on. The page reports straight to the view's IWebViewEvents; see
// SGtkWebKitView for what it reports and when.
//
// Before that, RunScript has no page to run in and answers false, and
// StopLoading only reports its failure. A page that cannot be made (no module,
// WebKit failed) answers each load with OnWebLoadFailed; like every report,
// it comes from the GLib loop, and a later LoadUrl or StopLoading supersedes it.
//
// UI thread only. Destroying it destroys the page; nothing is reported after.
class SGtkWebView : public IWebView {
public:
    // The container (a GtkFixed) gets a reference of the view's.
    SGtkWebView(GtkWidget* container, std::shared_ptr<SGtkWebSessionShare> share, IWebViewEvents* events);
    ~SGtkWebView() override;
    SGtkWebView(const SGtkWebView&) = delete;
    SGtkWebView& operator=(const SGtkWebView&) = delete;

    void LoadUrl(const std::wstring& url) override;
    void StopLoading() override;
    CSize GetContentSize() const override;
    bool RunScript(const std::wstring& script) override;
    bool BindFunction(const std::wstring& name, ScriptFunction handler) override;
    bool BindConstantFunction(const std::wstring& name, const std::wstring& text) override;
    void SetRect(const CRect& rect) override;
    void SetVisible(bool visible) override;
    void SetCornerRadius(int radius) override;
    void SetScale(int scale) override;
    void SetCaptionHeight(int height) override;

    // Whether the WebKit page was made.
    bool HasPage() const { return m_page != nullptr; }

    // ---- inspection (tests): these make the page when there is none yet ----
    GtkWidget* GetWidget();
    double GetZoom();

private:
    // The WebKit page, made on first need; null when it cannot be made.
    IGtkWebPage* Page();
    void ReportFailureLater();
    void Supersede() { ++m_generation; }

    GObjectPtr<GtkWidget> m_container;
    std::shared_ptr<SGtkWebSessionShare> m_share;
    IWebViewEvents* m_events;
    const std::wstring m_cookieFile;
    const std::wstring m_storageFolder;
    std::unique_ptr<IGtkWebPage> m_page;
    bool m_pageFailed = false;  // the page could not be made: no second try
    // What the page gets when it is made.
    CRect m_rect;
    bool m_visible = false;
    int m_cornerRadius = 0;
    int m_scale = 100;
    int m_captionHeight = 0;
    std::map<std::wstring, ScriptFunction> m_functions;
    std::map<std::wstring, std::wstring> m_constants;
    uint64_t m_generation = 0;              // bumped by every LoadUrl and StopLoading before the page
    std::shared_ptr<SGtkWebView*> m_alive;  // cleared by the destructor; deferred reports check it
};

}  // namespace SOUI
