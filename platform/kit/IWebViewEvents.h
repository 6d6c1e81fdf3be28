#pragma once

namespace SOUI {

// What a web view reports to its owner, on the UI thread. Only the main
// frame's loads are reported, and a load superseded by a newer one reports
// nothing more.
class IWebViewEvents {
public:
    virtual ~IWebViewEvents() = default;
    // A load began.
    virtual void OnWebLoadBegin() = 0;
    // The page's address changed.
    virtual void OnWebUrlChanged() = 0;
    // The load finished and the page is shown.
    virtual void OnWebLoadFinished() = 0;
    // The load failed (network, TLS or an HTTP error status), or was stopped.
    virtual void OnWebLoadFailed() = 0;
    // The page asked for a new window; the view loads its address itself.
    virtual void OnWebNewWindow() = 0;
    // The view drew the page again.
    virtual void OnWebPainted() = 0;
};

}  // namespace SOUI
