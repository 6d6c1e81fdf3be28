#include "ui/main/bars/UrlOpening.h"

#include <cwctype>

#include "foundation/StrConvert.h"
#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/IUrlOpener.h"

bool IsWebAddress(const std::wstring& address) {
    std::wstring scheme;
    const size_t colon = address.find(L"://");
    if (colon == std::wstring::npos || colon + 3 >= address.size())
        return false;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<wchar_t>(std::towlower(address[i]));
    if (scheme != L"http" && scheme != L"https")
        return false;
    // One argument of the opener: no control characters or blanks inside.
    for (wchar_t c : address)
        if (c <= L' ' || c == 0x7F)
            return false;
    return true;
}

bool OpenUrlOrDefault(IUrlOpener& opener, HWND window, const std::wstring& address, const std::wstring& fallback) {
    const std::wstring& target = address.empty() ? fallback : address;
    if (!IsWebAddress(target))
        return false;
    return opener.OpenUrl(target);
}

bool OpenProductWebPage(HWND window, IAccountService& account, IUrlOpener& opener, const std::string& productPageUrl) {
    return OpenUrlOrDefault(opener, window, account.GetServerValue(IAccountService::kServerProductPage),
                            Utf82Unicode(productPageUrl));
}
