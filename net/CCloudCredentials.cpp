/*
 * Fetches account values and the clock from the application server. Each fetch joins the server
 * address from the settings with a path and appends SignedQuery's parameters. FetchBody downloads
 * the reply and FetchAccepted checks its shape. FetchAli then decrypts its values with
 * DecryptAccountValue, while FetchBaidu stores its values as sent. GetServerTimestamp uses the
 * same transport without a signature, and ServerTimeOrLocal falls back to the local clock.
 */
#include "net/CCloudCredentials.h"

#include <openssl/evp.h>

#include <ctime>
#include <memory>
#include <vector>

#include "foundation/Base64.h"
#include "foundation/Digest.h"
#include "foundation/RandomText.h"
#include "foundation/StrConvert.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"
#include "net/JsonReply.h"
#include "platform/account/CAccountService.h"

namespace {

constexpr const char* kAliPath = "ThirdParty/ALiYunTokenV3?";
constexpr const char* kBaiduPath = "zirnapp.php/Index/UserLogin/DoBaiDuToken?";
constexpr const char* kDatePath = "Index/Index/GetDate";
constexpr size_t kIvSize = 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// GET of url under the service bounds; the body, or false when the transfer failed.
bool FetchBody(const std::string& url, const CServiceSettings& settings, std::string& body) {
    CCurlHttpQuery query(url, "", 0, 0, false);
    query.UseServiceBounds(settings);
    if (!query.request())
        return false;
    body = query.takeResponse();
    return true;
}

}  // namespace

// A null account falls back to the process-wide instance, so m_account is never null afterwards.
CCloudCredentials::CCloudCredentials(CAccountService* account)
    : m_account(account ? account : &CAccountService::Instance()) {}

std::string CCloudCredentials::SignedQuery(const std::string& key) const {
    const std::string install = Unicode2Utf8(m_account->GetInstallId());
    const std::string machine = Unicode2Utf8(m_account->GetMachineId());
    const std::string version = Unicode2Utf8(m_account->GetVersionInformation());
    // A fresh 32-character nonce makes each signature different; the key is part of the signed
    // text but is never sent in the query.
    const std::string nonce = RandomStringA(32);
    const std::string signing = "install=" + install + "&m_id=" + machine + "&nonce_str=" + nonce +
                                "&version_information=" + version + "&key=" + key;
    const std::string sign = Md5HexOfString(signing, HexCase::Upper);
    return "install=" + install + "&m_id=" + machine + "&version_information=" + version + "&nonce_str=" + nonce +
           "&sign=" + sign;
}

bool CCloudCredentials::FetchAccepted(const char* path, const CServiceSettings& settings, Json::Value& res) const {
    // Without a server address nothing is requested and the call fails.
    if (settings.appServerUrl.empty())
        return false;
    std::string body;
    if (!FetchBody(CServiceSettings::JoinUrl(settings.appServerUrl, path) + SignedQuery(settings.appServerKey),
                   settings, body))
        return false;
    Json::Value root;
    if (!ParseJsonObject(body, root))
        return false;
    // "errno" "1000" (as text or number) and an object "res".
    std::string code;
    const Json::Value* result = nullptr;
    if (!JsonScalarText(root, "errno", code) || code != "1000" || !(result = JsonObjectMember(root, "res")))
        return false;
    res = *result;
    return true;
}

int CCloudCredentials::FetchAli() {
    auto settings = CServiceSettings::Current();
    Json::Value res;
    if (!FetchAccepted(kAliPath, *settings, res))
        return 0;
    // A set that is present must be an object; a missing one gives empty values.
    const Json::Value empty(Json::objectValue);
    const Json::Value* sets[2] = {&empty, &empty};
    const char* names[2] = {"trial", "commercial"};
    // A return of 0 in this loop comes before first or second is written, so a refused reply
    // leaves both sets as they were.
    for (int i = 0; i < 2; ++i) {
        if (!res.isMember(names[i]))
            continue;
        sets[i] = JsonObjectMember(res, names[i]);
        if (!sets[i])
            return 0;
    }
    auto read = [&](const Json::Value& set, CAliAccountSet& out) {
        auto value = [&](const char* name) {
            std::string text;
            // A missing or non-string value, or one that fails to decrypt, becomes an empty
            // string, and the fetch still returns 1.
            return JsonStringMember(set, name, text) ? DecryptAccountValue(text, settings->appServerKey)
                                                     : std::string();
        };
        out.AccessKeyID = value("AccessKeyID");
        out.AccessKeySecret = value("AccessKeySecret");
        out.Appkey = value("Appkey");
        out.EnAppkey = value("EnAppkey");
    };
    read(*sets[0], first);
    read(*sets[1], second);
    return 1;
}

int CCloudCredentials::FetchBaidu() {
    Json::Value res;
    if (!FetchAccepted(kBaiduPath, *CServiceSettings::Current(), res))
        return 0;
    auto value = [&](const char* name) {
        std::string text;
        // Missing members store empty strings and still count as success.
        return JsonScalarText(res, name, text) ? text : std::string();
    };
    BaiduAppID = value("AppID");
    BaiduSecretKey = value("SecretKey");
    BaiduAPIKey = value("APIKey");
    return 1;
}

std::string DecryptAccountValue(std::string_view base64Text, std::string_view key) {
    if (key.size() != 32)
        return {};
    const std::string joined = Base64DecodeStr(base64Text);
    // ciphertext "::" IV: the IV is the last 16 bytes whatever they hold.
    if (joined.size() < kIvSize + 2 + 16)
        return {};
    // At least 34 bytes are needed: one cipher block, the separator and the IV. Example: 50
    // decoded bytes give cipherSize 32, the separator at bytes 32 and 33, and the IV at bytes 34
    // to 49.
    const size_t cipherSize = joined.size() - kIvSize - 2;
    // CBC ciphertext comes in whole 16-byte blocks, so other lengths are refused before OpenSSL
    // sees them.
    if (joined.compare(cipherSize, 2, "::") != 0 || cipherSize % 16 != 0)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(joined.data());

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                                   reinterpret_cast<const unsigned char*>(key.data()), bytes + cipherSize + 2) != 1)
        return {};
    // One spare block beyond the ciphertext, as EVP_DecryptUpdate may write up to a block more
    // than its input; a wrong key or damaged data fails the padding check in EVP_DecryptFinal_ex
    // and gives an empty result.
    std::vector<unsigned char> plain(cipherSize + 16);
    int n1 = 0;
    int n2 = 0;
    if (EVP_DecryptUpdate(ctx.get(), plain.data(), &n1, bytes, static_cast<int>(cipherSize)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + n1, &n2) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(n1 + n2));
}

std::string DecryptAccountValue(std::string_view base64Text) {
    return DecryptAccountValue(base64Text, CServiceSettings::Current()->appServerKey);
}

int64_t GetServerTimestamp() {
    auto settings = CServiceSettings::Current();
    if (settings->appServerUrl.empty())
        return 0;
    std::string body;
    if (!FetchBody(CServiceSettings::JoinUrl(settings->appServerUrl, kDatePath), *settings, body))
        return 0;
    Json::Value root;
    std::string text;
    if (!ParseJsonObject(body, root) || !JsonScalarText(root, "timestamp", text))
        return 0;
    // The whole text must be a decimal number.
    try {
        size_t used = 0;
        // stoll stops at the first non-digit, so "12ab" uses 2 of its 4 characters and gives 0; an
        // out-of-range number throws and also gives 0.
        long long value = std::stoll(text, &used, 10);
        return used == text.size() ? static_cast<int64_t>(value) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int64_t ServerTimeOrLocal() {
    int64_t now = GetServerTimestamp();
    // A server reply of exactly 0 cannot be told from a failure, so it also takes the local clock.
    return now != 0 ? now : static_cast<int64_t>(std::time(nullptr));
}
