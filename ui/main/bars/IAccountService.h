#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// What the account service is started with. Keys and addresses come from the
// service settings; none of them is ever logged.
struct CAccountInitParams {
    std::wstring internalName;
    std::wstring configPath;  // "config.ini" of the product data folder
    std::wstring version;
    std::wstring channel;
    std::wstring productId;
    std::string appServerKey;
    std::string appServerUrl;
    std::string manageSiteUrl;
    std::string productPageUrl;
    std::wstring reportName;
    std::string reportKey;
};

// The maker's account service as the main window's bars use it: the server
// configuration and the user's values are read by their positions in the
// account library's tables. UI thread only.
class IAccountService {
public:
    // Positions of the server configuration.
    static constexpr int kServerLatestVersion = 0;
    static constexpr int kServerAccountSwitch = 10;
    static constexpr int kServerProductPage = 11;
    static constexpr int kServerClientAdSwitch = 21;
    // Positions of the user's values.
    static constexpr int kUserId = 0;
    static constexpr int kUserLoginKind = 14;
    static constexpr int kUserSessionMode = 22;
    static constexpr int kUserSignedIn = 25;
    static constexpr int kUserSessionRefresh = 35;
    static constexpr int kUserPendingStatus = 47;

    virtual ~IAccountService() = default;
    // True when the server configuration was obtained.
    virtual bool Init(HWND mainWnd, const CAccountInitParams& params) = 0;
    virtual void StartSession(bool start) = 0;
    // A value of the server configuration by key ("jcurl") or position; empty when unknown.
    virtual std::wstring GetServerValue(const std::wstring& key) const = 0;
    virtual std::wstring GetServerValue(int position) const = 0;
    virtual std::wstring GetUserValue(int position) const = 0;
    virtual void SetUserValue(int position, const std::wstring& value) = 0;
    virtual void Logout() = 0;
    // Logs the remembered (or a newly issued) user in again.
    virtual void RestoreUser() = 0;
    // Opens the maker's online-service page for the product; true when opened.
    virtual bool OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                                 const std::string& serverUrl) = 0;
    // A signed address of `path` on `baseUrl` carrying `json`; empty when it cannot be built.
    virtual std::string BuildSignedUrl(const std::string& json, const std::string& path,
                                       const std::string& baseUrl) const = 0;
};
