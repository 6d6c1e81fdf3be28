#pragma once

#include <string>
#include <vector>

#include "ui/main/bars/IAdBridge.h"
#include "ui/main/bars/IWebViewScripts.h"

// An ad bridge that records its wiring and the user ids it was handed; also
// the web views' script runner, keeping the scripts.
class CRecordingAdBridge : public IAdBridge, public IWebViewScripts {
public:
    void SetWebView(SOUI::SWindow* view) override { webView = view; }
    void SetHostWindow(HWND hwnd) override { host = hwnd; }
    void SetOwner(IBLLAdvertiseUI* o) override { owner = o; }
    void BindScript() override { ++bindings; }
    void SetUserId(const std::wstring& userId) override { userIds.push_back(userId); }
    bool RunScript(SOUI::SWindow* view, const std::wstring& script) override {
        scripts.push_back(script);
        return true;
    }

    SOUI::SWindow* webView = nullptr;
    HWND host = nullptr;
    IBLLAdvertiseUI* owner = nullptr;
    int bindings = 0;
    std::vector<std::wstring> userIds;
    std::vector<std::wstring> scripts;
};
