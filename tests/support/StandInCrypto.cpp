#include "tests/support/StandInCrypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

namespace standin {

namespace {

// Lets unique_ptr free the cipher context on each early return of EncryptAccountValue.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Each byte gives two digits, high nibble first: 0x3C becomes "3c", or "3C" with upperCase.
std::string Hex(const unsigned char* bytes, size_t size, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Returns -1 for anything that is not a hex digit, which PercentDecode uses to copy a '%'
// literally.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Md5Hex(std::string_view bytes, bool upperCase) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // For MD5, EVP_Digest sets size to 16, so the result has 32 digits.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1)
        return {};
    return Hex(digest, size, upperCase);
}

std::string HmacSha1Base64(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
             data.size(), mac, &size) == nullptr)
        return {};
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(mac), size));
}

std::string Base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a closing NUL, hence the
    // +1: 5 bytes need 8 characters and a 9-byte buffer. The returned count leaves the NUL out.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

std::string Base64Decode(std::string_view text) {
    // Only whole 4-character groups are accepted; unpadded text such as "YQ" comes back empty.
    if (text.size() % 4 != 0)
        return {};
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return {};
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t size = static_cast<size_t>(n);
    // Each trailing '=' takes one byte off the count: "YQ==" decodes to n = 3, and the two '='
    // leave the single byte "a".
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i)
        --size;
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

std::string EncryptAccountValue(std::string_view plain, std::string_view key, std::string_view iv) {
    // AES-256 takes a 32-byte key and CBC a 16-byte IV.
    if (key.size() != 32 || iv.size() != 16)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) != 1)
        return {};
    // PKCS#7 padding adds 1 to 16 bytes, so plain.size() + 32 is enough room; 16 bytes of plain
    // text give 32 bytes of ciphertext.
    std::vector<unsigned char> out(plain.size() + 32);
    int n1 = 0;
    int n2 = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
        return {};
    // The raw IV bytes follow "::", and the whole joined string is Base64-encoded as one piece.
    std::string joined(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n1 + n2));
    joined += "::";
    joined += iv;
    return Base64Encode(joined);
}

std::string RandomIv() {
    unsigned char iv[16];
    RAND_bytes(iv, sizeof iv);
    return std::string(reinterpret_cast<const char*>(iv), sizeof iv);
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A '%' decodes only when two hex digits follow it: "%41" becomes 'A', while a lone '%' or
        // "%4G" is copied as it is.
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> DecodeQuery(std::string_view rawQuery) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // Splitting on '&' skips empty items: "a=1&&b" gives ("a","1") and ("b",""). An item without
    // '=' yields an empty value.
    while (start < rawQuery.size()) {
        size_t end = rawQuery.find('&', start);
        if (end == std::string_view::npos)
            end = rawQuery.size();
        std::string_view item = rawQuery.substr(start, end - start);
        if (!item.empty()) {
            size_t eq = item.find('=');
            std::string_view key = item.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
            pairs.emplace_back(PercentDecode(key, true), PercentDecode(value, true));
        }
        start = end + 1;
    }
    return pairs;
}

// A blank becomes "%20", never '+', and non-ASCII bytes are encoded one byte at a time.
std::string PercentEncodeRfc3986(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

}  // namespace standin
