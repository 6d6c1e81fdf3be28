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

// The three steps of RFC 1321 and FIPS 180-1 under their classic names, for
// callers that keep a context in a plain record. Init (re)starts a context;
// Final writes the digest and wipes the context, which Init may start again.
struct MD5Context {
    std::unique_ptr<CMd5> md5;
};
struct Sha1Context {
    std::unique_ptr<CSha1> sha1;
};
void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const void* data, size_t length);
// False, digest untouched, for a context that was never started.
bool MD5Final(unsigned char digest[16], MD5Context& context);
void Sha1Init(Sha1Context& context);
void Sha1Update(Sha1Context& context, const void* data, size_t length);
bool Sha1Final(unsigned char digest[20], Sha1Context& context);

// RFC 1321's test suite: the digests of "", "a", "abc", "message digest",
// the alphabet, the alphanumerics and eight times "1234567890", each against
// the RFC's value. True when all agree.
bool MDTestSuite();
