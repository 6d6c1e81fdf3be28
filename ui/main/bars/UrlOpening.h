#pragma once

#include <string>

#include "foundation/WebAddress.h"
#include "platform/win/WinTypes.h"

class IAccountService;
class ITipBox;
class IUrlOpener;

// Opens the address, or `fallback` when the address is empty, through the
// opener; only a web address is opened. True when the opener started it.
// `window` is the window the page is opened for (nothing is parented to it).
bool OpenUrlOrDefault(IUrlOpener& opener, HWND window, const std::wstring& address, const std::wstring& fallback);

// The product's web page: the server's address (server configuration
// position 11), else the built-in product page of the settings. With `tips`,
// a page that does not open is told there (OpenUrlOrTell).
bool OpenProductWebPage(HWND window, IAccountService& account, IUrlOpener& opener, const std::string& productPageUrl,
                        ITipBox* tips = nullptr);

// OpenUrlOrDefault for a page the user asked for: when it does not open, the tip says why.
bool OpenUrlOrTell(IUrlOpener& opener, ITipBox& tips, HWND owner, const std::wstring& address,
                   const std::wstring& fallback);
