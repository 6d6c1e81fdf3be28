/*
 * Serves the three routes a CWebServiceStandIn registers. Each handler first recomputes the
 * request's sign with CheckSign, which also writes a verdict onto the request, and then takes the
 * mutex to read the test-set reply text or to append an anchor-use report. Reply wraps the result
 * in the service's envelope, so a bad sign still gets HTTP 200, with code 403 inside the body. The
 * route lambdas capture this.
 */
#include "tests/support/CWebServiceStandIn.h"

#include <initializer_list>

#include "tests/support/StandInCrypto.h"

namespace {

// Checks the "sign" of the request: the MD5 of a JSON text of the named parameters (in the
// order given, values inserted as received) followed by the key. Sets request.verdict.
bool CheckSign(CStandInRequest& request, std::initializer_list<const char*> signedNames, const std::string& key) {
    if (!request.HasParam("sign")) {
        request.verdict = "missing sign";
        return false;
    }
    std::string signingText;
    for (const char* name : signedNames)
        signingText += (signingText.empty() ? "{\"" : "\",\"") + std::string(name) + "\":\"" + request.Param(name);
    signingText += "\"}" + key;
    // The digest is upper-case hex and is compared exactly, so a client sending the same digest in
    // lower case is refused.
    bool ok = standin::Md5Hex(signingText, true) == request.Param("sign");
    request.verdict = ok ? "ok" : "bad sign";
    return ok;
}

}  // namespace

CWebServiceStandIn::CWebServiceStandIn(CStandInServer& server, std::string key) : m_key(std::move(key)) {
    server.Route(kTypesPath, [this](CStandInRequest& r) { return OnTypes(r); });
    server.Route(kVoicesPath, [this](CStandInRequest& r) { return OnVoices(r); });
    server.Route(kAnchorUsePath, [this](CStandInRequest& r) { return OnAnchorUse(r); });
}

void CWebServiceStandIn::SetTypes(std::string resultJson) {
    std::lock_guard lock(m_mutex);
    m_types = std::move(resultJson);
}

void CWebServiceStandIn::SetVoices(int64_t typeId, std::string resultJson) {
    std::lock_guard lock(m_mutex);
    m_voices[std::to_string(typeId)] = std::move(resultJson);
}

CStandInResponse CWebServiceStandIn::Reply(bool signOk, const std::string& resultJson) const {
    if (!signOk)
        return {200, "application/json", R"({"code":403,"msg":"sign error"})"};
    return {200, "application/json", R"({"code":200,"msg":"ok","result":)" + resultJson + "}"};
}

CStandInResponse CWebServiceStandIn::OnTypes(CStandInRequest& r) {
    // The parameter order here is part of the signed text and must match the client's order.
    bool ok = CheckSign(r, {"install", "m_id", "nonce_str", "version_information"}, m_key);
    std::lock_guard lock(m_mutex);
    return Reply(ok, m_types);
}

CStandInResponse CWebServiceStandIn::OnVoices(CStandInRequest& r) {
    bool ok = CheckSign(r, {"install", "m_id", "nonce_str", "vc_list", "version_information"}, m_key);
    std::lock_guard lock(m_mutex);
    // The lookup uses the vc_list text as received, against keys made by std::to_string in
    // SetVoices; type 7 is found by "7" but not by "07", and an unknown type answers an empty
    // array.
    auto it = m_voices.find(r.Param("vc_list"));
    return Reply(ok, it == m_voices.end() ? std::string("[]") : it->second);
}

std::vector<CWebServiceStandIn::AnchorUse> CWebServiceStandIn::AnchorUses() const {
    std::lock_guard lock(m_mutex);
    return m_anchorUses;
}

CStandInResponse CWebServiceStandIn::OnAnchorUse(CStandInRequest& r) {
    bool ok = CheckSign(r, {"ah_id", "install", "m_id", "nonce_str", "version_information"}, m_key);
    std::lock_guard lock(m_mutex);
    // A report is recorded even when the sign fails, with verdict "missing sign" or "bad sign", so
    // tests can see refused reports too.
    m_anchorUses.push_back({r.query, r.verdict});
    return Reply(ok, "[]");
}
