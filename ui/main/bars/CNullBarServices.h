#pragma once

#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/IAdBridge.h"
#include "ui/main/bars/ISplashChannel.h"
#include "ui/main/bars/IUpdateCheck.h"
#include "ui/main/bars/IWebDialogRunner.h"
#include "ui/main/bars/IWebViewScripts.h"

// The services the bars use before their real forms exist: no splash, an
// account service whose Init fails and that knows no value, no update, web
// pages that close at once (result 2), an ad bridge and web views that do
// nothing. The main window shows and works with them. UI thread only.
class CNullBarServices final : public ISplashChannel,
                               public IAccountService,
                               public IUpdateCheck,
                               public IWebDialogRunner,
                               public IAdBridge,
                               public IWebViewScripts {
public:
    // The process-wide instance.
    static CNullBarServices& Instance();

    void SendState(const std::string&) override {}
    void SendProgress(int) override {}
    void Exit() override {}

    bool Init(HWND, const CAccountInitParams&) override { return false; }
    void StartSession(bool) override {}
    std::wstring GetServerValue(const std::wstring&) const override { return {}; }
    std::wstring GetServerValue(int) const override { return {}; }
    std::wstring GetUserValue(int) const override { return {}; }
    void SetUserValue(int, const std::wstring&) override {}
    void Logout() override {}
    void RestoreUser() override {}
    bool OpenServiceLink(const std::wstring&, const std::wstring&, int, const std::string&) override { return false; }
    std::string BuildSignedUrl(const std::string&, const std::string&, const std::string&) const override { return {}; }

    bool CheckUpdate(HWND, const std::string&, bool) override { return false; }

    int RunModal(HWND, HWND, int) override { return 2; }
    bool RunScript(const std::wstring&) override { return false; }

    void SetWebView(SOUI::SWindow*) override {}
    void SetHostWindow(HWND) override {}
    void SetOwner(IBLLAdvertiseUI*) override {}
    void BindScript() override {}
    void SetUserId(const std::wstring&) override {}

    bool RunScript(SOUI::SWindow*, const std::wstring&) override { return false; }
};
