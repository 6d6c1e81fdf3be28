#pragma once

#include <string>

// The installation's identity as the account library keeps it in the product data folder.
// Methods are in the order of the library's table (the number is the position).
// Thread-safe in the library's implementation.
class IAccountInstall {
public:
    virtual ~IAccountInstall() = default;
    // 4: the installation id, the "install" value of the signed requests.
    virtual std::wstring GetInstallId() = 0;
    // 8: the user id remembered from an earlier session; empty when there is none.
    virtual std::wstring GetRememberedUserId() = 0;
    // 9: remembers a user id for the next session (an empty id forgets it).
    virtual void StoreUserId(const std::wstring& userId) = 0;
};
