#pragma once

#include <string>

#include "platform/win/WinTypes.h"

namespace SOUI {
class SWindow;
}  // namespace SOUI
class IBLLAdvertiseUI;

// The bridge between the ad page in a web view and the maker's ad library.
// UI thread only; the view, the window and the owner are borrowed.
class IAdBridge {
public:
    virtual ~IAdBridge() = default;
    virtual void SetWebView(SOUI::SWindow* view) = 0;
    virtual void SetHostWindow(HWND hwnd) = 0;
    virtual void SetOwner(IBLLAdvertiseUI* owner) = 0;
    // Binds the page's script function to the ad library.
    virtual void BindScript() = 0;
    // Hands the user's id to the ad manager.
    virtual void SetUserId(const std::wstring& userId) = 0;
};
