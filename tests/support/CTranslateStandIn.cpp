/*
 * Answers translation requests: OnRequest requires all six parameters, matches appid, compares
 * sign with the MD5 hex of appid, q, salt and key, then records q and returns one result per line
 * of q. Refusals still use status 200, with error_code and error_msg in the body.
 */
#include "tests/support/CTranslateStandIn.h"

#include <json/json.h>

#include <utility>

#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace {

CStandInResponse ErrorReply(const char* code, const char* message) {
    Json::Value body;
    body["error_code"] = code;
    body["error_msg"] = message;
    return {200, "application/json", standin::JsonText(body)};
}

}  // namespace

CTranslateStandIn::CTranslateStandIn(CStandInServer& server, std::string appId, std::string key)
    : m_appId(std::move(appId)),
      m_key(std::move(key)),
      m_translate([](const std::string& line) { return "[" + line + "]"; }) {
    server.Route(kPath, [this](CStandInRequest& request) { return OnRequest(request); });
}

void CTranslateStandIn::SetTranslator(std::function<std::string(const std::string&)> translate) {
    std::lock_guard lock(m_mutex);
    m_translate = std::move(translate);
}

std::vector<std::string> CTranslateStandIn::AcceptedPieces() const {
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

CStandInResponse CTranslateStandIn::OnRequest(CStandInRequest& request) {
    for (const char* name : {"q", "from", "to", "appid", "salt", "sign"}) {
        if (!request.HasParam(name)) {
            request.verdict = std::string("missing ") + name;
            return ErrorReply("54000", "PARAM_FROM_TO_OR_Q_EMPTY");
        }
    }
    const std::string q = request.Param("q");
    if (request.Param("appid") != m_appId) {
        request.verdict = "unknown appid";
        return ErrorReply("52003", "UNAUTHORIZED USER");
    }
    const std::string expected = standin::Md5Hex(m_appId + q + request.Param("salt") + m_key, false);
    if (request.Param("sign") != expected) {
        request.verdict = "bad sign";
        return ErrorReply("54001", "Invalid Sign");
    }
    request.verdict = "ok";

    // The lock covers both the record and the translator calls, so SetTranslator cannot swap the
    // function in the middle of a request.
    std::lock_guard lock(m_mutex);
    m_accepted.push_back(q);
    Json::Value body;
    body["from"] = "auto";
    body["to"] = request.Param("to");
    Json::Value& results = body["trans_result"] = Json::Value(Json::arrayValue);
    size_t start = 0;
    // Lines split on '\n' with <=, so the text after the last newline is always emitted: 'a\nb'
    // gives two items, 'a\n' gives 'a' and an empty one, and an empty q gives one empty item.
    while (start <= q.size()) {
        size_t end = q.find('\n', start);
        if (end == std::string::npos)
            end = q.size();
        Json::Value item;
        item["src"] = q.substr(start, end - start);
        item["dst"] = m_translate(q.substr(start, end - start));
        results.append(item);
        start = end + 1;
    }
    return {200, "application/json", standin::JsonText(body)};
}
