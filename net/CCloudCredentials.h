#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CAccountService;
class CServiceSettings;
namespace Json {
class Value;
}  // namespace Json

// One account set of the speech vendor (UTF-8).
struct CAliAccountSet {
    std::string AccessKeyID;
    std::string AccessKeySecret;
    std::string Appkey;    // project key for Chinese
    std::string EnAppkey;  // project key for every other language
};

// The cloud accounts the program does not carry: fetched from the maker's application server
// with signed requests. The speech vendor's values arrive encrypted under the server key and
// are decrypted here; the Baidu values arrive plain. A failed fetch (transport, not JSON, a
// reply of the wrong shape, "errno" other than "1000") changes nothing.
// Single-threaded: filled on the UI thread at start-up, later refetched only by the one
// active conversion worker. Values are kept in memory only.
class CCloudCredentials {
public:
    // account is borrowed; null: the process-wide account service.
    explicit CCloudCredentials(CAccountService* account = nullptr);

    // 1 when the reply was accepted and the eight values stored, 0 otherwise.
    int FetchAli();
    // 1 when the reply was accepted and the three Baidu values stored, 0 otherwise.
    int FetchBaidu();

    CAliAccountSet first;          // reply member "trial"; always tried first
    CAliAccountSet second;         // reply member "commercial"; the fall-back
    std::wstring translateAppId;   // filled by nothing
    std::wstring translateSecret;  // filled by nothing
    std::string BaiduAppID;
    std::string BaiduSecretKey;
    std::string BaiduAPIKey;

private:
    // The signed query "install=...&sign=..." for the application server; the signature
    // in upper-case MD5 over the signing order, which differs from the query's order.
    std::string SignedQuery(const std::string& key) const;
    // Runs the signed request of path; true with the reply's "res" object when the reply was
    // accepted, false when the request failed or the reply was refused or of the wrong shape.
    bool FetchAccepted(const char* path, const CServiceSettings& settings, Json::Value& res) const;

    CAccountService* m_account;
};

// Decrypts one account value: Base64 of the AES-256-CBC (PKCS#7) ciphertext, the separator
// "::" and the 16-byte IV. The IV is taken as the last 16 bytes (an IV may itself hold ':').
// Empty on any failure, including a key that is not 32 bytes.
std::string DecryptAccountValue(std::string_view base64Text, std::string_view key);
// The same with the application server's key from the service settings.
std::string DecryptAccountValue(std::string_view base64Text);

// The application server's clock in Unix seconds ("Index/Index/GetDate"); 0 on any failure.
int64_t GetServerTimestamp();
// GetServerTimestamp, or the local clock when the server's cannot be read.
int64_t ServerTimeOrLocal();
