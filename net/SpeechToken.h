#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// The speech vendor's access tokens of this process, one per AccessKeyId, so that a
// fall-back account is never presented with another account's token. Thread-safe.
class SpeechTokenCache {
public:
    struct Entry {
        std::string token;   // "Token"."Id" of the last reply; empty: none
        int64_t expiry = 0;  // "Token"."ExpireTime", Unix seconds
    };

    static SpeechTokenCache& Instance();

    Entry Get(const std::string& accessKeyId) const;
    std::string Token(const std::string& accessKeyId) const { return Get(accessKeyId).token; }
    void Set(const std::string& accessKeyId, Entry entry);
    void Clear();

    // Why the last EnsureSpeechToken for the account found no token, naming the token host
    // ("令牌服务: Timeout was reached"); empty after a success.
    std::wstring Failure(const std::string& accessKeyId) const;
    void SetFailure(const std::string& accessKeyId, std::wstring failure);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;          // guarded by m_mutex
    std::map<std::string, std::wstring> m_failures;  // guarded by m_mutex
};

// One signed "CreateToken" request for the account (signature version 1.0, HMAC-SHA1),
// time-stamped by the server clock (the local clock when that cannot be read). A failed
// transfer leaves the cache as it was; any reply that parses replaces the account's entry,
// so an error reply (or one of the wrong shape) leaves it without a token.
// Returns 0 when the cache holds a token for the account afterwards, -1 otherwise.
// The synthesis and recognition clients' CreateToken operations are this request.
int RequestSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret);

// The text callers report when EnsureSpeechToken fails.
inline constexpr const wchar_t* kSpeechTokenFailedText = L"请求服务Token失败";

// True when a token for the account is ready: the cached one while it has at least 10
// seconds left by the server clock (the local clock when that cannot be read), else one
// from up to three requests 100 ms apart. A host that let a request time out (the
// "TokenTimeoutMs" bound) is not asked again within the same call: it costs one bound, not
// three. The caller reports "请求服务Token失败" on false, with SpeechTokenCache::Failure.
bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret);
