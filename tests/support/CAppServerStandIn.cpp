/*
 * Serves the application server's account routes and its clock on the given server. The two
 * account routes check the request's sign against the shared key before locking m_mutex. The
 * vendor account set encrypts each value with the shared key and its own IV, random or fixed. The
 * date route answers from atomics, with no sign check and no lock.
 */
#include "tests/support/CAppServerStandIn.h"

#include <ctime>

#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace {

// The server's answer to a request whose "sign" does not match.
CStandInResponse SignRefused() { return {200, "application/json", R"({"errno":"1003","msg":"sign error"})"}; }

}  // namespace

// The clock starts at the wall time when the object is built and changes only through SetNow.
CAppServerStandIn::CAppServerStandIn(CStandInServer& server, std::string key)
    : m_key(std::move(key)),
      m_now(static_cast<int64_t>(std::time(nullptr))) {
    // The routes capture this, so the server must not call them once this object is gone.
    server.Route(kAliPath, [this](CStandInRequest& r) { return OnAli(r); });
    server.Route(kBaiduPath, [this](CStandInRequest& r) { return OnBaidu(r); });
    server.Route(kDatePath, [this](CStandInRequest& r) { return OnDate(r); });
}

void CAppServerStandIn::SetAccounts(CStandInAliAccount trial, CStandInAliAccount commercial) {
    std::lock_guard lock(m_mutex);
    m_trial = std::move(trial);
    m_commercial = std::move(commercial);
}

void CAppServerStandIn::SetBaiduAccount(std::string appId, std::string secretKey, std::string apiKey) {
    std::lock_guard lock(m_mutex);
    m_baiduAppId = std::move(appId);
    m_baiduSecretKey = std::move(secretKey);
    m_baiduApiKey = std::move(apiKey);
}

void CAppServerStandIn::SetErrno(std::string value) {
    std::lock_guard lock(m_mutex);
    m_errno = std::move(value);
}

// Only one member can be omitted at a time; a new call replaces it. An empty name matches no
// member and so omits nothing.
void CAppServerStandIn::OmitTrialMember(std::string member) {
    std::lock_guard lock(m_mutex);
    m_omitted = std::move(member);
}

// An empty IV makes every encrypted value use a fresh random IV again.
void CAppServerStandIn::SetFixedIv(std::string iv) {
    std::lock_guard lock(m_mutex);
    m_fixedIv = std::move(iv);
}

// Unlike CAppAccountStandIn::CheckSign, "data" is never part of the signed text, and an empty key
// gets no special refusal.
bool CAppServerStandIn::CheckSign(CStandInRequest& request) const {
    for (const char* name : {"install", "m_id", "version_information", "nonce_str", "sign"}) {
        if (!request.HasParam(name)) {
            request.verdict = std::string("missing ") + name;
            return false;
        }
    }
    // The server's signing order differs from the order of the query.
    std::string text = "install=" + request.Param("install") + "&m_id=" + request.Param("m_id") +
                       "&nonce_str=" + request.Param("nonce_str") +
                       "&version_information=" + request.Param("version_information") + "&key=" + m_key;
    // The sign must equal Md5Hex's output exactly as text.
    if (standin::Md5Hex(text, true) != request.Param("sign")) {
        request.verdict = "bad sign";
        return false;
    }
    request.verdict = "ok";
    return true;
}

CStandInResponse CAppServerStandIn::OnAli(CStandInRequest& request) {
    // A refused request returns before the mutex is taken.
    if (!CheckSign(request))
        return SignRefused();
    Json::Value reply;
    std::lock_guard lock(m_mutex);
    // Each value gets its own IV, so with no fixed IV the same plain value encrypts differently
    // each time.
    auto encrypt = [&](const std::string& plain) {
        std::string iv = m_fixedIv.empty() ? standin::RandomIv() : m_fixedIv;
        return standin::EncryptAccountValue(plain, m_key, iv);
    };
    auto set = [&](const CStandInAliAccount& account, bool trial) {
        Json::Value v(Json::objectValue);
        const std::pair<const char*, const std::string*> members[] = {{"AccessKeyID", &account.accessKeyId},
                                                                      {"AccessKeySecret", &account.accessKeySecret},
                                                                      {"Appkey", &account.appkey},
                                                                      {"EnAppkey", &account.enAppkey}};
        for (const auto& [name, value] : members) {
            // The omission applies only to the trial set; the commercial set always carries all
            // four members.
            if (!(trial && m_omitted == name))
                v[name] = encrypt(*value);
        }
        return v;
    };
    reply["errno"] = m_errno;
    // msg is "success" only when errno is exactly "1000"; any other errno gives "failure".
    reply["msg"] = m_errno == "1000" ? "success" : "failure";
    reply["res"]["trial"] = set(m_trial, true);
    reply["res"]["commercial"] = set(m_commercial, false);
    return {200, "application/json", standin::JsonText(reply)};
}

CStandInResponse CAppServerStandIn::OnBaidu(CStandInRequest& request) {
    if (!CheckSign(request))
        return SignRefused();
    Json::Value reply;
    std::lock_guard lock(m_mutex);
    reply["errno"] = m_errno;
    reply["res"]["AppID"] = m_baiduAppId;
    reply["res"]["SecretKey"] = m_baiduSecretKey;
    reply["res"]["APIKey"] = m_baiduApiKey;
    return {200, "application/json", standin::JsonText(reply)};
}

// The date route checks no sign and always sets verdict "ok". It reads only atomics, so it takes
// no lock.
CStandInResponse CAppServerStandIn::OnDate(CStandInRequest& request) {
    request.verdict = "ok";
    Json::Value reply;
    // m_now is read once, so both timestamp forms use the same value even if SetNow runs
    // concurrently.
    int64_t now = m_now;
    if (m_timestampAsText)
        reply["timestamp"] = std::to_string(now);
    else
        reply["timestamp"] = static_cast<Json::Int64>(now);
    reply["date"] = "stand-in";
    return {200, "application/json", standin::JsonText(reply)};
}
