#include "net/SpeechToken.h"

#include <chrono>
#include <thread>

#include "foundation/Base64.h"
#include "foundation/Digest.h"
#include "foundation/RandomText.h"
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
std::string SignatureNonce()
{
    std::string nonce = RandomStringA(32);
    for (size_t pos : {8u, 13u, 18u, 23u})
        nonce.insert(pos, 1, '-');
    return nonce;
}

} // namespace

SpeechTokenCache& SpeechTokenCache::Instance()
{
    static SpeechTokenCache s_cache;
    return s_cache;
}

SpeechTokenCache::Entry SpeechTokenCache::Get(const std::string& accessKeyId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(accessKeyId);
    return it == m_entries.end() ? Entry{} : it->second;
}

void SpeechTokenCache::Set(const std::string& accessKeyId, Entry entry)
{
    std::lock_guard lock(m_mutex);
    m_entries[accessKeyId] = std::move(entry);
}

void SpeechTokenCache::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

int RequestSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret)
{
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

    CCurlHttpQuery request(url, "", 0, 0, false);
    request.UseServiceBounds(*settings);
    if (!request.request())
        return -1;
    // A reply that is no JSON changes nothing; any other reply replaces the entry, with no
    // token unless "Token" holds a text "Id" and a whole-number "ExpireTime".
    Json::Value root;
    if (ParseJson(request.getResponse(), root)) {
        SpeechTokenCache::Entry entry;
        const Json::Value* token = JsonObjectMember(root, "Token");
        if (!token || !JsonStringMember(*token, "Id", entry.token) ||
            !JsonInt64Member(*token, "ExpireTime", entry.expiry))
            entry = {};
        cache.Set(accessKeyId, entry);
    }
    return cache.Token(accessKeyId).empty() ? -1 : 0;
}

bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret)
{
    SpeechTokenCache::Entry entry = SpeechTokenCache::Instance().Get(accessKeyId);
    if (!entry.token.empty() && entry.expiry - ServerTimeOrLocal() >= kMinimumLeftSeconds)
        return true;
    for (int i = 0; i < kTries; ++i) {
        if (RequestSpeechToken(accessKeyId, accessKeySecret) == 0)
            break;
        // The pause only separates tries: none follows the last one.
        if (i + 1 < kTries)
            std::this_thread::sleep_for(kPauseAfterFailure);
    }
    return !SpeechTokenCache::Instance().Token(accessKeyId).empty();
}
