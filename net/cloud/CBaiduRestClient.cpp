/*
 * Holds the REST account, fetches its OAuth token once per object and posts forms through one
 * CBaiduHttpClient. GetAccessToken sends the client-credentials query and keeps the token, its
 * scope and a local expiry. RequestForm posts a form, and a failed transfer shows up as a
 * CurlErrorValue object.
 */
#include "net/cloud/CBaiduRestClient.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstdint>
#include <utility>

#include "net/CServiceSettings.h"
#include "net/JsonReply.h"

Json::Value CurlErrorValue(int code) {
    Json::Value value(Json::objectValue);
    value["curl_error_code"] = code;
    return value;
}

CBaiduRestClient::CBaiduRestClient(std::string appId, std::string apiKey, std::string secretKey)
    : m_appId(std::move(appId)),
      m_apiKey(std::move(apiKey)),
      m_secretKey(std::move(secretKey)) {
    const auto settings = CServiceSettings::Current();
    m_oauthUrl = settings->baiduOAuthUrl;
    m_http.SetCaFile(settings->caFile);
    // A positive setting only shortens the 10-second default: 3000 gives 3000 ms, 20000 keeps
    // 10000, and zero or less leaves it as it is.
    if (settings->connectTimeoutMs > 0)
        m_http.SetConnectTimeout(std::min(m_http.GetConnectTimeout(), settings->connectTimeoutMs));
    if (settings->totalTimeoutMs > 0)
        m_http.SetTimeout(std::min(m_http.GetTimeout(), settings->totalTimeoutMs));
}

std::string CBaiduRestClient::GetAccessToken() {
    // Only a non-empty token counts as held, so after an empty result every call asks again.
    if (!m_accessToken.empty())
        return m_accessToken;
    // Taken before the request, so the expiry comes early by the request's duration.
    const long long start = static_cast<long long>(std::time(nullptr));
    const CBaiduHttpClient::ParamMap query = {
        {"grant_type", "client_credentials"},
        {"client_id", m_apiKey},
        {"client_secret", m_secretKey},
    };
    std::string reply;
    const int code = m_http.Get(m_oauthUrl, &query, nullptr, &reply);
    if (code != 0) {
        // Sent as the token: the service refuses it with an "err_no" reply the caller shows.
        return Json::writeString(Json::StreamWriterBuilder(), CurlErrorValue(code));
    }
    Json::Value root;
    // A reply that does not parse leaves every member empty.
    if (!ParseJsonObject(reply, root))
        root = Json::Value(Json::objectValue);
    m_accessToken.clear();
    JsonStringMember(root, "access_token", m_accessToken);
    int64_t expiresIn = 0;
    JsonInt64Member(root, "expires_in", expiresIn);
    // A reply's number may be anything: the sum stops at the ends of the range.
    long long expiry = 0;
    // start 1000 with expires_in 2592000 gives 2593000.
    if (__builtin_add_overflow(start, expiresIn, &expiry))
        expiry = expiresIn > 0 ? LLONG_MAX : LLONG_MIN;
    m_expiry = expiry;
    m_scope.clear();
    JsonStringMember(root, "scope", m_scope);
    return m_accessToken;
}

Json::Value CBaiduRestClient::RequestForm(const std::string& url, const CBaiduHttpClient::ParamMap& form,
                                          std::string* reply) {
    // A local buffer is moved out only on success, which leaves *reply untouched on failure.
    std::string local;
    const int code = m_http.PostForm(url, nullptr, form, nullptr, &local);
    if (code != 0)
        return CurlErrorValue(code);
    *reply = std::move(local);
    return Json::Value();
}
