#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "tests/support/CStandInServer.h"

// The speech vendor's token host ("CreateToken", signature version 1.0). Like the real host it
// rebuilds the canonical query from the parameters it received, recomputes the HMAC-SHA1
// signature with the secret of the AccessKeyId and refuses a mismatch with status 400 and
// "SignatureDoesNotMatch"; an unknown AccessKeyId gets 404. An accepted request gets a new
// token "stand-in-token-N" that expires Lifetime() seconds after Now(). Registers the root
// path on the server it is given, which must outlive it. Thread-safe.
class CTokenHostStandIn {
public:
    static constexpr const char* kPath = "/";

    explicit CTokenHostStandIn(CStandInServer& server);

    void AddAccount(std::string accessKeyId, std::string accessKeySecret);
    void SetNow(int64_t seconds) { m_now = seconds; }
    int64_t Now() const { return m_now; }
    void SetLifetime(int64_t seconds) { m_lifetime = seconds; }
    // Refuse a Timestamp more than 15 minutes away from Now(), as the real host does.
    void SetCheckTimestamp(bool check) { m_checkTimestamp = check; }

    // How many tokens were issued; the last one issued.
    int IssuedCount() const;
    std::string LastToken() const;
    // The AccessKeyId the token was issued to; empty for an unknown token.
    std::string OwnerOf(const std::string& token) const;

private:
    CStandInResponse OnRequest(CStandInRequest& request);

    std::atomic<int64_t> m_now;
    std::atomic<int64_t> m_lifetime{3600};
    std::atomic<bool> m_checkTimestamp{false};
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, std::string> m_secrets;  // AccessKeyId -> secret
    std::map<std::string, std::string> m_owners;   // token -> AccessKeyId
    int m_issued = 0;
    std::string m_lastToken;
};
