#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class ITipBox;

// The web pages the program hands to the desktop's opener, and what the user is told when one
// does not open. Stateless; IsWebAddress on any thread, the tip on the UI thread.

// Whether the address is an http or https address (scheme without case, something after "//",
// no blank or control character): the only addresses that leave the program, never a file, a
// command or another scheme.
bool IsWebAddress(const std::wstring& address);

// Why a page the user asked for did not open.
enum class PageNotOpened {
    NoAddress,   // neither the server nor the settings give a web address for it
    NotStarted,  // the desktop's opener is missing or could not be started
};
// Tells the user in the tip box, over `owner`: "未配置该网页的地址", or "无法打开网页" with the
// address (when known) on the second line, so that it can be typed into a browser.
void TellPageNotOpened(ITipBox& tips, HWND owner, PageNotOpened why, const std::wstring& address = L"");
