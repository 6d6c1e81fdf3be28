#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The signer of the vendor's published cloud authentication scheme, version 1
// ("bce-auth-v1"): a request's method, path, query and headers are signed with HMAC-SHA256
// under a key derived from the secret key and the signing time; the result goes into the
// "authorization" header. No feature of the program signs a request this way; it is kept for
// the cloud interfaces that need it.
// Stateless apart from the two keys, which are never logged; thread-safe.
class CBaiduAuthSigner {
public:
    using TextMap = std::map<std::string, std::string>;

    static constexpr int kVersion = 1;
    static constexpr int kExpirySeconds = 1800;

    CBaiduAuthSigner(std::string accessKey, std::string secretKey);

    // Adds "Host" (from the URL) and "x-bce-date" (the time given, UTC) to headers, signs all
    // of them and adds "authorization": the prefix, "/", the signed-header list, "/", the
    // signature. False (headers untouched) when the URL has no host or the library fails.
    bool Sign(const std::string& method, const std::string& url, TextMap& headers, int64_t unixSeconds) const;

    // "bce-auth-v1/<access key>/<timestamp>/1800".
    std::string AuthPrefix(const std::string& timestamp) const;

    // "%Y-%m-%dT%H:%M:%SZ" of Unix seconds, UTC.
    static std::string UtcTimestamp(int64_t unixSeconds);
    // The name=value pairs after '?' (before any '#'), as written; a pair without '=' has an
    // empty value.
    static TextMap SplitQuery(std::string_view url);
    // A-Z a-z 0-9 - . _ ~ stay, every other byte is "%XX" in upper-case hexadecimal; with
    // keepSlash '/' stays too (for paths).
    static std::string UriEncode(std::string_view text, bool keepSlash);
    // Encoded key "=" encoded value per pair, in order of the encoded keys, joined with '&';
    // the pair "authorization" is left out.
    static std::string CanonicalQuery(const TextMap& query);
    // Per header: the encoded lower-case name, ':' and the encoded trimmed value; lines in
    // byte order, joined with '\n'.
    static std::string CanonicalHeaders(const TextMap& headers);
    // The lower-case header names in byte order, joined with ';'.
    static std::string SignedHeaders(const TextMap& headers);
    // Host (with port) and path (at least "/") of an absolute URL; false without "://".
    static bool SplitHostAndPath(std::string_view url, std::string* host, std::string* path);
    // HMAC-SHA256 of data under key as lower-case hexadecimal; empty when the library fails.
    static std::string HmacSha256Hex(std::string_view key, std::string_view data);

private:
    std::string m_accessKey;
    std::string m_secretKey;
};
