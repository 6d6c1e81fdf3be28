/*
 * Stands in for the log server on two routes. OnCrash stores raw bodies and answers with
 * m_crashAnswer. OnEvent decodes a form, rebuilds the signed string and compares its MD5 with the
 * sign field. The records are guarded by m_mutex, and m_arrived wakes WaitForEvents after each
 * event is stored.
 */
#include "tests/support/CLogServerStandIn.h"

#include "tests/support/StandInCrypto.h"

CLogServerStandIn::CLogServerStandIn(CStandInServer& server, std::string reportKey) : m_key(std::move(reportKey)) {
    server.Route(kCrashPath, [this](CStandInRequest& r) { return OnCrash(r); });
    server.Route(kEventPath, [this](CStandInRequest& r) { return OnEvent(r); });
}

void CLogServerStandIn::SetCrashAnswer(std::string text) {
    std::lock_guard lock(m_mutex);
    m_crashAnswer = std::move(text);
}

std::vector<std::string> CLogServerStandIn::CrashBodies() const {
    std::lock_guard lock(m_mutex);
    return m_crashBodies;
}

std::vector<CStandInUsageEvent> CLogServerStandIn::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

bool CLogServerStandIn::WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
}

CStandInResponse CLogServerStandIn::OnCrash(CStandInRequest& request) {
    request.verdict = "ok";
    std::lock_guard lock(m_mutex);
    m_crashBodies.push_back(request.body);
    return {200, "text/plain; charset=utf-8", m_crashAnswer};
}

CStandInResponse CLogServerStandIn::OnEvent(CStandInRequest& request) {
    CStandInUsageEvent event;
    std::string sign;
    bool complete = true;
    std::string signing;
    auto fields = standin::DecodeQuery(request.body);
    // Takes the first field with that name. A missing field leaves out empty, clears complete and,
    // since only an empty verdict is overwritten, only the first missing name reaches the verdict.
    auto field = [&](const char* name, std::string* out) {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                *out = value;
                return;
            }
        }
        complete = false;
        if (request.verdict.empty())
            request.verdict = std::string("missing ") + name;
    };
    // Alphabetical order, as signed.
    const std::pair<const char*, std::string*> signedFields[] = {{"data", &event.data},
                                                                 {"event", &event.event},
                                                                 {"install", &event.install},
                                                                 {"name", &event.name},
                                                                 {"session_id", &event.sessionId}};
    // Builds, for example, "data=D&event=E&install=I&name=N&session_id=S&", and "key=" is appended
    // after it, so the key follows the last '&'.
    for (const auto& [name, out] : signedFields) {
        field(name, out);
        signing += std::string(name) + "=" + *out + "&";
    }
    field("sign", &sign);
    // Without every field the verdict stays "missing ..." and the sign is never compared.
    if (complete)
        request.verdict = standin::Md5Hex(signing + "key=" + m_key, true) == sign ? "ok" : "bad sign";
    event.verdict = request.verdict;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    // Notified after the lock is released; events with any verdict count toward WaitForEvents.
    m_arrived.notify_all();
    // A refused event still gets HTTP 200; only the code in the JSON tells it apart.
    return {200, "application/json", event.verdict == "ok" ? R"({"code":200})" : R"({"code":403})"};
}
