/*
 * Opens web pages for the bars through an IUrlOpener, using the address or, when it is empty, its
 * fallback, and only when the result is a web address. OpenUrlOrDefault fails silently,
 * OpenUrlOrTell reports failures through the tip box, and OpenProductWebPage picks between them by
 * whether a tip box is given.
 */
#include "ui/main/bars/UrlOpening.h"

#include "foundation/ITipBox.h"
#include "foundation/StrConvert.h"
#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/IUrlOpener.h"

bool OpenUrlOrDefault(IUrlOpener& opener, HWND window, const std::wstring& address, const std::wstring& fallback) {
    // An empty address takes the fallback, and a non-web target returns false without reaching the
    // opener.
    const std::wstring& target = address.empty() ? fallback : address;
    if (!IsWebAddress(target))
        return false;
    return opener.OpenUrl(target);
}

bool OpenProductWebPage(HWND window, IAccountService& account, IUrlOpener& opener, const std::string& productPageUrl,
                        ITipBox* tips) {
    const std::wstring address = account.GetServerValue(IAccountService::kServerProductPage);
    return tips ? OpenUrlOrTell(opener, *tips, window, address, Utf82Unicode(productPageUrl))
                : OpenUrlOrDefault(opener, window, address, Utf82Unicode(productPageUrl));
}

bool OpenUrlOrTell(IUrlOpener& opener, ITipBox& tips, HWND owner, const std::wstring& address,
                   const std::wstring& fallback) {
    const std::wstring& target = address.empty() ? fallback : address;
    // Two tips are possible: no address when the target is not a web address, and not started,
    // with the target shown, when the opener fails.
    if (!IsWebAddress(target)) {
        TellPageNotOpened(tips, owner, PageNotOpened::NoAddress);
        return false;
    }
    if (opener.OpenUrl(target))
        return true;
    TellPageNotOpened(tips, owner, PageNotOpened::NotStarted, target);
    return false;
}
