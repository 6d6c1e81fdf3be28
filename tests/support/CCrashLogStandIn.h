#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CStandInServer;

// The log server's crash-report upload ("DoLoadLog.php"): records every body as it came,
// answers a settable text (default "ok") and can stall (read the report and never answer).
// Thread-safe; the server must outlive it.
class CCrashLogStandIn {
public:
    static constexpr char kPath[] = "/DoLoadLog.php";

    explicit CCrashLogStandIn(CStandInServer& server);

    void SetAnswer(std::string answer);
    // Every later report meets a server that never answers (until SetStalled(false)).
    void SetStalled(bool stalled);

    // The raw bodies, in arrival order (stalled reports included).
    std::vector<std::string> Bodies() const;
    // A form body's pairs, decoded, in sent order.
    static std::vector<std::pair<std::string, std::string>> Fields(const std::string& body);

private:
    CStandInServer& m_server;
    mutable std::mutex m_mutex;
    std::string m_answer = "ok";  // guarded by m_mutex
};
