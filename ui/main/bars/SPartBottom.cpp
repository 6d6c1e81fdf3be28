/*
 * Drives the main window's bottom bar. The constructor picks the button skins from the theme.
 * OnInit first sets up the ad view, then finds and wires the buttons, writes the version text and
 * decides whether the update button shows. Clicks open the product page or the service link, or
 * post a check-update command; WM_COPYDATA records with the run-script code run their script in
 * the ad view.
 */
#include "ui/main/bars/SPartBottom.h"

#include "engine/EngineMessages.h"
#include "foundation/StrConvert.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/EventWkeNotify.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/main/bars/BarControls.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/IAdBridge.h"
#include "ui/main/bars/IWebViewScripts.h"
#include "ui/main/bars/ServiceLink.h"
#include "ui/main/bars/UrlOpening.h"

namespace SOUI {
namespace {

// Notify codes of the ad view: 1 shows the strip, 2 hides it, and any other code is ignored.
constexpr int kAdShow = 1;
constexpr int kAdHide = 2;

}  // namespace

SPartBottom::SPartBottom(SHostWnd* host, SCtrlPart* part, CMainBarServices services)
    : ISCtrlPartHandler(host, part),
      m_services(std::move(services)) {
    const std::wstring theme = GetCurrentThemeName();
    // The theme "dark" gives for example "gs_btn_web_black"; any other theme keeps the plain
    // names.
    const std::wstring suffix = theme == L"dark" || theme == L"panda" ? L"_black" : L"";
    m_webSkin = L"gs_btn_web" + suffix;
    m_serviceSkin = L"gs_btn_customer" + suffix;
    m_updateSkin = L"gs_btn_update" + suffix;
}

SWindow* SPartBottom::FindControl(const wchar_t* name) { return FindBarControl(*this, L"bottom bar", name); }

void SPartBottom::OnInit() {
    // SetLoadAd(false) must be called before OnInit, or the ad view is looked up and handed to the
    // bridge anyway.
    if (m_loadAd)
        LoadClientAd();
    m_webButton = FindControl(L"btn_web");
    m_serviceButton = FindControl(L"btn_customer");
    m_updateButton = FindControl(L"btn_update");
    m_versionLabel = FindControl(L"version");
    ApplySkins();
    if (m_webButton)
        m_webButton->SubscribeEvent(EVT_CMD, SEventSlot(this, &SPartBottom::OnWebButton));
    if (m_serviceButton)
        m_serviceButton->SubscribeEvent(EVT_CMD, [this](EventArgs*) { return OpenProductLink(); });
    if (m_updateButton)
        m_updateButton->SubscribeEvent(EVT_CMD, [this](EventArgs*) { return RequestUpdateCheck(); });
    if (m_versionLabel) {
        SApplication* app = SApplication::getSingletonPtr();
        const std::wstring prefix = app ? app->tr(L"版本号：v", L"text") : L"版本号：v";
        m_versionLabel->SetWindowText(prefix + L"3.0.3");
    }
    if (m_updateButton) {
        // Versions compare as texts, code unit by code unit.
        const std::wstring latest = m_services.account->GetServerValue(IAccountService::kServerLatestVersion);
        // A latest version of "304" compares above "303" and shows the button. An empty answer (no
        // server configuration) compares below and hides it, and so does a disabled badge.
        m_updateButton->SetVisible(m_updateBadge && latest.compare(kLocalVersion) > 0, true);
    }
    // From here on SetButtonSkins applies new names at once; before this, they are only stored
    // until ApplySkins runs in OnInit.
    m_initialised = true;
}

void SPartBottom::ApplySkins() {
    const std::pair<SWindow*, const std::wstring*> buttons[] = {
        {m_webButton, &m_webSkin}, {m_serviceButton, &m_serviceSkin}, {m_updateButton, &m_updateSkin}};
    for (const auto& [button, skin] : buttons)
        if (button)
            button->SetAttribute(L"skin", *skin, false);
}

void SPartBottom::SetButtonSkins(const std::wstring& web, const std::wstring& service, const std::wstring& update) {
    if (!web.empty())
        m_webSkin = web;
    if (!service.empty())
        m_serviceSkin = service;
    if (!update.empty())
        m_updateSkin = update;
    if (m_initialised)
        ApplySkins();
}

void SPartBottom::LoadClientAd() {
    m_adView = FindControl(L"ui_ad");
    if (m_adView) {
        m_adView->SubscribeEvent(EVT_WKE_NOTIFY, SEventSlot(this, &SPartBottom::OnAdNotify));
        // The ad page loads only when the server's client-ad flag is "1"; in every other case,
        // including no configuration, the view is hidden.
        if (m_services.account->GetServerValue(IAccountService::kServerClientAdSwitch) == L"1") {
            const std::string json = "{\"theme\":\"" + Unicode2Utf8(GetCurrentThemeName()) + "\",\"dev\":\"soui\"}";
            const std::string url =
                m_services.account->BuildSignedUrl(json, "Index/Ad/newClientAd?", m_services.settings.webServiceUrl);
            // Only an address that passes IsWebAddress is set; otherwise the view keeps the url
            // its layout gave it.
            if (IsWebAddress(Utf82Unicode(url)))
                m_adView->SetAttribute(L"url", Utf82Unicode(url), false);
        } else {
            m_adView->SetVisible(false, true);
        }
    }
    // Wired whether or not the ad shows: the bridge owns the script side.
    m_services.adBridge->SetWebView(m_adView);
    // With no ad view the bridge is handed null, and with no host it gets a null window.
    m_services.adBridge->SetHostWindow(GetHost() ? GetHost()->GetHwnd() : nullptr);
    m_services.adBridge->SetOwner(this);
    m_services.adBridge->BindScript();
}

bool SPartBottom::OnAdNotify(EventArgs* evt) {
    const auto* notify = dynamic_cast<EventWkeNotify*>(evt);
    if (!notify || !m_adView)
        return false;
    if (notify->code == kAdShow)
        m_adView->SetVisible(true, true);
    else if (notify->code == kAdHide)
        m_adView->SetVisible(false, true);
    // Answers false in every case, leaving the event unhandled.
    return false;
}

bool SPartBottom::OnWebButton(EventArgs*) {
    OpenProductWebPage(GetHost() ? GetHost()->GetHwnd() : nullptr, *m_services.account, *m_services.opener,
                       m_services.settings.productPageUrl, m_services.tipBox);
    return true;
}

bool SPartBottom::OpenProductLink() {
    return OpenServiceLinkOrTell(*m_services.account, *m_services.tipBox, CDlgStackMgr::Instance()->BestOwner(),
                                 L"Tarvo文字语音转换软件", L"pc_button", m_services.settings.appServerUrl);
}

bool SPartBottom::RequestUpdateCheck() {
    // The command is posted, so the host's WM_COMMAND handler runs the check with kCmdCheckUpdate
    // after this click returns.
    PostMessageW(GetHost() ? GetHost()->GetHwnd() : nullptr, WM_COMMAND, kCmdCheckUpdate, 0);
    return true;
}

void SPartBottom::OnAdClick() {
    // The bridge gets the current user's id before the click is forwarded; with no user the id is
    // empty.
    m_services.adBridge->SetUserId(m_services.account->GetUserValue(IAccountService::kUserId));
}

void SPartBottom::OnCopyData(WPARAM, LPARAM lParam) {
    const wchar_t* script = ScriptOfCopyData(lParam, kCopyDataRunScript);
    // A record with another code, a malformed record or a missing ad view leaves the message
    // unhandled, so the host still sees it.
    if (!script || !m_adView)
        return;
    m_services.webViews->RunScript(m_adView, script);
    SetMsgHandled(true);
}

}  // namespace SOUI
