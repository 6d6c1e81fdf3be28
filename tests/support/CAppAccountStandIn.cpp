/*
 * Serves the account routes on the given server: configuration, new user ids, the signed pages and
 * the feedback page. Every handler runs CheckSign first and, only if it passes, locks m_mutex to
 * read or update the configured state. The configuration and new-user routes answer JSON carrying
 * m_errno. The pages answer HTML and record their "data" parameter.
 */
#include "tests/support/CAppAccountStandIn.h"

#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

CAppAccountStandIn::CAppAccountStandIn(CStandInServer& server, std::string key, std::string feedbackKey)
    : m_key(std::move(key)),
      m_feedbackKey(std::move(feedbackKey)) {
    // The routes capture this, so the server must not call them after this object is destroyed.
    server.Route(kConfigPath, [this](CStandInRequest& r) { return OnConfig(r); });
    server.Route(kNewUserPath, [this](CStandInRequest& r) { return OnNewUser(r); });
    for (const char* path : kPagePaths)
        server.Route(path, [this](CStandInRequest& r) { return OnPage(r, m_key); });
    server.Route(kFeedbackPath, [this](CStandInRequest& r) { return OnPage(r, m_feedbackKey); });
}

void CAppAccountStandIn::SetConfig(std::map<std::string, std::string> values) {
    std::lock_guard lock(m_mutex);
    m_config = std::move(values);
}

void CAppAccountStandIn::SetNewUserIds(std::vector<std::string> ids) {
    std::lock_guard lock(m_mutex);
    m_nextIds = std::move(ids);
}

void CAppAccountStandIn::SetErrno(std::string value) {
    std::lock_guard lock(m_mutex);
    m_errno = std::move(value);
}

std::vector<std::string> CAppAccountStandIn::PageData() const {
    std::lock_guard lock(m_mutex);
    return m_pageData;
}

std::vector<std::string> CAppAccountStandIn::IssuedUserIds() const {
    std::lock_guard lock(m_mutex);
    return m_issued;
}

bool CAppAccountStandIn::CheckSign(CStandInRequest& request, const std::string& key) {
    // The verdict names the first absent parameter in this list's order.
    for (const char* name : {"install", "m_id", "version_information", "nonce_str", "sign"}) {
        if (!request.HasParam(name)) {
            request.verdict = std::string("missing ") + name;
            return false;
        }
    }
    std::string text;
    if (request.HasParam("data"))
        text = "data=" + request.Param("data") + "&";
    // With install=1, m_id=2, nonce_str=n, version_information=v and key k, the signed text is
    // "install=1&m_id=2&nonce_str=n&version_information=v&key=k", with "data=…&" put in front when
    // present.
    text += "install=" + request.Param("install") + "&m_id=" + request.Param("m_id") +
            "&nonce_str=" + request.Param("nonce_str") +
            "&version_information=" + request.Param("version_information") + "&key=" + key;
    // An empty key never passes, whatever sign is sent.
    const bool ok = !key.empty() && standin::Md5Hex(text, true) == request.Param("sign");
    request.verdict = ok ? "ok" : "bad sign";
    return ok;
}

CStandInResponse CAppAccountStandIn::OnConfig(CStandInRequest& request) {
    if (!CheckSign(request, m_key))
        return {200, "application/json", R"({"errno":"1003","msg":"sign error"})"};
    std::lock_guard lock(m_mutex);
    Json::Value reply;
    reply["errno"] = m_errno;
    // "res" is always an object, even an empty one when no configuration was set.
    reply["res"] = Json::Value(Json::objectValue);
    for (const auto& [name, value] : m_config)
        reply["res"][name] = value;
    return {200, "application/json", standin::JsonText(reply)};
}

CStandInResponse CAppAccountStandIn::OnNewUser(CStandInRequest& request) {
    if (!CheckSign(request, m_key))
        return {200, "application/json", R"({"errno":"1003","msg":"sign error"})"};
    std::lock_guard lock(m_mutex);
    std::string id;
    // Queued ids are used front first. Generated ids count everything issued, queued ones
    // included, so queuing {"x"} and asking twice gives "x" then "user-2".
    if (!m_nextIds.empty()) {
        id = m_nextIds.front();
        m_nextIds.erase(m_nextIds.begin());
    } else {
        id = "user-" + std::to_string(m_issued.size() + 1);
    }
    m_issued.push_back(id);
    Json::Value reply;
    reply["errno"] = m_errno;
    reply["res"]["u_id"] = id;
    return {200, "application/json", standin::JsonText(reply)};
}

CStandInResponse CAppAccountStandIn::OnPage(CStandInRequest& request, const std::string& key) {
    if (!CheckSign(request, key))
        return {403, "text/html; charset=utf-8", "<html><body>sign error</body></html>"};
    std::lock_guard lock(m_mutex);
    m_pageData.push_back(request.Param("data"));
    return {200, "text/html; charset=utf-8", "<html><body>stand-in page</body></html>"};
}
