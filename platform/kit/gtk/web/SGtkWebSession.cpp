/*
 * Builds the WebKit context the web views share, with a data manager that keeps site data and
 * cache on disk only when both paths are given. Cookies are limited to first-party ones and the
 * cache model suits documents.
 */
#include "platform/kit/gtk/web/SGtkWebSession.h"

#include <webkit2/webkit2.h>

#include "platform/win/UnicodeCodec.h"

namespace SOUI {

std::shared_ptr<SGtkWebSession> SGtkWebSession::Create(const std::wstring& cookieFile,
                                                       const std::wstring& storageFolder) {
    // One empty path is enough to make the session ephemeral; the cookie file is then ignored.
    const bool persistent = !cookieFile.empty() && !storageFolder.empty();
    GObjectPtr<WebKitWebsiteDataManager> data;
    if (persistent) {
        const std::string folder = platform::WideToUtf8(storageFolder);
        // For a folder "/data/web", the cache goes to "/data/web/cache".
        const std::string cache = folder + "/cache";
        data.reset(webkit_website_data_manager_new("base-data-directory", folder.c_str(), "base-cache-directory",
                                                   cache.c_str(), nullptr));
    } else {
        data.reset(webkit_website_data_manager_new_ephemeral());
    }
    // Either WebKit failure returns null, so callers must check the result.
    if (!data)
        return nullptr;
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data.get());
    if (!context)
        return nullptr;
    // The context holds the data manager from here on.
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(data.get());
    // Pages the program shows are its maker's: their own cookies only.
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    if (persistent)
        webkit_cookie_manager_set_persistent_storage(cookies, platform::WideToUtf8(cookieFile).c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // `new` rather than `make_shared`, because the constructor is private.
    return std::shared_ptr<SGtkWebSession>(new SGtkWebSession(context, cookieFile, storageFolder));
}

SGtkWebSession::~SGtkWebSession() = default;

}  // namespace SOUI
