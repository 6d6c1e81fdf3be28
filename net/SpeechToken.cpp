#include "net/SpeechToken.h"

#include <chrono>
#include <thread>

#include "foundation/Base64.h"
#include "foundation/Digest.h"
#include "foundation/RandomText.h"
#include "foundation/StrConvert.h"
#include "foundation/TimeText.h"
#include "foundation/UrlCode.h"
#include "net/CCloudCredentials.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"
#include "net/JsonReply.h"

namespace {

constexpr int kTries = 3;
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);
constexpr int64_t kMinimumLeftSeconds = 10;

// 32 random characters in the shape 8-4-4-4-12.
std::string SignatureNonce() {
    std::string nonce = RandomStringA(32);
    for (size_t pos : {8u, 13u, 18u, 23u})
        nonce.insert(pos, 1, '-');
    return nonce;
}

// Whether a token that runs out at expiry still has at least minimum seconds at now. Both come
// from servers and may be any 64-bit value: the difference is taken without overflow.
bool HasSecondsLeft(int64_t expiry, int64_t now, int64_t minimum) {
    int64_t left = 0;
    if (__builtin_sub_overflow(expiry, now, &left))
        return expiry > now;  // beyond the range: far in the future or far in the past
    return left >= minimum;
}

}  // namespace

SpeechTokenCache& SpeechTokenCache::Instance() {
    static SpeechTokenCache s_cache;
    return s_cache;
}

SpeechTokenCache::Entry SpeechTokenCache::Get(const std::string& accessKeyId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(accessKeyId);
    return it == m_entries.end() ? Entry{} : it->second;
}

void SpeechTokenCache::Set(const std::string& accessKeyId, Entry entry) {
    std::lock_guard lock(m_mutex);
    m_entries[accessKeyId] = std::move(entry);
}

void SpeechTokenCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_failures.clear();
}

std::wstring SpeechTokenCache::Failure(const std::string& accessKeyId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_failures.find(accessKeyId);
    return it == m_failures.end() ? std::wstring() : it->second;
}

void SpeechTokenCache::SetFailure(const std::string& accessKeyId, std::wstring failure) {
    std::lock_guard lock(m_mutex);
    if (failure.empty())
        m_failures.erase(accessKeyId);
    else
        m_failures[accessKeyId] = std::move(failure);
}

namespace {

// One token request; *failure gets the reason when the cache holds no token afterwards and
// *timedOut whether the host let the request run into its bound.
int RequestToken(const std::string& accessKeyId, const std::string& accessKeySecret, std::wstring* failure,
                 bool* timedOut) {
    auto settings = CServiceSettings::Current();
    SpeechTokenCache& cache = SpeechTokenCache::Instance();

    // Parameters in alphabetical order, each value form-encoded.
    const std::pair<const char*, std::string> params[] = {
        {"AccessKeyId", accessKeyId},
        {"Action", "CreateToken"},
        {"Format", "JSON"},
        {"RegionId", "cn-shanghai"},
        {"SignatureMethod", "HMAC-SHA1"},
        {"SignatureNonce", SignatureNonce()},
        {"SignatureVersion", "1.0"},
        {"Timestamp", FormatUtcTime(ServerTimeOrLocal())},
        {"Version", "2019-02-28"},
    };
    std::string query;
    for (const auto& [name, value] : params) {
        if (!query.empty())
            query += '&';
        query += std::string(name) + "=" + FormUrlEncode(value, false);
    }
    const std::string canonical = Rfc3986Encode(query, false, false);
    const std::string toSign = "GET&" + FormUrlEncode("/", false) + "&" + FormUrlEncode(canonical, false);
    const std::string signature = Base64EncodeStr(HmacSha1(accessKeySecret + "&", toSign));

    std::string url = settings->tokenUrl;
    if (url.empty() || url.back() != '/')
        url += '/';
    // In URL mode a '+' of the signature goes out as "%2B", which the client's URL
    // normalisation keeps.
    url += "?Signature=" + Rfc3986Encode(signature, true, true) + "&" + query;

    // A healthy host answers at once: its own short bound, not the one of ordinary requests.
    CCurlHttpQuery request(url, "", 0, settings->tokenTimeoutMs, false);
    request.UseServiceBounds(*settings);
    *timedOut = false;
    if (!request.request()) {
        *timedOut = request.getCurlCode() == CURLE_OPERATION_TIMEDOUT;
        *failure = std::wstring(L"令牌服务: ") + request.GetErrorText();
        return -1;
    }
    // A reply that is no JSON changes nothing; any other reply replaces the entry, with no
    // token unless "Token" holds a text "Id" and a whole-number "ExpireTime".
    Json::Value root;
    if (!ParseJson(request.getResponse(), root)) {
        *failure = L"令牌服务: 回复不是JSON";
    } else {
        SpeechTokenCache::Entry entry;
        const Json::Value* token = JsonObjectMember(root, "Token");
        if (!token || !JsonStringMember(*token, "Id", entry.token) ||
            !JsonInt64Member(*token, "ExpireTime", entry.expiry))
            entry = {};
        cache.Set(accessKeyId, entry);
        std::string code;
        JsonStringMember(root, "Code", code);
        *failure = L"令牌服务拒绝: " + Utf82Unicode(code.empty() ? "no token" : code);
    }
    return cache.Token(accessKeyId).empty() ? -1 : 0;
}

}  // namespace

int RequestSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret) {
    std::wstring failure;
    bool timedOut = false;
    return RequestToken(accessKeyId, accessKeySecret, &failure, &timedOut);
}

bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret) {
    SpeechTokenCache& cache = SpeechTokenCache::Instance();
    SpeechTokenCache::Entry entry = cache.Get(accessKeyId);
    if (!entry.token.empty() && HasSecondsLeft(entry.expiry, ServerTimeOrLocal(), kMinimumLeftSeconds)) {
        cache.SetFailure(accessKeyId, {});
        return true;
    }
    std::wstring failure;
    for (int i = 0; i < kTries; ++i) {
        bool timedOut = false;
        if (RequestToken(accessKeyId, accessKeySecret, &failure, &timedOut) == 0) {
            failure.clear();
            break;
        }
        // A host that did not answer within its bound will not answer 100 ms later.
        if (timedOut)
            break;
        // The pause only separates tries: none follows the last one.
        if (i + 1 < kTries)
            std::this_thread::sleep_for(kPauseAfterFailure);
    }
    // A stale token that survived failed transfers still counts as present.
    const bool ready = !cache.Token(accessKeyId).empty();
    cache.SetFailure(accessKeyId, ready ? std::wstring() : failure);
    return ready;
}
