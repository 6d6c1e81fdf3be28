#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace SOUI {

// The two pages the failed-files box links to, reached through the account
// service and the web dialog of the program shell: the customer-service
// page (the account service's URL builder makes its address from the
// product name, the source, a flag and the application server's address,
// and opens it) and the feedback page (a modal web dialog of a page type
// over an owner). Tests replace it with a recording fake. UI thread only.
class IErrorResultLinks {
public:
    virtual ~IErrorResultLinks() = default;
    virtual void OpenProductLink(const std::wstring& product, const std::wstring& source, int flag,
                                 const std::wstring& serverAddress) = 0;
    virtual void RunWebDialog(int pageType, HWND owner) = 0;
};

}  // namespace SOUI
