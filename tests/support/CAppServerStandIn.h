#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "tests/support/CStandInServer.h"

// One speech-vendor account set as the application server hands it out (plain values; the
// stand-in encrypts them on the way out).
struct CStandInAliAccount {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string appkey;
    std::string enAppkey;
};

// The maker's application server: the speech vendor's two account sets (encrypted with the
// shared key), the Baidu account (plain) and the server clock. Like the real server it checks
// the MD5 "sign" of every account request against the shared key and refuses a bad one with
// errno "1003". Registers its routes on the server it is given, which must outlive it.
// Thread-safe.
class CAppServerStandIn {
public:
    static constexpr const char* kAliPath = "/ThirdParty/ALiYunTokenV3";
    static constexpr const char* kBaiduPath = "/zirnapp.php/Index/UserLogin/DoBaiDuToken";
    static constexpr const char* kDatePath = "/Index/Index/GetDate";

    CAppServerStandIn(CStandInServer& server, std::string key);

    void SetAccounts(CStandInAliAccount trial, CStandInAliAccount commercial);
    void SetBaiduAccount(std::string appId, std::string secretKey, std::string apiKey);
    // The "errno" of the account replies ("1000" by default).
    void SetErrno(std::string value);
    // Leaves this member (e.g. "EnAppkey") out of the "trial" set.
    void OmitTrialMember(std::string member);
    // Encrypts with this IV instead of a random one (16 bytes; empty: random again).
    void SetFixedIv(std::string iv);

    // The server clock, Unix seconds; "GetDate" answers it as a number or, with
    // SetTimestampAsText, as a string.
    void SetNow(int64_t seconds) { m_now = seconds; }
    int64_t Now() const { return m_now; }
    void SetTimestampAsText(bool asText) { m_timestampAsText = asText; }

private:
    CStandInResponse OnAli(CStandInRequest& request);
    CStandInResponse OnBaidu(CStandInRequest& request);
    CStandInResponse OnDate(CStandInRequest& request);
    // Checks the request's "sign"; sets request.verdict.
    bool CheckSign(CStandInRequest& request) const;

    const std::string m_key;
    std::atomic<int64_t> m_now;
    std::atomic<bool> m_timestampAsText{false};
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    CStandInAliAccount m_trial;
    CStandInAliAccount m_commercial;
    std::string m_baiduAppId, m_baiduSecretKey, m_baiduApiKey;
    std::string m_errno = "1000";
    std::string m_omitted;
    std::string m_fixedIv;
};
