#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/account/IAccountInstall.h"
#include "platform/account/IAccountProduct.h"
#include "platform/account/IAccountRoot.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "platform/account/IAccountUser.h"

class CAccountReporter;
class CAccountService;
class IAccountTransport;

// The program's own account library: the root and its interfaces over the identity kept in
// the product data folder (CAccountService) and the maker's application server.
// - Server configuration: one signed GET of kConfigPath; the reply {"errno":"1000","res":{…}}
//   holds the values by name ("latest_version", "account_switch", "product_page",
//   "client_ad_switch", "service_url", "statistics_switch") and any keyed value ("ForceUpdate",
//   "jcurl"). Until a reply is accepted every value is empty and every switch off.
// - New user ids: one signed GET of kNewUserPath; {"errno":"1000","res":{"u_id":"…"}}.
// - Page addresses are signed the same way, the page's JSON text travelling as "data".
// - Usage reports go to the log server through CAccountReporter.
// Requests are signed as the credential requests are (AccountSignedQuery) and bounded by the
// transport. A user id from the server or the data folder that is not well formed is refused.
// Thread-safe: a worker may read identity values while the UI thread fetches.
class CAccountLibrary final : public IAccountRoot,
                              public IAccountInstall,
                              public IAccountUrlBuilder,
                              public IAccountServerConfig,
                              public IAccountProduct,
                              public IAccountUser {
public:
    static constexpr const char* kConfigPath = "Index/Client/GetConfig?";
    static constexpr const char* kNewUserPath = "Index/UserLogin/NewUser?";
    static constexpr const char* kServiceLinkPath = "Index/Service/Link?";
    // What the service link at kServiceLinkPath carries: the product, where the user asked for it
    // and the user's id, as compact JSON.
    static std::string ServiceLinkJson(const std::wstring& product, const std::wstring& source,
                                       const std::wstring& userId);
    // The pending-status value while a sign-in is pending.
    static constexpr int kSignInPending = 1;

    struct Options {
        CAccountService* service = nullptr;            // borrowed: the installation's identity
        std::unique_ptr<IAccountTransport> transport;  // owned
        std::string logServerUrl;                      // empty: no usage report is sent
        // Opens an http(s) address on the desktop; true when it was started.
        std::function<bool(const std::string& url)> openUrl;
    };

    explicit CAccountLibrary(Options options);
    ~CAccountLibrary() override;
    CAccountLibrary(const CAccountLibrary&) = delete;
    CAccountLibrary& operator=(const CAccountLibrary&) = delete;

    // IAccountRoot
    void Shutdown() override;
    void SetMainWindow(HWND mainWnd) override;
    void SetConfigPath(const std::wstring& path) override;
    IAccountInstall* GetInstallInfo() override { return this; }
    IAccountUrlBuilder* GetUrlBuilder() override { return this; }
    IAccountServerConfig* GetServerConfig() override { return this; }
    IAccountProduct* GetProductInfo() override { return this; }
    IAccountUser* GetUserInfo() override { return this; }
    IAccountReporter* GetReporter() override;
    void SetManagementSite(const std::wstring& url, int flags) override;
    void SetProductInfo(const std::wstring& version, const std::wstring& channel, const std::wstring& productId,
                        const std::wstring& appServerKey, const std::wstring& appServerUrl, int flags,
                        const std::wstring& spare) override;

    // IAccountInstall
    std::wstring GetInstallId() override;
    std::wstring GetRememberedUserId() override;
    void StoreUserId(const std::wstring& userId) override;

    // IAccountUrlBuilder
    int GetFetchFlags(int reserved) override;
    // The program's library keeps no further pages: empty.
    std::wstring GetExtraAddress1(int) override { return {}; }
    std::wstring GetExtraAddress2(int) override { return {}; }
    std::wstring GetExtraAddress4(int) override { return {}; }
    std::wstring GetExtraAddress5(int) override { return {}; }
    std::wstring BuildSignedUrl(const std::wstring& json, const std::wstring& path,
                                const std::wstring& baseUrl) override;
    int OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                        const std::wstring& baseUrl) override;
    std::wstring BuildSignedUrlWithKey(const std::wstring& json, const std::wstring& path, const std::wstring& baseUrl,
                                       const std::wstring& key) override;
    std::wstring GetSystemInfo() override;

    // IAccountServerConfig
    std::wstring GetLatestVersion() override;
    bool IsAccountEnabled() override;
    std::wstring GetProductPageUrl() override;
    void SetProductPageUrl(const std::wstring& url) override;
    bool IsClientAdEnabled() override;
    std::wstring GetCustomerServiceUrl() override;
    std::wstring GetStatisticsSwitch() override;
    std::wstring GetValue(const std::wstring& key) override;
    bool FetchServerConfig(int requestFlags) override;

    // IAccountProduct
    std::wstring GetLocalVersion() override;
    std::wstring GetVersionInformation() override;
    std::wstring GetMachineId() override;

    // IAccountUser
    std::wstring GetUserId() override;
    std::wstring GetLoginKind() override;
    void SetSessionMode(const std::wstring& mode) override;
    bool IsSignedIn() override;
    void SetSessionStart(bool start) override;
    void Login(const std::wstring& userId, int kind) override;
    void RefreshSession(int reserved) override;
    void Logout() override;
    std::wstring GetNewUserId() override;
    bool GetPendingStatus(int* status) override;

private:
    // The accepted "res" object of a signed GET of path on the application server, as UTF-8
    // texts by member name; false when there is no server, the transfer failed or the reply
    // was refused or of the wrong shape.
    bool FetchFromAppServer(const char* path, std::map<std::string, std::string>* values);
    std::string SignedAddress(const std::wstring& json, const std::wstring& path, const std::wstring& baseUrl,
                              const std::string& key);
    std::wstring ConfigValue(const std::string& name);

    CAccountService* const m_service;
    const std::unique_ptr<IAccountTransport> m_transport;
    const std::function<bool(const std::string&)> m_openUrl;
    const std::unique_ptr<CAccountReporter> m_reporter;
    std::mutex m_mutex;
    // Guarded by m_mutex:
    std::string m_appServerUrl;
    std::string m_appServerKey;
    std::wstring m_localVersion;
    std::wstring m_productPageUrl;  // set by the program; the server's "product_page" wins
    std::map<std::string, std::string> m_config;
    std::wstring m_userId;
    std::wstring m_loginKind;
    std::wstring m_sessionMode;
    bool m_signedIn = false;
    bool m_sessionStarted = false;
    // A sign-in is pending from the session mode "0" (the login page is about to open) until a
    // login, a logout or the session mode "1" or "2".
    bool m_signInPending = false;
};
