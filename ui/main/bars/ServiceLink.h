#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class IAccountService;
class ITipBox;

// The maker's online-service page, as "在线客服" of the bottom bar and the caption menu's service
// link open it: a link on the application server that the account service signs and opens. UI
// thread only.

// Opens the service link of `product`, tagged with `source` (where the user asked for it), through
// the account service; true when it opened. When it did not, the tip box says why over `owner`, as
// for the bars' other web pages: "未配置该网页的地址" when there is no link (no web address of the
// application server, or the account service cannot sign one), else "无法打开网页" with the link
// on the second line, so that it can be typed into a browser.
bool OpenServiceLinkOrTell(IAccountService& account, ITipBox& tips, HWND owner, const std::wstring& product,
                           const std::wstring& source, const std::string& appServerUrl);
