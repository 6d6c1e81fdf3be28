#include "tests/support/CCrashLogStandIn.h"

#include "tests/support/CStandInServer.h"
#include "tests/support/StandInCrypto.h"

CCrashLogStandIn::CCrashLogStandIn(CStandInServer& server) : m_server(server) {
    m_server.Route(kPath, [this](CStandInRequest& request) {
        // A request that is not a POST is still answered; only its verdict marks it.
        request.verdict = request.method == "POST" ? "ok" : "not a POST";
        CStandInResponse response;
        response.contentType = "text/html; charset=utf-8";
        std::lock_guard<std::mutex> lock(m_mutex);
        response.body = m_answer;
        return response;
    });
}

void CCrashLogStandIn::SetAnswer(std::string answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = std::move(answer);
}

void CCrashLogStandIn::SetStalled(bool stalled) {
    // Turning the stall off clears every fault on the shared server, not only the faults for this
    // path.
    if (stalled)
        m_server.SetFault(kPath, StandInFault::Stall, -1);
    else
        m_server.ClearFaults();
}

std::vector<std::string> CCrashLogStandIn::Bodies() const {
    std::vector<std::string> bodies;
    for (const CStandInRequest& request : m_server.RequestsTo(kPath))
        bodies.push_back(request.body);
    return bodies;
}

std::vector<std::pair<std::string, std::string>> CCrashLogStandIn::Fields(const std::string& body) {
    return standin::DecodeQuery(body);
}
