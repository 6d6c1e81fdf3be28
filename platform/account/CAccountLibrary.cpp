/*
 * Implements every account interface on one object. Identity values are read through the borrowed
 * CAccountService, and server settings and new user ids arrive as signed GETs through the owned
 * transport. Page addresses are signed locally with the same query builder. Until SetProductInfo
 * supplies the application server address and key, fetches return false and BuildSignedUrl returns
 * empty. m_mutex guards fetched settings, session and product values, and is held only while
 * copying, never across a network call or a call into the service.
 */
#include "platform/account/CAccountLibrary.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>

#include "platform/account/AccountSigning.h"
#include "platform/account/CAccountReporter.h"
#include "platform/account/CAccountService.h"
#include "platform/account/IAccountTransport.h"
#include "platform/win/UnicodeCodec.h"

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }
std::wstring Wide(const std::string& text) { return platform::Utf8ToWide(text); }

// A scalar JSON member as text ("1" for true, decimal for numbers); false for anything else.
bool ScalarText(const Json::Value& value, std::string* out) {
    // Booleans become "1" or "0", so a server true and a server 1 read alike to the switches
    // below. Null, arrays, objects and numbers that fit neither integer type return false.
    if (value.isString())
        *out = value.asString();
    else if (value.isBool())
        *out = value.asBool() ? "1" : "0";
    else if (value.isInt64())
        *out = std::to_string(value.asInt64());
    else if (value.isUInt64())
        *out = std::to_string(value.asUInt64());
    else
        return false;
    return true;
}

bool ParseObject(const std::string& text, Json::Value* root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // Succeeds only for a JSON object; a parse that throws counts as a failure.
        return reader->parse(text.data(), text.data() + text.size(), root, &errors) && root->isObject();
    } catch (const std::exception&) {
        return false;
    }
}

std::string CompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

CAccountLibrary::CAccountLibrary(Options options)
    : m_service(options.service),
      m_transport(std::move(options.transport)),
      m_openUrl(std::move(options.openUrl)),
      m_reporter(std::make_unique<CAccountReporter>(m_transport.get(), m_service, std::move(options.logServerUrl))) {}

CAccountLibrary::~CAccountLibrary() { Shutdown(); }

void CAccountLibrary::Shutdown() { m_reporter->Stop(); }

void CAccountLibrary::SetMainWindow(HWND) {}

void CAccountLibrary::SetConfigPath(const std::wstring&) {}

IAccountReporter* CAccountLibrary::GetReporter() { return m_reporter.get(); }

void CAccountLibrary::SetManagementSite(const std::wstring&, int) {}

void CAccountLibrary::SetProductInfo(const std::wstring& version, const std::wstring&, const std::wstring&,
                                     const std::wstring& appServerKey, const std::wstring& appServerUrl, int,
                                     const std::wstring&) {
    std::lock_guard lock(m_mutex);
    // Only the version, key and address are kept; the other arguments are ignored. Key and address
    // are stored as UTF-8 because the signer works on bytes.
    m_localVersion = version;
    m_appServerKey = Utf8(appServerKey);
    m_appServerUrl = Utf8(appServerUrl);
}

std::wstring CAccountLibrary::GetInstallId() { return m_service->GetInstallId(); }

std::wstring CAccountLibrary::GetRememberedUserId() { return m_service->GetRememberedUserId(); }

void CAccountLibrary::StoreUserId(const std::wstring& userId) { m_service->RememberUserId(userId); }

int CAccountLibrary::GetFetchFlags(int) { return 0; }

std::string CAccountLibrary::SignedAddress(const std::wstring& json, const std::wstring& path,
                                           const std::wstring& baseUrl, const std::string& key) {
    const std::string base = Utf8(baseUrl);
    if (!IsWebAddress(base) || key.empty() || json.empty())
        return {};
    const CAccountIdentity identity{Utf8(m_service->GetInstallId()), Utf8(m_service->GetMachineId()),
                                    Utf8(m_service->GetVersionInformation())};
    return AccountJoinUrl(base, Utf8(path)) + AccountSignedQuery(identity, key, Utf8(json));
}

std::wstring CAccountLibrary::BuildSignedUrl(const std::wstring& json, const std::wstring& path,
                                             const std::wstring& baseUrl) {
    std::string key;
    {
        std::lock_guard lock(m_mutex);
        // The key is copied and the lock dropped before SignedAddress calls into the service, so
        // m_mutex is never held while the service takes its own lock.
        key = m_appServerKey;
    }
    return Wide(SignedAddress(json, path, baseUrl, key));
}

std::string CAccountLibrary::ServiceLinkJson(const std::wstring& product, const std::wstring& source,
                                             const std::wstring& userId) {
    Json::Value json(Json::objectValue);
    json["product"] = Utf8(product);
    json["source"] = Utf8(source);
    json["u_id"] = Utf8(userId);
    return CompactJson(json);
}

int CAccountLibrary::OpenServiceLink(const std::wstring& product, const std::wstring& source, int,
                                     const std::wstring& baseUrl) {
    const std::wstring url =
        BuildSignedUrl(Wide(ServiceLinkJson(product, source, GetUserId())), Wide(kServiceLinkPath), baseUrl);
    // Returns 1 only when a signed address was built, an opener was given and the opener reported
    // a start. An empty user id still goes out as "u_id":"".
    return !url.empty() && m_openUrl && m_openUrl(Utf8(url)) ? 1 : 0;
}

std::wstring CAccountLibrary::BuildSignedUrlWithKey(const std::wstring& json, const std::wstring& path,
                                                    const std::wstring& baseUrl, const std::wstring& key) {
    return Wide(SignedAddress(json, path, baseUrl, Utf8(key)));
}

std::wstring CAccountLibrary::GetSystemInfo() {
    Json::Value info(Json::objectValue);
    info["install"] = Utf8(m_service->GetInstallId());
    info["m_id"] = Utf8(m_service->GetMachineId());
    info["version_information"] = Utf8(m_service->GetVersionInformation());
    info["os"] = "Linux";
    return Wide(CompactJson(info));
}

std::wstring CAccountLibrary::ConfigValue(const std::string& name) {
    std::lock_guard lock(m_mutex);
    auto it = m_config.find(name);
    // Every value reads as empty until FetchServerConfig succeeds, and so does any name the server
    // did not send.
    return it == m_config.end() ? std::wstring() : Wide(it->second);
}

std::wstring CAccountLibrary::GetLatestVersion() { return ConfigValue("latest_version"); }

// Only the exact text "1" enables: a server true or 1 does, while "true" or 2 does not.
bool CAccountLibrary::IsAccountEnabled() { return ConfigValue("account_switch") == L"1"; }

std::wstring CAccountLibrary::GetProductPageUrl() {
    std::wstring fromServer = ConfigValue("product_page");
    if (!fromServer.empty())
        return fromServer;
    std::lock_guard lock(m_mutex);
    return m_productPageUrl;
}

void CAccountLibrary::SetProductPageUrl(const std::wstring& url) {
    std::lock_guard lock(m_mutex);
    m_productPageUrl = url;
}

bool CAccountLibrary::IsClientAdEnabled() { return ConfigValue("client_ad_switch") == L"1"; }

std::wstring CAccountLibrary::GetCustomerServiceUrl() {
    std::wstring fromServer = ConfigValue("service_url");
    // Falls back to the service's own address, from its options or service.ini, when the server
    // sent none.
    return fromServer.empty() ? m_service->GetCustomerServiceUrl() : fromServer;
}

std::wstring CAccountLibrary::GetStatisticsSwitch() { return ConfigValue("statistics_switch"); }

std::wstring CAccountLibrary::GetValue(const std::wstring& key) { return key.empty() ? L"" : ConfigValue(Utf8(key)); }

bool CAccountLibrary::FetchFromAppServer(const char* path, std::map<std::string, std::string>* values) {
    std::string base, key;
    {
        std::lock_guard lock(m_mutex);
        // Address and key are copied together, so one request never mixes values from two
        // SetProductInfo calls, and the lock is not held across the network call.
        base = m_appServerUrl;
        key = m_appServerKey;
    }
    if (!IsWebAddress(base) || key.empty())
        return false;
    const CAccountIdentity identity{Utf8(m_service->GetInstallId()), Utf8(m_service->GetMachineId()),
                                    Utf8(m_service->GetVersionInformation())};
    std::string body;
    if (!m_transport->Get(AccountJoinUrl(base, path) + AccountSignedQuery(identity, key, {}), &body))
        return false;
    Json::Value root;
    std::string code;
    // errno may arrive as the string "1000" or the number 1000, because ScalarText renders both
    // alike. A missing errno reads as null and is refused.
    if (!ParseObject(body, &root) || !ScalarText(root["errno"], &code) || code != "1000" || !root["res"].isObject())
        return false;
    const Json::Value& res = root["res"];
    // Non-scalar members are skipped. Names already in *values are overwritten, and other entries
    // are left in place.
    for (const std::string& name : res.getMemberNames()) {
        std::string text;
        if (ScalarText(res[name], &text))
            (*values)[name] = text;
    }
    return true;
}

bool CAccountLibrary::FetchServerConfig(int) {
    std::map<std::string, std::string> values;
    if (!FetchFromAppServer(kConfigPath, &values))
        return false;
    // The whole table is replaced only on success, so a failed fetch keeps the last accepted
    // values.
    std::lock_guard lock(m_mutex);
    m_config = std::move(values);
    return true;
}

std::wstring CAccountLibrary::GetLocalVersion() {
    std::lock_guard lock(m_mutex);
    return m_localVersion;
}

std::wstring CAccountLibrary::GetVersionInformation() { return m_service->GetVersionInformation(); }

std::wstring CAccountLibrary::GetMachineId() { return m_service->GetMachineId(); }

std::wstring CAccountLibrary::GetUserId() {
    std::lock_guard lock(m_mutex);
    return m_userId;
}

std::wstring CAccountLibrary::GetLoginKind() {
    std::lock_guard lock(m_mutex);
    return m_loginKind;
}

void CAccountLibrary::SetSessionMode(const std::wstring& mode) {
    std::lock_guard lock(m_mutex);
    m_sessionMode = mode;
    if (mode == L"0")
        m_signInPending = true;
    else if (mode == L"1" || mode == L"2")
        m_signInPending = false;
}

bool CAccountLibrary::IsSignedIn() {
    std::lock_guard lock(m_mutex);
    return m_signedIn;
}

void CAccountLibrary::SetSessionStart(bool start) {
    std::lock_guard lock(m_mutex);
    m_sessionStarted = start;
}

void CAccountLibrary::Login(const std::wstring& userId, int kind) {
    if (!CAccountService::IsWellFormedUserId(userId))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_userId = userId;
        // Kind 1 records login kind "8" without signing in; any other kind records "1" and signs
        // in. A malformed id returns earlier without touching any state.
        m_loginKind = kind == 1 ? L"8" : L"1";
        m_signedIn = kind != 1;
        m_signInPending = false;
    }
    // Called outside the lock because the service takes its own mutex.
    m_service->RememberUserId(userId);
}

void CAccountLibrary::RefreshSession(int) {}

void CAccountLibrary::Logout() {
    std::lock_guard lock(m_mutex);
    // Only the session is cleared; the id remembered in the data folder stays in place.
    m_userId.clear();
    m_loginKind.clear();
    m_signedIn = false;
    m_signInPending = false;
}

std::wstring CAccountLibrary::GetNewUserId() {
    std::map<std::string, std::string> values;
    if (!FetchFromAppServer(kNewUserPath, &values))
        return {};
    // A reply without u_id reads as empty here, which is not well formed, so the result is empty.
    // The new id is neither stored nor logged in.
    const std::wstring id = Wide(values["u_id"]);
    return CAccountService::IsWellFormedUserId(id) ? id : std::wstring();
}

bool CAccountLibrary::GetPendingStatus(int* status) {
    std::lock_guard lock(m_mutex);
    if (status)
        *status = m_signInPending ? kSignInPending : 0;
    return m_signInPending;
}
