#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the stand-in services compute to check a client, done with OpenSSL directly so that a
// fault in the program's own digest, Base64 or cipher code cannot hide itself in a test.
namespace standin {

// MD5 of the bytes as 32 hexadecimal digits.
std::string Md5Hex(std::string_view bytes, bool upperCase);
// Base64 (standard alphabet, padded) of the HMAC-SHA1 of data under key.
std::string HmacSha1Base64(std::string_view key, std::string_view data);
std::string Base64Encode(std::string_view bytes);
// Empty on malformed input.
std::string Base64Decode(std::string_view text);

// The application server's form of an account value: Base64 of the AES-256-CBC (PKCS#7)
// ciphertext, the two bytes "::" and the 16-byte IV. key must be 32 bytes, iv 16 bytes;
// empty otherwise.
std::string EncryptAccountValue(std::string_view plain, std::string_view key, std::string_view iv);
// 16 random bytes.
std::string RandomIv();

// Percent-decoding of one query component; with plusIsSpace a '+' reads as a blank.
std::string PercentDecode(std::string_view text, bool plusIsSpace);
// The decoded name=value pairs of a query (the text after '?'), in sent order; a '+' reads
// as a blank, empty pairs are skipped.
std::vector<std::pair<std::string, std::string>> DecodeQuery(std::string_view rawQuery);
// RFC 3986 encoding: A-Z a-z 0-9 - _ . ~ stay, every other byte becomes %XX (upper case).
std::string PercentEncodeRfc3986(std::string_view text);

}  // namespace standin
