#include "tests/support/CBaiduOAuthStandIn.h"

#include <utility>

#include "tests/support/StandInJson.h"

namespace {

// Builds an OAuth-style error body with "error" and "error_description". The caller picks the HTTP
// status: 405, 400 or 401 below.
CStandInResponse Refuse(int status, const std::string& error, const std::string& description) {
    Json::Value reply;
    reply["error"] = error;
    reply["error_description"] = description;
    return {status, "application/json", standin::JsonText(reply)};
}

std::string TokenNumber(int n) { return "24.stand-in-" + std::to_string(n); }

}  // namespace

CBaiduOAuthStandIn::CBaiduOAuthStandIn(CStandInServer& server) : m_baseUrl(server.BaseUrl()) {
    server.Route(kPath, [this](CStandInRequest& r) { return OnRequest(r); });
}

void CBaiduOAuthStandIn::AddAccount(std::string apiKey, std::string secretKey) {
    std::lock_guard lock(m_mutex);
    m_secrets[std::move(apiKey)] = std::move(secretKey);
}

bool CBaiduOAuthStandIn::IsValidToken(const std::string& token) const {
    std::lock_guard lock(m_mutex);
    return m_owners.count(token) != 0;
}

std::string CBaiduOAuthStandIn::OwnerOf(const std::string& token) const {
    std::lock_guard lock(m_mutex);
    auto it = m_owners.find(token);
    return it == m_owners.end() ? std::string() : it->second;
}

int CBaiduOAuthStandIn::IssuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_issued;
}

std::string CBaiduOAuthStandIn::NextToken() const {
    std::lock_guard lock(m_mutex);
    return TokenNumber(m_issued + 1);
}

CStandInResponse CBaiduOAuthStandIn::OnRequest(CStandInRequest& r) {
    if (r.method != "GET" && r.method != "POST") {
        r.verdict = "bad method";
        return Refuse(405, "invalid_request", "method not allowed");
    }
    if (r.Param("grant_type") != "client_credentials") {
        r.verdict = "bad grant_type";
        return Refuse(400, "unsupported_grant_type", "The authorization grant type is not supported");
    }
    const std::string apiKey = r.Param("client_id");
    // The lock is held from the secret lookup through the token's issue, so the counter and the
    // owner entry change together.
    std::lock_guard lock(m_mutex);
    auto it = m_secrets.find(apiKey);
    if (it == m_secrets.end()) {
        r.verdict = "unknown client_id";
        return Refuse(401, "invalid_client", "unknown client id");
    }
    if (it->second != r.Param("client_secret")) {
        r.verdict = "bad client_secret";
        return Refuse(401, "invalid_client", "Client authentication failed");
    }
    r.verdict = "ok";
    // The pre-increment makes the first token number 1, so IssuedCount equals the highest number
    // issued.
    const std::string token = TokenNumber(++m_issued);
    m_owners[token] = apiKey;
    Json::Value reply;
    reply["access_token"] = token;
    reply["expires_in"] = kExpiresIn;
    reply["scope"] = kScope;
    reply["session_key"] = "stand-in-session";
    reply["refresh_token"] = "25.stand-in-refresh";
    return {200, "application/json", standin::JsonText(reply)};
}
