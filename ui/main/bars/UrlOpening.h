#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class IAccountService;
class IUrlOpener;

// Whether the address is an http or https address (scheme without case,
// something after "//"): the only addresses the program hands to the desktop.
bool IsWebAddress(const std::wstring& address);

// Opens the address, or `fallback` when the address is empty, through the
// opener; only a web address is opened. True when the opener started it.
// `window` is the window the page is opened for (nothing is parented to it).
bool OpenUrlOrDefault(IUrlOpener& opener, HWND window, const std::wstring& address, const std::wstring& fallback);

// The product's web page: the server's address (server configuration
// position 11), else the built-in product page of the settings.
bool OpenProductWebPage(HWND window, IAccountService& account, IUrlOpener& opener, const std::string& productPageUrl);
