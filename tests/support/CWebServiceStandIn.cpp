#include "tests/support/CWebServiceStandIn.h"

#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace {

// Checks the parameters the signature covers and the "sign"; sets request.verdict.
bool CheckSign(CStandInRequest& request, const std::string& signingText)
{
    if (!request.HasParam("sign")) {
        request.verdict = "missing sign";
        return false;
    }
    bool ok = standin::Md5Hex(signingText, true) == request.Param("sign");
    request.verdict = ok ? "ok" : "bad sign";
    return ok;
}

} // namespace

CWebServiceStandIn::CWebServiceStandIn(CStandInServer& server, std::string key) : m_key(std::move(key))
{
    server.Route(kTypesPath, [this](CStandInRequest& r) { return OnTypes(r); });
    server.Route(kVoicesPath, [this](CStandInRequest& r) { return OnVoices(r); });
}

void CWebServiceStandIn::SetTypes(std::string resultJson)
{
    std::lock_guard lock(m_mutex);
    m_types = std::move(resultJson);
}

void CWebServiceStandIn::SetVoices(int64_t typeId, std::string resultJson)
{
    std::lock_guard lock(m_mutex);
    m_voices[std::to_string(typeId)] = std::move(resultJson);
}

CStandInResponse CWebServiceStandIn::Reply(bool signOk, const std::string& resultJson) const
{
    if (!signOk)
        return {200, "application/json", R"({"code":403,"msg":"sign error"})"};
    return {200, "application/json", R"({"code":200,"msg":"ok","result":)" + resultJson + "}"};
}

CStandInResponse CWebServiceStandIn::OnTypes(CStandInRequest& r)
{
    std::string text = "{\"install\":\"" + r.Param("install") + "\",\"m_id\":\"" + r.Param("m_id") +
                       "\",\"nonce_str\":\"" + r.Param("nonce_str") + "\",\"version_information\":\"" +
                       r.Param("version_information") + "\"}" + m_key;
    bool ok = CheckSign(r, text);
    std::lock_guard lock(m_mutex);
    return Reply(ok, m_types);
}

CStandInResponse CWebServiceStandIn::OnVoices(CStandInRequest& r)
{
    std::string text = "{\"install\":\"" + r.Param("install") + "\",\"m_id\":\"" + r.Param("m_id") +
                       "\",\"nonce_str\":\"" + r.Param("nonce_str") + "\",\"vc_list\":\"" + r.Param("vc_list") +
                       "\",\"version_information\":\"" + r.Param("version_information") + "\"}" + m_key;
    bool ok = CheckSign(r, text);
    std::lock_guard lock(m_mutex);
    auto it = m_voices.find(r.Param("vc_list"));
    return Reply(ok, it == m_voices.end() ? std::string("[]") : it->second);
}
