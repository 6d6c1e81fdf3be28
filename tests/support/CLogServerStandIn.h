#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/CStandInServer.h"

// One usage event as the log server received it (decoded form fields).
struct CStandInUsageEvent {
    std::string event;
    std::string name;
    std::string install;
    std::string sessionId;
    std::string data;     // the event's JSON text
    std::string verdict;  // "ok", "bad sign", "missing ..."
};

// The maker's log server: crash reports posted raw to "DoLoadLog.php" (bodies recorded as
// received, the answer settable) and usage events posted as signed forms to the event path
// (the MD5 "sign" of the fields in alphabetical order, "&key=" and the report key, checked).
// Stalls and drops come from the server core's faults. Registers its routes on the server it
// is given, which must outlive it. Thread-safe.
class CLogServerStandIn {
public:
    static constexpr const char* kCrashPath = "/DoLoadLog.php";
    static constexpr const char* kEventPath = "/Index/Log/SaveEvent";

    CLogServerStandIn(CStandInServer& server, std::string reportKey);

    // The text "DoLoadLog.php" answers ("ok" by default).
    void SetCrashAnswer(std::string text);
    std::vector<std::string> CrashBodies() const;
    std::vector<CStandInUsageEvent> Events() const;
    // Waits until count events arrived; false when timeout passed first.
    bool WaitForEvents(size_t count, std::chrono::milliseconds timeout) const;

private:
    CStandInResponse OnCrash(CStandInRequest& request);
    CStandInResponse OnEvent(CStandInRequest& request);

    const std::string m_key;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    // Guarded by m_mutex:
    std::string m_crashAnswer = "ok";
    std::vector<std::string> m_crashBodies;
    std::vector<CStandInUsageEvent> m_events;
};
