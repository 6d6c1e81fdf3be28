#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tests/support/CStandInServer.h"

// The Baidu OAuth host ("/oauth/2.0/token", client-credentials grant). Like the real host it
// takes the grant from the query (GET or POST), refuses another grant type with 400
// "unsupported_grant_type", an unknown client_id or a wrong client_secret with 401
// "invalid_client", and answers an accepted request with a new token "24.stand-in-N",
// "expires_in" 2592000 and a "scope". Registers its path on the server it is given, which must
// outlive it. Thread-safe.
class CBaiduOAuthStandIn {
public:
    static constexpr const char* kPath = "/oauth/2.0/token";
    static constexpr int kExpiresIn = 2592000;
    static constexpr const char* kScope = "audio_tts_post public";

    explicit CBaiduOAuthStandIn(CStandInServer& server);

    void AddAccount(std::string apiKey, std::string secretKey);
    // The full URL of the token path on the server.
    std::string Url() const { return m_baseUrl + kPath; }

    // Whether the token was issued (and to which API key; empty when unknown).
    bool IsValidToken(const std::string& token) const;
    std::string OwnerOf(const std::string& token) const;
    int IssuedCount() const;
    // The token the next accepted request gets.
    std::string NextToken() const;

private:
    CStandInResponse OnRequest(CStandInRequest& request);

    const std::string m_baseUrl;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, std::string> m_secrets;  // API key -> secret key
    std::map<std::string, std::string> m_owners;   // token -> API key
    int m_issued = 0;
};
