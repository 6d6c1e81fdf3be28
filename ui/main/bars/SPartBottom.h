#pragma once

#include <string>

#include "ui/kit/ISCtrlPartHandler.h"
#include "ui/main/bars/CMainBarServices.h"
#include "ui/main/bars/IBLLAdvertiseUI.h"

namespace SOUI {

struct EventArgs;

// The handler of the main window's bottom part: the product's web site and
// the maker's online service, the version, an update button shown only when
// the server offers a newer version, and the ad strip in a web view wired to
// the ad bridge.
//
// UI thread only. Host and part are borrowed, and so is every service of
// `services`. Skins follow the theme current at construction ("dark" and
// "panda" take the "_black" forms). A control missing from the layout is
// reported once (a debug line) and skipped.
class SPartBottom : public ISCtrlPartHandler, public IBLLAdvertiseUI {
public:
    static constexpr int kCopyDataRunScript = 20002;
    static constexpr const wchar_t* kLocalVersion = L"303";

    SPartBottom(SHostWnd* host, SCtrlPart* part, CMainBarServices services = {});

    void OnInit() override;
    void OnCommand(UINT notifyCode, UINT id, LPARAM lParam) override {}
    LRESULT OnUserMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return 0; }
    void OnCopyData(WPARAM wParam, LPARAM lParam) override;

    virtual bool OpenProductLink();
    virtual bool RequestUpdateCheck();
    // Each non-empty name replaces the stored one; once initialised the skins are set again.
    virtual void SetButtonSkins(const std::wstring& web, const std::wstring& service, const std::wstring& update);

    void OnAdClick() override;

    void LoadClientAd();
    bool OnAdNotify(EventArgs* evt);
    bool OnWebButton(EventArgs* evt);
    void SetUpdateBadgeEnabled(bool on) { m_updateBadge = on; }
    void SetLoadAd(bool on) { m_loadAd = on; }

    const std::wstring& GetWebSkin() const { return m_webSkin; }
    const std::wstring& GetServiceSkin() const { return m_serviceSkin; }
    const std::wstring& GetUpdateSkin() const { return m_updateSkin; }
    SWindow* GetAdView() const { return m_adView; }

private:
    SWindow* FindControl(const wchar_t* name);
    void ApplySkins();

    SWindow* m_webButton = nullptr;
    SWindow* m_serviceButton = nullptr;
    SWindow* m_updateButton = nullptr;
    SWindow* m_versionLabel = nullptr;
    std::wstring m_webSkin;
    std::wstring m_serviceSkin;
    std::wstring m_updateSkin;
    bool m_initialised = false;
    bool m_loadAd = true;
    SWindow* m_adView = nullptr;
    bool m_updateBadge = true;
    CMainBarServices m_services;
};

}  // namespace SOUI
