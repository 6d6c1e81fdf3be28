#pragma once

#include <string>

// Signed addresses of the maker's pages. Methods in the order of the library's table (the
// number is the position). Thread-safe in the library's implementation.
class IAccountUrlBuilder {
public:
    virtual ~IAccountUrlBuilder() = default;
    // 0: the flags FetchServerConfig takes (the argument is reserved: 0).
    virtual int GetFetchFlags(int reserved) = 0;
    // 1, 2, 4, 5: further page addresses the program never opens (the argument is reserved: 0).
    virtual std::wstring GetExtraAddress1(int reserved) = 0;
    virtual std::wstring GetExtraAddress2(int reserved) = 0;
    virtual std::wstring GetExtraAddress4(int reserved) = 0;
    virtual std::wstring GetExtraAddress5(int reserved) = 0;
    // 8: baseUrl + path + the signed query carrying json; empty when it cannot be built.
    virtual std::wstring BuildSignedUrl(const std::wstring& json, const std::wstring& path,
                                        const std::wstring& baseUrl) = 0;
    // 9: opens the maker's service link for the product; 1 when it was opened, 0 otherwise.
    virtual int OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                                const std::wstring& baseUrl) = 0;
    // 20: as BuildSignedUrl, signed with key instead of the application server's key.
    virtual std::wstring BuildSignedUrlWithKey(const std::wstring& json, const std::wstring& path,
                                               const std::wstring& baseUrl, const std::wstring& key) = 0;
    // 21: the system-information text (a compact JSON object).
    virtual std::wstring GetSystemInfo() = 0;
};
