#pragma once

#include <string>
#include <string_view>

// How the account library signs what it sends to the maker's servers: the pairs of a request
// in alphabetical order of their names, "&key=" and the shared key, hashed with MD5 into 32
// upper-case hexadecimal digits. The key itself never travels. Stateless; any thread.

// The values every signed request carries (UTF-8).
struct CAccountIdentity {
    std::string install;
    std::string machine;
    std::string version;
};

// MD5 of the bytes as 32 upper-case hexadecimal digits.
std::string AccountMd5Upper(std::string_view bytes);
// count random letters and digits.
std::string AccountNonce(size_t count);
// The signed query the application server takes: "install=…&m_id=…&version_information=…
// &nonce_str=…&sign=…", with "data=<json>&" in front when json is not empty. The signature
// covers the same values in alphabetical order of their names ("data", "install", "m_id",
// "nonce_str", "version_information") followed by "&key=" and the key; values travel
// percent-encoded and are signed as they are.
std::string AccountSignedQuery(const CAccountIdentity& identity, std::string_view key, std::string_view json);
// base with its trailing '/' removed, "/" and path without its leading '/'.
std::string AccountJoinUrl(std::string_view base, std::string_view path);
