// The web-view module's entry: the engine that makes WebKit sessions and pages
// for the GTK back end (IGtkWebEngine). Only TvcGtkWebEngine is exported.

#include <memory>

#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/gtk/web/SGtkWebKitView.h"
#include "platform/kit/gtk/web/SGtkWebSession.h"

namespace SOUI {
namespace {

class SGtkWebEngine : public IGtkWebEngine {
public:
    std::shared_ptr<IGtkWebSession> CreateSession(const std::wstring& cookieFile,
                                                  const std::wstring& storageFolder) override {
        return SGtkWebSession::Create(cookieFile, storageFolder);
    }

    std::unique_ptr<IGtkWebPage> CreatePage(GtkWidget* container, std::shared_ptr<IGtkWebSession> session,
                                            IWebViewEvents* events) override {
        // Every session handed out is one of ours.
        return SGtkWebKitView::Create(container, std::static_pointer_cast<SGtkWebSession>(std::move(session)), events);
    }
};

}  // namespace
}  // namespace SOUI

extern "C" __attribute__((visibility("default"))) SOUI::IGtkWebEngine* TvcGtkWebEngine() {
    // Never freed: WebKit's libraries stay loaded for the rest of the process.
    static SOUI::SGtkWebEngine* engine = new SOUI::SGtkWebEngine;
    return engine;
}
