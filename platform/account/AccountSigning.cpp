/*
 * Builds the signed query strings that account requests carry. AccountSignedQuery draws a fresh
 * nonce with AccountNonce. It then assembles the raw name=value pairs for signing and their
 * percent-encoded twins for sending, and hashes the raw text with AccountMd5Upper. AccountJoinUrl
 * glues a server address to a request path with exactly one '/' between them.
 */
#include "platform/account/AccountSigning.h"

#include <sys/random.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdlib>

#include "platform/win/PercentEncode.h"

std::string AccountMd5Upper(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // For MD5, EVP_Digest sets size to 16, so out holds 32 digits, high nibble first: byte 0xAB
    // gives "AB".
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

std::string AccountNonce(size_t count) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // Bytes at or above 248 are thrown away, so a batch of 64 may yield fewer characters and the
    // loop asks again. A count of 0 returns empty without reading anything.
    while (out.size() < count) {
        unsigned char bytes[64];
        const ssize_t n = ::getrandom(bytes, sizeof bytes, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::abort();  // the kernel's random source is gone: nothing sane is left to do
        for (ssize_t i = 0; i < n && out.size() < count; ++i) {
            // 248 = 4 * 62: no value is more likely than another.
            if (bytes[i] < 248)
                out.push_back(alphabet[bytes[i] % 62]);
        }
    }
    return out;
}

std::string AccountSignedQuery(const CAccountIdentity& identity, std::string_view key, std::string_view json) {
    const std::string nonce = AccountNonce(32);
    std::string signing;
    std::string query;
    if (!json.empty()) {
        signing = "data=" + std::string(json) + "&";
        query = "data=" + platform::PercentEncode(json) + "&";
    }
    // The query puts version_information before nonce_str, but only the order in the signing
    // string counts for the signature.
    signing += "install=" + identity.install + "&m_id=" + identity.machine + "&nonce_str=" + nonce +
               "&version_information=" + identity.version + "&key=" + std::string(key);
    query += "install=" + platform::PercentEncode(identity.install) +
             "&m_id=" + platform::PercentEncode(identity.machine) +
             "&version_information=" + platform::PercentEncode(identity.version) + "&nonce_str=" + nonce +
             "&sign=" + AccountMd5Upper(signing);
    return query;
}

std::string AccountJoinUrl(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return std::string(base) + "/" + std::string(path);
}
