#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class IAccountInstall;
class IAccountProduct;
class IAccountReporter;
class IAccountServerConfig;
class IAccountUrlBuilder;
class IAccountUser;

// The account library's root: its setup and its six interfaces, which live as long as the
// root. Methods in the order of the library's table (the number is the position; positions
// the program never uses are left out). Thread-safe in the library's implementation.
class IAccountRoot {
public:
    virtual ~IAccountRoot() = default;
    // 0: the library shuts down (the reporter stops); nothing is sent afterwards.
    virtual void Shutdown() = 0;
    // 1: the main window.
    virtual void SetMainWindow(HWND mainWnd) = 0;
    // 2: the path of "config.ini".
    virtual void SetConfigPath(const std::wstring& path) = 0;
    // 4 to 9: the six interfaces.
    virtual IAccountInstall* GetInstallInfo() = 0;
    virtual IAccountUrlBuilder* GetUrlBuilder() = 0;
    virtual IAccountServerConfig* GetServerConfig() = 0;
    virtual IAccountProduct* GetProductInfo() = 0;
    virtual IAccountUser* GetUserInfo() = 0;
    virtual IAccountReporter* GetReporter() = 0;
    // 13: the management site's base address (flags reserved: 0).
    virtual void SetManagementSite(const std::wstring& url, int flags) = 0;
    // 19: the product and the application server it talks to (flags reserved: 0).
    virtual void SetProductInfo(const std::wstring& version, const std::wstring& channel, const std::wstring& productId,
                                const std::wstring& appServerKey, const std::wstring& appServerUrl, int flags,
                                const std::wstring& spare) = 0;
};
