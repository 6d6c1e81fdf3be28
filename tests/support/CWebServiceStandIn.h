#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CStandInServer.h"

// The maker's web service: the voice types and the voices of each type. It checks the MD5
// "sign" of both requests (a JSON text of the parameters followed by the shared key) like the
// real service and answers a bad one with code 403. Replies are {"code":200,"result":...}
// with the "result" text a test gives. Registers its routes on the server it is given, which
// must outlive it. Thread-safe.
class CWebServiceStandIn {
public:
    static constexpr const char* kTypesPath = "/Index/VoiceChange/getVoiceType";
    static constexpr const char* kVoicesPath = "/Index/VoiceChange/getVoiceData";
    static constexpr const char* kAnchorUsePath = "/Index/DoLoadInfo/SaveAnchorUse";

    // One anchor-use report as received: its query pairs in sent order and the verdict.
    struct AnchorUse {
        std::vector<std::pair<std::string, std::string>> query;
        std::string verdict;
    };

    CWebServiceStandIn(CStandInServer& server, std::string key);

    // The JSON text of the "result" array of the type request.
    void SetTypes(std::string resultJson);
    // The JSON text of the "result" array of the voice request for the type id.
    void SetVoices(int64_t typeId, std::string resultJson);
    // The anchor-use reports received, in arrival order.
    std::vector<AnchorUse> AnchorUses() const;

private:
    CStandInResponse OnTypes(CStandInRequest& request);
    CStandInResponse OnVoices(CStandInRequest& request);
    CStandInResponse OnAnchorUse(CStandInRequest& request);
    CStandInResponse Reply(bool signOk, const std::string& resultJson) const;

    const std::string m_key;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::string m_types = "[]";
    std::map<std::string, std::string> m_voices;  // vc_list text -> result JSON
    std::vector<AnchorUse> m_anchorUses;
};
