/*
 * Builds the account library the loader holds. The default factory fills the library's options
 * with an identity service, the network layer's HTTP client, the settings' log server and a link
 * opener. The loader calls its factory once, in the constructor, and shuts the root down before
 * releasing it.
 */
#include "engine/CBLLAccountLoader.h"

#include "engine/CBLLAccountTransport.h"
#include "foundation/CChildProcess.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountLibrary.h"
#include "platform/account/CAccountService.h"
#include "platform/win/UnicodeCodec.h"

namespace {

// True as soon as the xdg-open child started; whether a page opened is not known.
bool OpenWithDesktop(const std::string& url) {
    CChildProcess child;
    const int started = child.Create(L"xdg-open", {platform::Utf8ToWide(url)});
    child.CloseProcessHandle();  // the browser belongs to the desktop
    return started == CChildProcess::kStarted;
}

}  // namespace

CBLLAccountLoader::Factory CBLLAccountLoader::DefaultFactory(CAccountService* service, UrlOpener openUrl) {
    // Each call builds a new library; the log server is read at that call, not when the factory is
    // made.
    return [service, openUrl]() -> std::unique_ptr<IAccountRoot> {
        CAccountLibrary::Options options;
        options.service = service ? service : &CAccountService::Instance();
        options.transport = std::make_unique<CBLLAccountTransport>();
        options.logServerUrl = CServiceSettings::Current()->logServerUrl;
        options.openUrl = openUrl ? openUrl : OpenWithDesktop;
        return std::make_unique<CAccountLibrary>(std::move(options));
    };
}

CBLLAccountLoader::CBLLAccountLoader(Factory factory) {
    if (factory)
        m_root = factory();
}

CBLLAccountLoader::~CBLLAccountLoader() {
    if (m_root)
        m_root->Shutdown();
}
