/*
 * Adapts the account wrapper to the bars' account service. Init merges the caller's parameters
 * with the loaded account settings and starts the wrapper. Each getter fetches the wrapper's
 * server configuration, user info or URL builder on every call, and answers empty or false while
 * that object is absent. Numeric positions map to the library's named accessors, and an unmapped
 * position answers empty. UTF-8 texts are widened on the way in and narrowed on the way out.
 */
#include "ui/main/bars/CAccountServiceAdapter.h"

#include "engine/CBLLAccount.h"
#include "foundation/StrConvert.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "platform/account/IAccountUser.h"

namespace {

// Boolean flags become texts: "1" for on and empty for off, so callers compare against "1" and an
// unknown value reads as off.
std::wstring Flag(bool on) { return on ? L"1" : L""; }

}  // namespace

bool CAccountServiceAdapter::Init(HWND mainWnd, const CAccountInitParams& params) {
    // A non-empty management or product-page address from the loaded settings replaces the
    // caller's; an empty one leaves params.manageSiteUrl or params.productPageUrl in use.
    const CAccountSettings settings = CAccountSettings::Load(m_account.GetService());
    const std::wstring management =
        settings.managementUrl.empty() ? Utf82Unicode(params.manageSiteUrl) : settings.managementUrl;
    const std::wstring productPage =
        settings.productPageUrl.empty() ? Utf82Unicode(params.productPageUrl) : settings.productPageUrl;
    // The feedback site is set before the wrapper's Init, and the three trailing texts of Init are
    // passed empty.
    m_account.SetFeedbackSite(settings.feedbackUrl, settings.webServiceKey);
    return m_account.Init(mainWnd, params.internalName, params.configPath, params.version, params.channel,
                          params.productId, Utf82Unicode(params.appServerKey), Utf82Unicode(params.appServerUrl),
                          management, productPage, params.reportName, Utf82Unicode(params.reportKey), L"", L"", L"");
}

void CAccountServiceAdapter::StartSession(bool start) { m_account.StartSession(start); }

std::wstring CAccountServiceAdapter::GetServerValue(const std::wstring& key) const {
    IAccountServerConfig* config = m_account.GetServerConfig();
    return config ? config->GetValue(key) : std::wstring();
}

std::wstring CAccountServiceAdapter::GetServerValue(int position) const {
    // With no configuration every position answers empty, not only the mapped ones.
    IAccountServerConfig* config = m_account.GetServerConfig();
    if (!config)
        return {};
    switch (position) {
    case kServerLatestVersion:
        return config->GetLatestVersion();
    case kServerAccountSwitch:
        return Flag(config->IsAccountEnabled());
    case kServerProductPage:
        return config->GetProductPageUrl();
    case kServerClientAdSwitch:
        return Flag(config->IsClientAdEnabled());
    case 22:
        return config->GetCustomerServiceUrl();
    case 26:
        return config->GetStatisticsSwitch();
    default:
        return {};
    }
}

std::wstring CAccountServiceAdapter::GetUserValue(int position) const {
    IAccountUser* user = m_account.GetUserInfo();
    if (!user)
        return {};
    switch (position) {
    case kUserId:
        return user->GetUserId();
    case kUserLoginKind:
        return user->GetLoginKind();
    case kUserSignedIn:
        return Flag(user->IsSignedIn());
    case kUserPendingStatus: {
        int status = 0;
        // A status is given only when the library reports one; a status of 3 becomes "3", and
        // otherwise the answer is empty.
        return user->GetPendingStatus(&status) ? std::to_wstring(status) : std::wstring();
    }
    default:
        return {};
    }
}

void CAccountServiceAdapter::SetUserValue(int position, const std::wstring& value) {
    IAccountUser* user = m_account.GetUserInfo();
    if (!user)
        return;
    // Only these two positions are written, and any other is ignored. A refresh takes "1" as 1 and
    // every other text, empty included, as 0.
    if (position == kUserSessionMode)
        user->SetSessionMode(value);
    else if (position == kUserSessionRefresh)
        user->RefreshSession(value == L"1" ? 1 : 0);
}

void CAccountServiceAdapter::Logout() { m_account.Logout(); }

void CAccountServiceAdapter::RestoreUser() { m_account.RestoreUser(); }

bool CAccountServiceAdapter::OpenServiceLink(const std::wstring& product, const std::wstring& source, int flags,
                                             const std::string& serverUrl) {
    IAccountUrlBuilder* builder = m_account.GetUrlBuilder();
    // Only a library result of exactly 1 counts as opened; a missing builder answers false.
    return builder && builder->OpenServiceLink(product, source, flags, Utf82Unicode(serverUrl)) == 1;
}

std::string CAccountServiceAdapter::BuildSignedUrl(const std::string& json, const std::string& path,
                                                   const std::string& baseUrl) const {
    IAccountUrlBuilder* builder = m_account.GetUrlBuilder();
    return builder
               ? Unicode2Utf8(builder->BuildSignedUrl(Utf82Unicode(json), Utf82Unicode(path), Utf82Unicode(baseUrl)))
               : std::string();
}
