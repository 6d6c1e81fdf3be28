/*
 * Serves the CreateToken route: OnRequest checks the fixed parameters, the required ones, the
 * AccessKeyId, the signature and, when enabled, the timestamp, setting the request's verdict at
 * each refusal. An accepted request gets a numbered token whose owner OwnerOf can report. Secrets,
 * owners, counter and last token share one mutex; clock, lifetime and timestamp flag are atomics.
 */
#include "tests/support/CTokenHostStandIn.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace {

// Error body in the host's JSON shape with the given HTTP status; the caller sets the verdict.
CStandInResponse Refuse(int status, const std::string& code, const std::string& message) {
    Json::Value reply;
    reply["RequestId"] = "stand-in";
    reply["Code"] = code;
    reply["Message"] = message;
    return {status, "application/json", standin::JsonText(reply)};
}

// "YYYY-MM-DD HH:MM:SS" (UTC) or the ISO form with 'T' and 'Z'; -1 when unreadable.
int64_t ParseTimestamp(const std::string& text) {
    std::tm tm{};
    // %*c skips the one character between date and time, so both the space and the 'T' form match;
    // anything after the seconds, such as 'Z', is ignored.
    if (sscanf(text.c_str(), "%d-%d-%d%*c%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
               &tm.tm_sec) != 6)
        return -1;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&tm));
}

}  // namespace

// Now is read once here and stays fixed unless SetNow changes it, so timestamp checks and expiry
// times do not drift during a test.
CTokenHostStandIn::CTokenHostStandIn(CStandInServer& server) : m_now(static_cast<int64_t>(std::time(nullptr))) {
    server.Route(kPath, [this](CStandInRequest& r) { return OnRequest(r); });
}

void CTokenHostStandIn::AddAccount(std::string accessKeyId, std::string accessKeySecret) {
    std::lock_guard lock(m_mutex);
    m_secrets[std::move(accessKeyId)] = std::move(accessKeySecret);
}

int CTokenHostStandIn::IssuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_issued;
}

std::string CTokenHostStandIn::LastToken() const {
    std::lock_guard lock(m_mutex);
    return m_lastToken;
}

std::string CTokenHostStandIn::OwnerOf(const std::string& token) const {
    std::lock_guard lock(m_mutex);
    auto it = m_owners.find(token);
    return it == m_owners.end() ? std::string() : it->second;
}

CStandInResponse CTokenHostStandIn::OnRequest(CStandInRequest& r) {
    static const std::pair<const char*, const char*> fixed[] = {
        {"Action", "CreateToken"},        {"Format", "JSON"},          {"RegionId", "cn-shanghai"},
        {"SignatureMethod", "HMAC-SHA1"}, {"SignatureVersion", "1.0"}, {"Version", "2019-02-28"}};
    for (const auto& [name, value] : fixed) {
        if (r.Param(name) != value) {
            r.verdict = std::string("bad ") + name;
            return Refuse(400, "MissingParameter", r.verdict);
        }
    }
    for (const char* name : {"AccessKeyId", "SignatureNonce", "Timestamp", "Signature"}) {
        if (r.Param(name).empty()) {
            r.verdict = std::string("missing ") + name;
            return Refuse(400, "MissingParameter", r.verdict);
        }
    }
    std::string secret;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_secrets.find(r.Param("AccessKeyId"));
        if (it == m_secrets.end()) {
            r.verdict = "unknown AccessKeyId";
            return Refuse(404, "InvalidAccessKeyId.NotFound", "Specified access key is not found.");
        }
        secret = it->second;
    }

    // Canonical query: every parameter but the signature, sorted by name, RFC 3986 encoded.
    std::vector<std::pair<std::string, std::string>> params;
    for (const auto& p : r.query) {
        if (p.first != "Signature")
            params.push_back(p);
    }
    // Pairs sort by name, then by value, so repeated names still give one order.
    std::sort(params.begin(), params.end());
    std::string canonical;
    for (const auto& [k, v] : params) {
        if (!canonical.empty())
            canonical += '&';
        canonical += standin::PercentEncodeRfc3986(k) + "=" + standin::PercentEncodeRfc3986(v);
    }
    // The signing key is the secret plus '&'; the string to sign joins GET, the encoded path '%2F'
    // and the encoded canonical query with '&'.
    std::string toSign = "GET&" + standin::PercentEncodeRfc3986("/") + "&" + standin::PercentEncodeRfc3986(canonical);
    if (standin::HmacSha1Base64(secret + "&", toSign) != r.Param("Signature")) {
        r.verdict = "bad signature";
        return Refuse(400, "SignatureDoesNotMatch", "Specified signature is not matched with our calculation.");
    }
    if (m_checkTimestamp) {
        int64_t sent = ParseTimestamp(r.Param("Timestamp"));
        // The window is inclusive: with Now() at 1000, Timestamps of 100 and 1900 pass and 1901
        // fails; an unreadable one (-1) always fails.
        if (sent < 0 || sent > m_now + 900 || sent < m_now - 900) {
            r.verdict = "bad timestamp";
            return Refuse(400, "InvalidTimeStamp.Expired", "Specified time stamp or date value is expired.");
        }
    }

    r.verdict = "ok";
    std::string token;
    {
        std::lock_guard lock(m_mutex);
        token = "stand-in-token-" + std::to_string(++m_issued);
        m_lastToken = token;
        m_owners[token] = r.Param("AccessKeyId");
    }
    Json::Value reply;
    reply["RequestId"] = "stand-in";
    reply["ErrMsg"] = "";
    reply["Token"]["Id"] = token;
    // ExpireTime counts from Now(), not from the actual time of issue.
    reply["Token"]["ExpireTime"] = static_cast<Json::Int64>(m_now + m_lifetime);
    reply["Token"]["UserId"] = "1000";
    return {200, "application/json", standin::JsonText(reply)};
}
