#pragma once

#include <functional>
#include <memory>
#include <string>

class CAccountService;
class IAccountRoot;

// Loads the account library and hands out its root. The library is made by a factory (the
// seam tests use to put recording interfaces in its place, or to make loading fail); the
// default factory builds the program's own library over an identity service, the network
// layer's HTTP client and the log server of the service settings.
// The root is made on the first GetRoot and kept; the destructor shuts the library down
// (root position 0) before it goes. UI thread only.
class CBLLAccountLoader {
public:
    using Factory = std::function<std::unique_ptr<IAccountRoot>()>;

    // Opens an http(s) address on the desktop; true when it was started.
    using UrlOpener = std::function<bool(const std::string& url)>;

    // The program's own library over service (borrowed; null: the process-wide service);
    // service links open through openUrl (empty: the desktop's opener, xdg-open).
    static Factory DefaultFactory(CAccountService* service, UrlOpener openUrl = {});

    // A null factory, or one that gives null, leaves the loader without a library.
    explicit CBLLAccountLoader(Factory factory);
    ~CBLLAccountLoader();
    CBLLAccountLoader(const CBLLAccountLoader&) = delete;
    CBLLAccountLoader& operator=(const CBLLAccountLoader&) = delete;

    // True when the library is there.
    bool IsLoaded() const { return m_root != nullptr; }
    // The root; null without a library.
    IAccountRoot* GetRoot() const { return m_root.get(); }

private:
    std::unique_ptr<IAccountRoot> m_root;
};
