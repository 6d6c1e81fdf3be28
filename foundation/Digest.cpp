/*
 * Wraps libcrypto's EVP digests behind a context class whose libcrypto state is hidden in State.
 * CMd5 and CSha1 choose the algorithm and turn FinalInto's bytes into fixed arrays. The one-shot,
 * file, hex and comparison helpers each build a fresh CMd5. HMAC goes straight to libcrypto's HMAC
 * call. The classic Init/Update/Final functions keep a context in a unique_ptr, where null means
 * "not started".
 */
#include "foundation/Digest.h"

#include <algorithm>
#include <cassert>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "foundation/FileHandle.h"
#include "foundation/StrConvert.h"

// Keeping libcrypto's type here means the header never has to include OpenSSL.
struct CDigestContext::State {
    EVP_MD_CTX* ctx = nullptr;
};

CDigestContext::CDigestContext(Kind kind) : m_state(std::make_unique<State>()) {
    m_state->ctx = EVP_MD_CTX_new();
    const bool ok =
        m_state->ctx && EVP_DigestInit_ex(m_state->ctx, kind == Kind::Md5 ? EVP_md5() : EVP_sha1(), nullptr);
    // With NDEBUG the assert is gone; (void)ok then keeps the compiler from warning that ok is
    // unused.
    assert(ok && "libcrypto cannot start a digest");
    (void)ok;
}

CDigestContext::~CDigestContext() { EVP_MD_CTX_free(m_state->ctx); }

void CDigestContext::Update(const void* data, size_t length) {
    // Skipping zero lengths lets callers pass a null pointer with length 0.
    if (length > 0)
        EVP_DigestUpdate(m_state->ctx, data, length);
}

void CDigestContext::FinalInto(unsigned char* out) {
    unsigned int size = 0;
    // The written size is not checked; out must have room for the full digest, 16 bytes for MD5 or
    // 20 for SHA-1, which the callers' arrays provide.
    EVP_DigestFinal_ex(m_state->ctx, out, &size);
    EVP_MD_CTX_reset(m_state->ctx);  // wipes the state
}

Md5Digest CMd5::Final() {
    Md5Digest digest{};
    FinalInto(digest.data());
    return digest;
}

Sha1Digest CSha1::Final() {
    Sha1Digest digest{};
    FinalInto(digest.data());
    return digest;
}

Md5Digest MD5Buffer(const void* data, size_t length) {
    CMd5 md5;
    md5.Update(data, length);
    return md5.Final();
}

bool MD5File(std::wstring_view path, Md5Digest& digest) {
    UniqueFile file = OpenFile(path, "rb");
    if (!file)
        return false;
    CMd5 md5;
    unsigned char block[1024];
    size_t n;
    // Reads 1024-byte blocks until fread returns 0, which happens both at the end of the file and
    // on an error.
    while ((n = fread(block, 1, sizeof block, file.get())) > 0)
        md5.Update(block, n);
    // ferror separates a read error from the end of the file, so a file that breaks off part way
    // never yields a digest.
    if (ferror(file.get()))
        return false;
    digest = md5.Final();
    return true;
}

std::string MD5DigestToHex(const Md5Digest& digest, HexCase hexCase) {
    // Each of the 16 bytes becomes two digits, giving 32 characters.
    return HexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()), hexCase);
}

std::string Md5HexOfBytes(const void* data, size_t length, HexCase hexCase) {
    return MD5DigestToHex(MD5Buffer(data, length), hexCase);
}

std::string Md5HexOfString(std::string_view text, HexCase hexCase) {
    return Md5HexOfBytes(text.data(), text.size(), hexCase);
}

std::wstring Md5HexOfWString(std::wstring_view text, HexCase hexCase) {
    // The hex digits are ASCII, so copying each char into a wchar_t gives exactly the same text.
    const std::string hex = Md5HexOfString(WideByte2Acsi(text), hexCase);
    return std::wstring(hex.begin(), hex.end());
}

std::wstring Md5HexOfFile(std::wstring_view path, HexCase hexCase) {
    Md5Digest digest{};
    if (!MD5File(path, digest))
        return {};
    const std::string hex = MD5DigestToHex(digest, hexCase);
    return std::wstring(hex.begin(), hex.end());
}

bool Md5FilesEqual(std::wstring_view first, std::wstring_view second) {
    // Two unreadable files must not compare equal by their empty digests.
    Md5Digest a{}, b{};
    // Short-circuit evaluation skips reading the second file when the first cannot be read.
    return MD5File(first, a) && MD5File(second, b) && a == b;
}

bool HmacSha1(const void* key, size_t keyLength, const void* data, size_t dataLength, unsigned char* output,
              size_t* outputLength) {
    // EVP_MAX_MD_SIZE leaves room for any digest libcrypto knows, so the SHA-1 result always fits
    // before it is cut down.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    static const unsigned char kEmpty = 0;
    // libcrypto wants non-null buffers even when they are empty.
    if (!HMAC(EVP_sha1(), keyLength ? key : &kEmpty, int(keyLength),
              dataLength ? static_cast<const unsigned char*>(data) : &kEmpty, dataLength, mac, &macLength)) {
        return false;
    }
    // For example, *outputLength 8 copies the first 8 of the 20 bytes and leaves 8; *outputLength
    // 32 copies all 20 and stores 20.
    const size_t count = std::min<size_t>(*outputLength, macLength);
    std::copy_n(mac, count, output);
    *outputLength = count;
    return true;
}

std::string HmacSha1(std::string_view key, std::string_view data) {
    // Twenty bytes is SHA-1's full size, so nothing is cut off here.
    unsigned char mac[20];
    size_t length = sizeof mac;
    if (!HmacSha1(key.data(), key.size(), data.data(), data.size(), mac, &length))
        return {};
    return std::string(reinterpret_cast<const char*>(mac), length);
}

// Calling it again replaces any unfinished context, and the digest that context was building is
// dropped.
void MD5Init(MD5Context& context) { context.md5 = std::make_unique<CMd5>(); }

void MD5Update(MD5Context& context, const void* data, size_t length) {
    // An update to a context that was never started is silently ignored.
    if (context.md5)
        context.md5->Update(data, length);
}

bool MD5Final(unsigned char digest[16], MD5Context& context) {
    if (!context.md5)
        return false;
    const Md5Digest result = context.md5->Final();
    std::copy(result.begin(), result.end(), digest);
    // Dropping the object returns the context to "not started", so another Final fails until Init
    // runs again.
    context.md5.reset();
    return true;
}

void Sha1Init(Sha1Context& context) { context.sha1 = std::make_unique<CSha1>(); }

void Sha1Update(Sha1Context& context, const void* data, size_t length) {
    if (context.sha1)
        context.sha1->Update(data, length);
}

bool Sha1Final(unsigned char digest[20], Sha1Context& context) {
    if (!context.sha1)
        return false;
    const Sha1Digest result = context.sha1->Final();
    std::copy(result.begin(), result.end(), digest);
    // As with MD5, a second Sha1Final without a new Sha1Init returns false.
    context.sha1.reset();
    return true;
}

bool MDTestSuite() {
    static const struct {
        const char* text;
        const char* digest;
    } kSuite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    bool all = true;
    for (const auto& row : kSuite)
        all = Md5HexOfString(row.text, HexCase::Lower) == row.digest && all;
    return all;
}
