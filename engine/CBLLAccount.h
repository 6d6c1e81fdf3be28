#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/WinTypes.h"

class CAccountService;
class CBLLAccountLoader;
class IAccountInstall;
class IAccountProduct;
class IAccountReporter;
class IAccountRoot;
class IAccountServerConfig;
class IAccountUrlBuilder;
class IAccountUser;

// The addresses and keys the account service starts with: "service.ini" [AppServer] BaseUrl
// and Key, [Log] ReportKey, [WebService] Key, and [Account] ManagementUrl, ProductPageUrl and
// FeedbackUrl. None has a default; none is ever logged.
struct CAccountSettings {
    std::wstring appServerUrl;
    std::wstring appServerKey;
    std::wstring reportKey;
    std::wstring webServiceKey;
    std::wstring managementUrl;
    std::wstring productPageUrl;
    std::wstring feedbackUrl;

    // From the service settings and the first "service.ini" (data folder, then program
    // folder) of service (null: the process-wide identity service).
    static CAccountSettings Load(CAccountService* service = nullptr);
};

// The program's texts the account service keeps (read and write accessors).
enum class ProductText {
    InternalName,
    Version,
    Channel,
    ProductId,
    AppServerKey,
    AppServerUrl,
    Spare1,
    Spare2,
    Spare3,
    ManagementUrl,
    ProductPageUrl,
    ReportName,
    ReportKey,
    LastSpare,
};

// The process-wide wrapper of the account library: the installation's identity and session,
// the server configuration, the usage-report channel and the signed addresses of the maker's
// pages. Every getter goes through the loader's root and gives null (texts: empty, flags:
// false) when no library is loaded; the library's own values are empty until Init fetched
// them. When the library cannot be loaded at construction, the load-failure handler runs
// ("can't load vip", "Tip", exit code -1).
// UI thread, except the install and product interfaces, which workers may use (the library is
// thread-safe).
class CBLLAccount {
public:
    // Called when the library cannot be loaded: text, caption and the process's exit code. The
    // default writes the text to standard error and ends the process with the code.
    using LoadFailureHandler = std::function<void(const std::wstring& text, const std::wstring& caption, int code)>;
    // The current theme's name ("default", "dark") for the page addresses.
    using ThemeNameProvider = std::function<std::wstring()>;

    // The process-wide wrapper over the process-wide identity service, made on first use.
    static CBLLAccount& Instance();
    // Deletes the process-wide wrapper (the library is shut down); a later Instance makes a
    // new one.
    static void DestroyInstance();
    // An empty handler restores the default. Returns the previous one.
    static LoadFailureHandler SetLoadFailureHandler(LoadFailureHandler handler);

    // The program's own library over service (borrowed; must outlive the wrapper).
    explicit CBLLAccount(CAccountService* service);
    // The library the loader gives; service (borrowed, may be null) is the identity service
    // GetService hands on.
    explicit CBLLAccount(std::unique_ptr<CBLLAccountLoader> loader, CAccountService* service = nullptr);
    ~CBLLAccount();
    CBLLAccount(const CBLLAccount&) = delete;
    CBLLAccount& operator=(const CBLLAccount&) = delete;

    // The six interfaces; null when no library is loaded.
    IAccountInstall* GetInstallInfo() const;
    IAccountUrlBuilder* GetUrlBuilder() const;
    IAccountServerConfig* GetServerConfig() const;
    IAccountProduct* GetProductInfo() const;
    IAccountUser* GetUserInfo() const;
    IAccountReporter* GetReporter() const;
    // The identity service under the library (for the network layer's signed requests); null
    // when the wrapper was given none.
    CAccountService* GetService() const { return m_service; }

    // Effective once: stores the texts and hands them to the library; false (nothing changes)
    // on a later call.
    bool SetProductInfo(const std::wstring& internalName, const std::wstring& configPath, const std::wstring& version,
                        const std::wstring& channel, const std::wstring& productId, const std::wstring& appServerKey,
                        const std::wstring& appServerUrl, const std::wstring& managementUrl,
                        const std::wstring& productPageUrl, const std::wstring& reportName,
                        const std::wstring& reportKey, const std::wstring& spare1, const std::wstring& spare2,
                        const std::wstring& spare3, const std::wstring& lastSpare);
    // Sets the product up, fetches the server configuration and, when its statistics switch is
    // exactly "1", starts the usage-report channel. True when the configuration was obtained.
    bool Init(HWND mainWnd, const std::wstring& internalName, const std::wstring& configPath,
              const std::wstring& version, const std::wstring& channel, const std::wstring& productId,
              const std::wstring& appServerKey, const std::wstring& appServerUrl, const std::wstring& managementUrl,
              const std::wstring& productPageUrl, const std::wstring& reportName, const std::wstring& reportKey,
              const std::wstring& spare1, const std::wstring& spare2, const std::wstring& spare3);
    // Restores the user, then starts the session; a session without a user forgets the
    // remembered id.
    void StartSession(bool start);
    // Logs the remembered user in, or a newly issued one when there is none (or it did not
    // take).
    void RestoreUser();
    void Logout();

    // The signed addresses of the login, about, user-centre and feedback pages; empty without
    // a library.
    std::wstring GetLoginUrl() const;
    std::wstring GetAboutUrl() const;
    std::wstring GetUserCenterUrl() const;
    std::wstring GetFeedbackUrl() const;
    std::wstring GetAppServerUrl() const { return GetProductText(ProductText::AppServerUrl); }
    // The URL builder's further addresses by position (1, 2, 4 or 5); empty for any other
    // position and without a library. No road of the program opens them.
    std::wstring GetExtraAddress(int position) const;

    std::wstring GetProductText(ProductText which) const;
    void SetProductText(ProductText which, const std::wstring& text);
    // The feedback pages' base address and the web-service key that signs them.
    void SetFeedbackSite(const std::wstring& feedbackUrl, const std::wstring& webServiceKey);
    void SetThemeNameProvider(ThemeNameProvider provider) { m_themeName = std::move(provider); }

private:
    IAccountRoot* Root() const;
    std::wstring ThemeName() const;
    std::wstring UserId() const;

    std::unique_ptr<CBLLAccountLoader> m_loader;
    CAccountService* m_service;
    std::wstring m_texts[static_cast<int>(ProductText::LastSpare) + 1];
    bool m_productInfoSet = false;
    std::wstring m_feedbackUrl;
    std::wstring m_webServiceKey;
    ThemeNameProvider m_themeName;
};
