#pragma once

#include <string>

// The server-side configuration of the account library: fetched from the application server
// by FetchServerConfig, empty (or false) until then. Methods in the order of the library's
// table (the number is the position). Thread-safe in the library's implementation.
class IAccountServerConfig {
public:
    virtual ~IAccountServerConfig() = default;
    // 0: the product's latest version on the server.
    virtual std::wstring GetLatestVersion() = 0;
    // 10: the account features switch.
    virtual bool IsAccountEnabled() = 0;
    // 11: the product page address.
    virtual std::wstring GetProductPageUrl() = 0;
    // 12: sets the product page address (until the server names another).
    virtual void SetProductPageUrl(const std::wstring& url) = 0;
    // 21: the client-ad switch.
    virtual bool IsClientAdEnabled() = 0;
    // 22: the customer-service address.
    virtual std::wstring GetCustomerServiceUrl() = 0;
    // 26: the statistics switch as the server wrote it ("1" means on).
    virtual std::wstring GetStatisticsSwitch() = 0;
    // 28: the value of a server setting by key ("ForceUpdate", "jcurl"); empty when unknown.
    virtual std::wstring GetValue(const std::wstring& key) = 0;
    // 29: fetches the configuration; true when it was obtained. requestFlags is the URL
    // builder's GetFetchFlags value.
    virtual bool FetchServerConfig(int requestFlags) = 0;
};
