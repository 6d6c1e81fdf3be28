#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/CStandInServer.h"

// The account side of the maker's application server: the server configuration, new user
// ids and the signed pages. Like the real server it checks the MD5 "sign" of every request
// (the values in alphabetical order of their names, "data" first when a page carries one,
// then "&key=" and the shared key) and refuses a bad one with errno "1003"; a page with a bad
// sign gets 403. Faults (stall, close, 500, garbage) come from the server core. Registers its
// routes on the server it is given, which must outlive it. Thread-safe.
class CAppAccountStandIn {
public:
    static constexpr const char* kConfigPath = "/Index/Client/GetConfig";
    static constexpr const char* kNewUserPath = "/Index/UserLogin/NewUser";
    // The pages whose addresses the account service signs with the application server's key.
    static constexpr const char* kPagePaths[] = {"/Index/UserLogin/DoMergeLogin",  "/Index/UserLogin/About",
                                                 "/Index/UserLogin/UserCenterMid", "/Index/Service/Link",
                                                 "/Index/UserLogin/Mendro",        "/Index/Ad/newClientAd"};
    // The feedback page, signed with the feedback key.
    static constexpr const char* kFeedbackPath = "/QuestionAdvice/questionAdvice";

    CAppAccountStandIn(CStandInServer& server, std::string key, std::string feedbackKey = {});

    // The "res" members of the configuration reply (texts), replacing the earlier ones.
    void SetConfig(std::map<std::string, std::string> values);
    // The ids the next new-user requests get, in order; afterwards "user-<n>".
    void SetNewUserIds(std::vector<std::string> ids);
    // The "errno" of the replies ("1000" by default).
    void SetErrno(std::string value);

    // The decoded "data" texts of the pages served, in arrival order.
    std::vector<std::string> PageData() const;
    // User ids issued so far.
    std::vector<std::string> IssuedUserIds() const;

    // Checks a signed query against key; sets request.verdict.
    static bool CheckSign(CStandInRequest& request, const std::string& key);

private:
    CStandInResponse OnConfig(CStandInRequest& request);
    CStandInResponse OnNewUser(CStandInRequest& request);
    CStandInResponse OnPage(CStandInRequest& request, const std::string& key);

    const std::string m_key;
    const std::string m_feedbackKey;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::map<std::string, std::string> m_config;
    std::vector<std::string> m_nextIds;
    std::vector<std::string> m_issued;
    std::vector<std::string> m_pageData;
    std::string m_errno = "1000";
};
