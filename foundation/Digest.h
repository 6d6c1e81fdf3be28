#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/HexText.h"

// MD5 (request signatures of the maker's servers) and SHA-1 / HMAC-SHA1 (the
// speech vendor's token request), computed by OpenSSL's libcrypto.
// Free functions are thread-safe; a context object is used by one thread.

using Md5Digest = std::array<unsigned char, 16>;
using Sha1Digest = std::array<unsigned char, 20>;

// Incremental digests: construct, Update any number of times, Final once.
// The context is wiped when the digest is taken.
class CDigestContext {
public:
    CDigestContext(const CDigestContext&) = delete;
    CDigestContext& operator=(const CDigestContext&) = delete;
    ~CDigestContext();

    void Update(const void* data, size_t length);

protected:
    enum class Kind { Md5, Sha1 };
    explicit CDigestContext(Kind kind);
    void FinalInto(unsigned char* out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

class CMd5 : public CDigestContext {
public:
    CMd5() : CDigestContext(Kind::Md5) {}
    Md5Digest Final();
};

class CSha1 : public CDigestContext {
public:
    CSha1() : CDigestContext(Kind::Sha1) {}
    Sha1Digest Final();
};

Md5Digest MD5Buffer(const void* data, size_t length);
// MD5 of the file's bytes. False, and `digest` untouched, when the file
// cannot be opened or read to its end.
bool MD5File(std::wstring_view path, Md5Digest& digest);

// Two hexadecimal digits per byte, in byte order.
std::string MD5DigestToHex(const Md5Digest& digest, HexCase hexCase);
std::string Md5HexOfBytes(const void* data, size_t length, HexCase hexCase);
std::string Md5HexOfString(std::string_view text, HexCase hexCase);
// MD5 of the text in the ANSI code page (CP936), as wide hexadecimal text.
std::wstring Md5HexOfWString(std::wstring_view text, HexCase hexCase);
// Empty when the file cannot be read.
std::wstring Md5HexOfFile(std::wstring_view path, HexCase hexCase);

// True when both files can be read and have the same MD5.
bool Md5FilesEqual(std::wstring_view first, std::wstring_view second);

// RFC 2104 HMAC-SHA1. Writes min(*outputLength, 20) bytes and stores that
// count in *outputLength. False only when the library fails.
bool HmacSha1(const void* key, size_t keyLength, const void* data, size_t dataLength, unsigned char* output,
              size_t* outputLength);
// The 20 digest bytes as a byte string; empty when the library fails.
std::string HmacSha1(std::string_view key, std::string_view data);
