#include "ui/main/bars/ServiceLink.h"

#include "foundation/StrConvert.h"
#include "foundation/WebAddress.h"
#include "platform/account/CAccountLibrary.h"
#include "ui/main/bars/IAccountService.h"

namespace {

// The link the account service opens for these arguments: the product, the source and the signed-in
// user, on the application server's service path. A signed link carries a new nonce each time it is
// made, so this is the page the service tried, signed again; empty when it cannot be signed.
std::wstring ServiceLinkAddress(const IAccountService& account, const std::wstring& product, const std::wstring& source,
                                const std::string& appServerUrl) {
    const std::string json =
        CAccountLibrary::ServiceLinkJson(product, source, account.GetUserValue(IAccountService::kUserId));
    return Utf82Unicode(account.BuildSignedUrl(json, CAccountLibrary::kServiceLinkPath, appServerUrl));
}

}  // namespace

bool OpenServiceLinkOrTell(IAccountService& account, ITipBox& tips, HWND owner, const std::wstring& product,
                           const std::wstring& source, const std::string& appServerUrl) {
    if (account.OpenServiceLink(product, source, 0, appServerUrl))
        return true;
    // The link is signed for the application server: without its address there is no page.
    const std::wstring address = IsWebAddress(Utf82Unicode(appServerUrl))
                                     ? ServiceLinkAddress(account, product, source, appServerUrl)
                                     : std::wstring();
    if (IsWebAddress(address))
        TellPageNotOpened(tips, owner, PageNotOpened::NotStarted, address);
    else
        TellPageNotOpened(tips, owner, PageNotOpened::NoAddress);
    return false;
}
