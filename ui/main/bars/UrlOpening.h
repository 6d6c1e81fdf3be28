#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class IAccountService;
class ITipBox;
class IUrlOpener;

// Whether the address is an http or https address (scheme without case,
// something after "//"): the only addresses the program hands to the desktop.
bool IsWebAddress(const std::wstring& address);

// Opens the address, or `fallback` when the address is empty, through the
// opener; only a web address is opened. True when the opener started it.
// `window` is the window the page is opened for (nothing is parented to it).
bool OpenUrlOrDefault(IUrlOpener& opener, HWND window, const std::wstring& address, const std::wstring& fallback);

// The product's web page: the server's address (server configuration
// position 11), else the built-in product page of the settings. With `tips`,
// a page that does not open is told there (OpenUrlOrTell).
bool OpenProductWebPage(HWND window, IAccountService& account, IUrlOpener& opener, const std::string& productPageUrl,
                        ITipBox* tips = nullptr);

// Why a page the user asked for did not open.
enum class PageNotOpened {
    NoAddress,   // neither the server nor the settings give a web address for it
    NotStarted,  // the desktop's opener is missing or could not be started
};
// Tells the user in the tip box, over `owner`: "未配置该网页的地址", or "无法打开网页" with the
// address (when known) on the second line, so that it can be typed into a browser.
void TellPageNotOpened(ITipBox& tips, HWND owner, PageNotOpened why, const std::wstring& address = L"");
// OpenUrlOrDefault for a page the user asked for: when it does not open, the tip says why.
bool OpenUrlOrTell(IUrlOpener& opener, ITipBox& tips, HWND owner, const std::wstring& address,
                   const std::wstring& fallback);
