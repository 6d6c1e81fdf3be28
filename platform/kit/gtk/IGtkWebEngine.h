#pragma once

#include <memory>
#include <string>

#include "platform/kit/IWebView.h"

typedef struct _GtkWidget GtkWidget;

namespace SOUI {

class IWebViewEvents;

// What the web-view module ("kitwebview.so", beside the executable) gives the
// GTK back end. The module holds everything that links WebKitGTK (and through
// it JavaScriptCore and GStreamer), so that the program loads none of them
// until it shows its first web page. Both sides are built from this tree with
// one compiler and one standard library, so C++ objects cross the boundary.
// UI thread only.

// One network session shared by the pages of a back end.
class IGtkWebSession {
public:
    virtual ~IGtkWebSession() = default;
    virtual bool Matches(const std::wstring& cookieFile, const std::wstring& storageFolder) const = 0;
};

// A WebKit page in a GtkFixed of its host window.
class IGtkWebPage : public IWebView {
public:
    // ---- inspection (tests) ----
    virtual GtkWidget* GetWidget() const = 0;
    virtual double GetZoom() const = 0;
};

class IGtkWebEngine {
public:
    virtual ~IGtkWebEngine() = default;
    // Null when WebKit could not make the session. Without a file and a
    // folder it keeps nothing on disk.
    virtual std::shared_ptr<IGtkWebSession> CreateSession(const std::wstring& cookieFile,
                                                          const std::wstring& storageFolder) = 0;
    // Null when WebKit could not make the page. The container (a GtkFixed)
    // must outlive the page; the session must come from this engine.
    virtual std::unique_ptr<IGtkWebPage> CreatePage(GtkWidget* container, std::shared_ptr<IGtkWebSession> session,
                                                    IWebViewEvents* events) = 0;
};

// The module's file name and its one exported function, which answers the
// process-wide engine (never null).
inline constexpr char kGtkWebModuleFile[] = "kitwebview.so";
inline constexpr char kGtkWebModuleEntry[] = "TvcGtkWebEngine";
using GtkWebEngineEntry = IGtkWebEngine* (*)();

}  // namespace SOUI
