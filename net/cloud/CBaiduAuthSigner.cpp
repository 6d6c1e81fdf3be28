/*
 * Builds request signatures for version 1 of the cloud authentication scheme with OpenSSL's
 * HMAC-SHA256. Sign drives the static helpers: it splits the URL into host and path, adds the host
 * and date headers to a copy of the caller's headers, and derives a signing key from the secret
 * key and the auth prefix. It then signs the canonical request, made of the method, the encoded
 * path, CanonicalQuery and CanonicalHeaders. The helpers keep no state, and each one orders its
 * parts through a std::set joined by Join.
 */
#include "net/cloud/CBaiduAuthSigner.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>
#include <utility>

#include "foundation/HexText.h"

namespace {

// Each byte is widened to unsigned char before std::tolower, so bytes above 127 are valid
// arguments.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only std::isspace bytes at both ends go; inner spaces stay, so " a b " becomes "a b".
std::string Trim(std::string_view text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Parts come in the set's byte order with the separator only between them: {"b","a"} with "&"
// gives "a&b", and an empty set gives an empty string.
std::string Join(const std::set<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

}  // namespace

CBaiduAuthSigner::CBaiduAuthSigner(std::string accessKey, std::string secretKey)
    : m_accessKey(std::move(accessKey)),
      m_secretKey(std::move(secretKey)) {}

std::string CBaiduAuthSigner::AuthPrefix(const std::string& timestamp) const {
    return "bce-auth-v" + std::to_string(kVersion) + "/" + m_accessKey + "/" + timestamp + "/" +
           std::to_string(kExpirySeconds);
}

bool CBaiduAuthSigner::Sign(const std::string& method, const std::string& url, TextMap& headers,
                            int64_t unixSeconds) const {
    std::string host, path;
    if (!SplitHostAndPath(url, &host, &path) || host.empty())
        return false;
    // Works on a copy, so headers stays as it was whenever a step fails; the copy is moved in only
    // at the end.
    TextMap signedSet = headers;
    const std::string timestamp = UtcTimestamp(unixSeconds);
    signedSet["Host"] = host;
    signedSet["x-bce-date"] = timestamp;

    const std::string prefix = AuthPrefix(timestamp);
    // The signing key is the lower-case hex text of HMAC(secret key, prefix), and that
    // 64-character text, not the raw digest, keys the second HMAC.
    const std::string signingKey = HmacSha256Hex(m_secretKey, prefix);
    // Every entry in signedSet is signed, the caller's own headers included, not only Host and
    // x-bce-date.
    const std::string canonicalRequest = method + "\n" + UriEncode(path, true) + "\n" +
                                         CanonicalQuery(SplitQuery(url)) + "\n" + CanonicalHeaders(signedSet);
    const std::string signature = signingKey.empty() ? std::string() : HmacSha256Hex(signingKey, canonicalRequest);
    if (signature.empty())
        return false;
    // authorization is added after SignedHeaders has run, so it is not in its own signed-header
    // list.
    signedSet["authorization"] = prefix + "/" + SignedHeaders(signedSet) + "/" + signature;
    headers = std::move(signedSet);
    return true;
}

// gmtime_r gives UTC whatever the local time zone; the 20-character result fits the 32-byte
// buffer.
std::string CBaiduAuthSigner::UtcTimestamp(int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

CBaiduAuthSigner::TextMap CBaiduAuthSigner::SplitQuery(std::string_view url) {
    TextMap pairs;
    const size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        return pairs;
    std::string_view query = url.substr(mark + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            pairs[std::string(pair.substr(0, equals))] =
                equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return pairs;
}

// "a b/c" gives "a%20b/c" with keepSlash and "a%20b%2Fc" without.
std::string CBaiduAuthSigner::UriEncode(std::string_view text, bool keepSlash) {
    std::string encoded;
    for (unsigned char c : text) {
        if (IsUnreserved(c) || (keepSlash && c == '/'))
            encoded += static_cast<char>(c);
        else
            encoded += "%" + HexEncode(std::string_view(reinterpret_cast<const char*>(&c), 1), HexCase::Upper);
    }
    return encoded;
}

std::string CBaiduAuthSigner::CanonicalQuery(const TextMap& query) {
    std::set<std::string> pairs;  // sorted by the encoded key, which leads each pair
    for (const auto& [key, value] : query) {
        // The comparison ignores case, so "Authorization" is left out as well.
        if (Lower(key) != "authorization")
            pairs.insert(UriEncode(key, false) + "=" + UriEncode(value, false));
    }
    return Join(pairs, "&");
}

// " Content-Type " with " text/plain " becomes "content-type:text%2Fplain"; a set is needed
// because lower-casing can change the map's order.
std::string CBaiduAuthSigner::CanonicalHeaders(const TextMap& headers) {
    std::set<std::string> lines;
    for (const auto& [name, value] : headers)
        lines.insert(UriEncode(Lower(Trim(name)), false) + ":" + UriEncode(Trim(value), false));
    return Join(lines, "\n");
}

std::string CBaiduAuthSigner::SignedHeaders(const TextMap& headers) {
    std::set<std::string> names;
    for (const auto& entry : headers)
        names.insert(Lower(Trim(entry.first)));
    return Join(names, ";");
}

bool CBaiduAuthSigner::SplitHostAndPath(std::string_view url, std::string* host, std::string* path) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return false;
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const size_t slash = rest.find('/');
    *host = std::string(rest.substr(0, slash));
    *path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    return true;
}

// A null result from HMAC gives an empty string, which Sign takes as failure; SHA-256 yields 32
// bytes, so 64 hex characters.
std::string CBaiduAuthSigner::HmacSha256Hex(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length))
        return {};
    return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), length), HexCase::Lower);
}
