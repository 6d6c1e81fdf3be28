/*
 * Wraps the account library's root object, reached through a loader this class owns, as a
 * process-wide account object. Construction checks the loader and, on failure, calls the settable
 * failure handler or prints the message and ends the process. SetProductInfo stores the product
 * texts once and hands them to the root; Init then adds the main window and management site,
 * fetches the server configuration and starts the reporter when that configuration allows. Every
 * accessor goes through Root(), so with no loader or root each yields null or an empty string. The
 * URL getters build a small JSON object and have the URL builder sign it.
 */
#include "engine/CBLLAccount.h"

#include <unistd.h>

#include <cstdio>
#include <cwctype>

#include "engine/CBLLAccountLoader.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "platform/account/IAccountInstall.h"
#include "platform/account/IAccountProduct.h"
#include "platform/account/IAccountReporter.h"
#include "platform/account/IAccountRoot.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "platform/account/IAccountUser.h"

namespace {

// Plain pointers: the wrapper lives on the UI thread.
CBLLAccount* s_instance = nullptr;
// Empty until SetLoadFailureHandler installs one; while it is empty, a failed load ends the
// process through DefaultLoadFailure.
CBLLAccount::LoadFailureHandler s_loadFailure;

// Prints "caption: text" to stderr and ends the process with code. The flush must come first,
// because _exit skips stdio's buffers and exit handlers, so any unflushed message would be lost.
void DefaultLoadFailure(const std::wstring& text, const std::wstring& caption, int code) {
    std::fprintf(stderr, "%s: %s\n", Unicode2Utf8(caption).c_str(), Unicode2Utf8(text).c_str());
    std::fflush(stderr);
    ::_exit(code);
}

// Unequal lengths are never equal; otherwise each pair of characters is compared after towlower,
// so "AbC" equals "abc". Case folding follows the current C locale.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

std::wstring Setting(CAccountService& service, const wchar_t* section, const wchar_t* key) {
    return service.ReadServiceValue(section, key);
}

}  // namespace

// A null service means the process-wide CAccountService. The server URL and the three keys come
// from the current service settings as UTF-8 and are widened, while the management, product page
// and feedback URLs come from the service's Account section.
CAccountSettings CAccountSettings::Load(CAccountService* service) {
    CAccountService& identity = service ? *service : CAccountService::Instance();
    auto settings = CServiceSettings::Current();
    CAccountSettings out;
    out.appServerUrl = Utf82Unicode(settings->appServerUrl);
    out.appServerKey = Utf82Unicode(settings->appServerKey);
    out.reportKey = Utf82Unicode(settings->reportKey);
    out.webServiceKey = Utf82Unicode(settings->webServiceKey);
    out.managementUrl = Setting(identity, L"Account", L"ManagementUrl");
    out.productPageUrl = Setting(identity, L"Account", L"ProductPageUrl");
    out.feedbackUrl = Setting(identity, L"Account", L"FeedbackUrl");
    return out;
}

// Made on the first call with the process-wide account service and kept until DestroyInstance,
// after which the next call makes a new one; there is no locking.
CBLLAccount& CBLLAccount::Instance() {
    if (!s_instance)
        s_instance = new CBLLAccount(&CAccountService::Instance());
    return *s_instance;
}

// Deleting runs the destructor, which stops the reporter; nulling the pointer lets Instance build
// a fresh object and makes a second call delete nothing.
void CBLLAccount::DestroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Returns the handler it replaces, so a caller can put it back later; installing an empty handler
// restores the print-and-exit default.
CBLLAccount::LoadFailureHandler CBLLAccount::SetLoadFailureHandler(LoadFailureHandler handler) {
    LoadFailureHandler previous = std::move(s_loadFailure);
    s_loadFailure = std::move(handler);
    return previous;
}

// Builds the loader from the default factory for the given service.
CBLLAccount::CBLLAccount(CAccountService* service)
    : CBLLAccount(std::make_unique<CBLLAccountLoader>(CBLLAccountLoader::DefaultFactory(service)), service) {}

CBLLAccount::CBLLAccount(std::unique_ptr<CBLLAccountLoader> loader, CAccountService* service)
    : m_loader(std::move(loader)),
      m_service(service) {
    // A missing or unloaded loader is reported here; if the handler returns, the object still
    // exists, and with no loader every accessor below yields null.
    if (!m_loader || !m_loader->IsLoaded()) {
        if (s_loadFailure)
            s_loadFailure(L"can't load vip", L"Tip", -1);
        else
            DefaultLoadFailure(L"can't load vip", L"Tip", -1);
    }
}

// The reporter is reached through the loader's root, so it is stopped before the loader is
// released; the other order would leave nothing to reach it through.
CBLLAccount::~CBLLAccount() {
    if (IAccountReporter* reporter = GetReporter())
        reporter->Stop();
    m_loader.reset();
}

// Every getter below goes through this, so a missing loader or root gives null instead of a
// dereference.
IAccountRoot* CBLLAccount::Root() const { return m_loader ? m_loader->GetRoot() : nullptr; }

IAccountInstall* CBLLAccount::GetInstallInfo() const {
    IAccountRoot* root = Root();
    return root ? root->GetInstallInfo() : nullptr;
}

IAccountUrlBuilder* CBLLAccount::GetUrlBuilder() const {
    IAccountRoot* root = Root();
    return root ? root->GetUrlBuilder() : nullptr;
}

IAccountServerConfig* CBLLAccount::GetServerConfig() const {
    IAccountRoot* root = Root();
    return root ? root->GetServerConfig() : nullptr;
}

IAccountProduct* CBLLAccount::GetProductInfo() const {
    IAccountRoot* root = Root();
    return root ? root->GetProductInfo() : nullptr;
}

IAccountUser* CBLLAccount::GetUserInfo() const {
    IAccountRoot* root = Root();
    return root ? root->GetUserInfo() : nullptr;
}

IAccountReporter* CBLLAccount::GetReporter() const {
    IAccountRoot* root = Root();
    return root ? root->GetReporter() : nullptr;
}

bool CBLLAccount::SetProductInfo(const std::wstring& internalName, const std::wstring& configPath,
                                 const std::wstring& version, const std::wstring& channel,
                                 const std::wstring& productId, const std::wstring& appServerKey,
                                 const std::wstring& appServerUrl, const std::wstring& managementUrl,
                                 const std::wstring& productPageUrl, const std::wstring& reportName,
                                 const std::wstring& reportKey, const std::wstring& spare1, const std::wstring& spare2,
                                 const std::wstring& spare3, const std::wstring& lastSpare) {
    // The call runs only once: the flag is set before any work, so a second call returns false
    // even when the first found no root.
    if (m_productInfoSet)
        return false;
    m_productInfoSet = true;
    // Pairs each argument with its slot in m_texts; configPath has no slot and reaches only the
    // root.
    const std::pair<ProductText, const std::wstring*> texts[] = {{ProductText::InternalName, &internalName},
                                                                 {ProductText::Version, &version},
                                                                 {ProductText::Channel, &channel},
                                                                 {ProductText::ProductId, &productId},
                                                                 {ProductText::AppServerKey, &appServerKey},
                                                                 {ProductText::AppServerUrl, &appServerUrl},
                                                                 {ProductText::Spare1, &spare1},
                                                                 {ProductText::Spare2, &spare2},
                                                                 {ProductText::Spare3, &spare3},
                                                                 {ProductText::ManagementUrl, &managementUrl},
                                                                 {ProductText::ProductPageUrl, &productPageUrl},
                                                                 {ProductText::ReportName, &reportName},
                                                                 {ProductText::ReportKey, &reportKey},
                                                                 {ProductText::LastSpare, &lastSpare}};
    for (const auto& [which, text] : texts)
        SetProductText(which, *text);
    // Without a root the texts are still kept and the call counts as done, returning true.
    IAccountRoot* root = Root();
    if (!root)
        return true;
    root->GetInstallInfo();
    root->SetConfigPath(configPath);
    if (IAccountServerConfig* config = root->GetServerConfig())
        config->SetProductPageUrl(productPageUrl);
    // Only the version, channel, product id, key and server URL reach the root here; the report
    // name and key reach the reporter through Init, and the rest stay as texts.
    root->SetProductInfo(version, channel, productId, appServerKey, appServerUrl, 0, L"");
    return true;
}

bool CBLLAccount::Init(HWND mainWnd, const std::wstring& internalName, const std::wstring& configPath,
                       const std::wstring& version, const std::wstring& channel, const std::wstring& productId,
                       const std::wstring& appServerKey, const std::wstring& appServerUrl,
                       const std::wstring& managementUrl, const std::wstring& productPageUrl,
                       const std::wstring& reportName, const std::wstring& reportKey, const std::wstring& spare1,
                       const std::wstring& spare2, const std::wstring& spare3) {
    // A false result on a repeated call is ignored, so a second Init keeps the first call's texts
    // but still sets the window and site and fetches again; lastSpare is always empty from this
    // path.
    SetProductInfo(internalName, configPath, version, channel, productId, appServerKey, appServerUrl, managementUrl,
                   productPageUrl, reportName, reportKey, spare1, spare2, spare3, L"");
    IAccountRoot* root = Root();
    if (!root)
        return false;
    root->SetMainWindow(mainWnd);
    root->SetManagementSite(managementUrl, 0);
    IAccountServerConfig* config = GetServerConfig();
    IAccountUrlBuilder* builder = GetUrlBuilder();
    // The fetch runs only when both config and builder exist, and its result is what Init returns,
    // whatever happens to the reporter.
    const bool obtained = config && builder && config->FetchServerConfig(builder->GetFetchFlags(0));
    IAccountReporter* reporter = GetReporter();
    // Read after the fetch, so the fetched configuration decides; only the exact text "1" starts
    // statistics, with the report name and key set before Start.
    if (config && reporter && config->GetStatisticsSwitch() == L"1") {
        reporter->SetReportName(reportName);
        reporter->SetReportKey(reportKey);
        reporter->Start();
        reporter->SetReportFlags(0);
    }
    return obtained;
}

// Logs a user in before marking the session mode and start.
void CBLLAccount::StartSession(bool start) {
    IAccountUser* user = GetUserInfo();
    if (!user)
        return;
    RestoreUser();
    user->SetSessionMode(L"1");
    user->SetSessionStart(start);
    // If logging in produced no user id, an empty id is handed to the install info.
    if (user->GetUserId().empty()) {
        if (IAccountInstall* install = GetInstallInfo())
            install->StoreUserId(L"");
    }
}

// Prefers the id the install info remembered; if none was remembered or that login left no user
// id, logs in with a fresh id from the user object, and both logins use mode 1.
void CBLLAccount::RestoreUser() {
    IAccountUser* user = GetUserInfo();
    IAccountInstall* install = GetInstallInfo();
    if (!user || !install)
        return;
    const std::wstring remembered = install->GetRememberedUserId();
    if (!remembered.empty())
        user->Login(remembered, 1);
    if (user->GetUserId().empty())
        user->Login(user->GetNewUserId(), 1);
}

void CBLLAccount::Logout() {
    if (IAccountUser* user = GetUserInfo())
        user->Logout();
}

// Falls back to "default" when no theme callback is set.
std::wstring CBLLAccount::ThemeName() const { return m_themeName ? m_themeName() : L"default"; }

std::wstring CBLLAccount::UserId() const {
    IAccountUser* user = GetUserInfo();
    return user ? user->GetUserId() : std::wstring();
}

std::wstring CBLLAccount::GetLoginUrl() const {
    IAccountUrlBuilder* builder = GetUrlBuilder();
    if (!builder)
        return {};
    // For user 42 and no theme callback the object is
    // {"u_id":"42","theme":"default","dev":"soui"}, signed with the login path against the app
    // server URL.
    const std::wstring json = L"{\"u_id\":\"" + UserId() + L"\",\"theme\":\"" + ThemeName() + L"\",\"dev\":\"soui\"}";
    return builder->BuildSignedUrl(json, L"Index/UserLogin/DoMergeLogin?", GetAppServerUrl());
}

std::wstring CBLLAccount::GetAboutUrl() const {
    IAccountUrlBuilder* builder = GetUrlBuilder();
    if (!builder)
        return {};
    // Builds the same object as the login URL, signed for the About path.
    const std::wstring json = L"{\"u_id\":\"" + UserId() + L"\",\"theme\":\"" + ThemeName() + L"\",\"dev\":\"soui\"}";
    return builder->BuildSignedUrl(json, L"Index/UserLogin/About?", GetAppServerUrl());
}

std::wstring CBLLAccount::GetUserCenterUrl() const {
    IAccountUrlBuilder* builder = GetUrlBuilder();
    IAccountUser* user = GetUserInfo();
    if (!builder)
        return {};
    // The user object is fetched before the builder check, and with no user device_login is "0"; a
    // login kind of "8", compared ignoring case, makes it "1".
    const bool device = user && EqualsNoCase(user->GetLoginKind(), L"8");
    // Members come in the order theme, dev, u_id, device_login, for example
    // {"theme":"default","dev":"soui","u_id":"42","device_login":"0"}.
    const std::wstring members = L"\"theme\":\"" + ThemeName() + L"\",\"dev\":\"soui\"" + L",\"u_id\":\"" + UserId() +
                                 L"\"" + L",\"device_login\":\"" + (device ? L"1" : L"0") + L"\"";
    return builder->BuildSignedUrl(L"{" + members + L"}", L"Index/UserLogin/UserCenterMid?", GetAppServerUrl());
}

std::wstring CBLLAccount::GetFeedbackUrl() const {
    IAccountUrlBuilder* builder = GetUrlBuilder();
    if (!builder)
        return {};
    IAccountReporter* reporter = GetReporter();
    std::wstring session = reporter ? reporter->GetSessionId() : std::wstring();
    // With no reporter, or a reporter without a session id, the placeholder isNothing is sent
    // instead.
    if (session.empty())
        session = L"isNothing";
    const std::wstring json = L"{\"u_id\":\"" + UserId() + L"\",\"theme\":\"" + ThemeName() +
                              L"\",\"dev\":\"soui\",\"session_id\":\"" + session + L"\"}";
    // Signed against the feedback site and web-service key that SetFeedbackSite stored, not
    // against the app server URL.
    return builder->BuildSignedUrlWithKey(json, L"QuestionAdvice/questionAdvice?", m_feedbackUrl, m_webServiceKey);
}

std::wstring CBLLAccount::GetExtraAddress(int position) const {
    IAccountUrlBuilder* builder = GetUrlBuilder();
    if (!builder)
        return {};
    // Only positions 1, 2, 4 and 5 map to builder addresses; 3 and any other value give an empty
    // string.
    switch (position) {
    case 1:
        return builder->GetExtraAddress1(0);
    case 2:
        return builder->GetExtraAddress2(0);
    case 4:
        return builder->GetExtraAddress4(0);
    case 5:
        return builder->GetExtraAddress5(0);
    default:
        return {};
    }
}

// Indexes m_texts by the enum's numeric value.
std::wstring CBLLAccount::GetProductText(ProductText which) const { return m_texts[static_cast<int>(which)]; }

// Not bound by SetProductInfo's one-shot flag, so it can change a text afterwards or set one
// without that call, as the dialog benchmark does for the app server URL.
void CBLLAccount::SetProductText(ProductText which, const std::wstring& text) {
    m_texts[static_cast<int>(which)] = text;
}

// Replaces both values; GetFeedbackUrl reads them afresh on each call.
void CBLLAccount::SetFeedbackSite(const std::wstring& feedbackUrl, const std::wstring& webServiceKey) {
    m_feedbackUrl = feedbackUrl;
    m_webServiceKey = webServiceKey;
}
