#pragma once

#include <json/json.h>

#include <string>

#include "net/cloud/CBaiduHttpClient.h"

// The account of the Baidu REST service and its OAuth access token (client-credentials grant).
// The token is fetched on first use and then kept for the life of the object; one client is
// made per request, so every request fetches a fresh token. The endpoint, the CA file and the
// bounds come from the service settings: 10-second bounds of its own, shortened by the settings'
// connect and total bounds when those are shorter.
// The account values and the token are kept in memory only and never logged.
// Single-threaded, except that another thread may set the stop flag of the HTTP client.
class CBaiduRestClient {
public:
    CBaiduRestClient(std::string appId, std::string apiKey, std::string secretKey);
    virtual ~CBaiduRestClient() = default;

    // The token held, or a new one from the OAuth endpoint. When the transfer fails the
    // "token" is the JSON text {"curl_error_code": code}, which the service then refuses.
    // A reply that is no JSON, or has no "access_token", gives an empty token.
    std::string GetAccessToken();
    // The token held, without a request: empty when none was fetched (or the fetch failed).
    const std::string& GetHeldToken() const { return m_accessToken; }

    // POSTs the form to url. A null value when the transfer completed (the reply, whatever it
    // is, is then in *reply); {"curl_error_code": code} when it failed (*reply untouched).
    Json::Value RequestForm(const std::string& url, const CBaiduHttpClient::ParamMap& form, std::string* reply);

    CBaiduHttpClient& HttpClient() { return m_http; }
    const CBaiduHttpClient& HttpClient() const { return m_http; }
    const std::string& GetScope() const { return m_scope; }
    // Local Unix seconds when the token runs out; nothing compares it.
    long long GetExpiry() const { return m_expiry; }

protected:
    const std::string& GetApiKey() const { return m_apiKey; }

private:
    std::string m_appId;
    long long m_expiry = 0;
    std::string m_scope;
    std::string m_apiKey;
    std::string m_secretKey;
    CBaiduHttpClient m_http;
    std::string m_oauthUrl;
    std::string m_accessToken;
};

// {"curl_error_code": code}.
Json::Value CurlErrorValue(int code);
