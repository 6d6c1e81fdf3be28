#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/CStandInServer.h"

// The translation service ("/api/trans/vip/translate"). Like the real service it recomputes
// the lower-case MD5 `sign` of appid + q + salt + key from the received (decoded) values and
// refuses a mismatch with "error_code" "54001"; an unknown appid gets "52003", a missing
// parameter "54000". An accepted request gets one "trans_result" element per line of q, each
// {"src": line, "dst": Translate(line)}. Registers its path on the server it is given, which
// must outlive it. Thread-safe.
class CTranslateStandIn {
public:
    static constexpr const char* kPath = "/api/trans/vip/translate";

    CTranslateStandIn(CStandInServer& server, std::string appId, std::string key);

    // What an accepted line turns into; by default "[" + line + "]".
    void SetTranslator(std::function<std::string(const std::string&)> translate);
    // The q of every accepted request, in arrival order.
    std::vector<std::string> AcceptedPieces() const;

private:
    CStandInResponse OnRequest(CStandInRequest& request);

    const std::string m_appId;
    const std::string m_key;
    mutable std::mutex m_mutex;
    // Guarded by m_mutex:
    std::function<std::string(const std::string&)> m_translate;
    std::vector<std::string> m_accepted;
};
