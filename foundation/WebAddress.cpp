/*
 * Lets only plain http and https addresses be handed on. It also tells the user, in the tip box,
 * why a page did not open.
 */
#include "foundation/WebAddress.h"

#include <cwctype>

#include "foundation/ITipBox.h"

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

void TellPageNotOpened(ITipBox& tips, HWND owner, PageNotOpened why, const std::wstring& address) {
    if (why == PageNotOpened::NoAddress)
        tips.ShowTip(owner, L"提示", L"未配置该网页的地址", L"", L"", L"确定", L"");
    else
        tips.ShowTip(owner, L"提示", L"无法打开网页", address, L"", L"确定", L"");
}
