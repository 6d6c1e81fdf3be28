/*
 * Runs the usage-report queue. Start draws a session id and launches the worker, and Report
 * appends under m_mutex and wakes it. Run takes one report at a time, and Send signs and posts it
 * without holding the lock, so callers of Report never wait on the network. Stop hands the thread
 * out under the lock and joins it outside.
 */
#include "platform/account/CAccountReporter.h"

#include <pthread.h>

#include "platform/account/AccountSigning.h"
#include "platform/account/CAccountService.h"
#include "platform/account/IAccountTransport.h"
#include "platform/win/PercentEncode.h"
#include "platform/win/UnicodeCodec.h"

CAccountReporter::CAccountReporter(IAccountTransport* transport, CAccountService* service, std::string logServerUrl)
    : m_transport(transport),
      m_service(service),
      m_logServerUrl(std::move(logServerUrl)) {}

CAccountReporter::~CAccountReporter() { Stop(); }

void CAccountReporter::Start() {
    std::lock_guard lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    // Cleared before the thread starts, so a restart after Stop runs again. Each Start draws a new
    // session id.
    m_stop = false;
    m_sessionId = AccountNonce(32);
    m_thread = std::thread([this] {
        // The name has 14 characters, within the 15 that pthread_setname_np accepts on Linux.
        pthread_setname_np(pthread_self(), "account-report");
        Run();
    });
}

void CAccountReporter::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
        m_started = false;
        m_stop = true;
        m_queue.clear();
        m_sessionId.clear();
        // The thread is moved out and joined after unlocking: Run needs m_mutex to see m_stop, so
        // joining while holding the lock would never end.
        thread = std::move(m_thread);
    }
    m_wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void CAccountReporter::Report(const std::wstring& eventName, const std::wstring& jsonText) {
    std::lock_guard lock(m_mutex);
    if (!m_started || m_reportKey.empty() || m_logServerUrl.empty() || eventName.empty())
        return;
    if (m_queue.size() >= kMaxPending) {
        ++m_dropped;
        return;
    }
    m_queue.push_back({platform::WideToUtf8(eventName), platform::WideToUtf8(jsonText)});
    m_wake.notify_one();
}

std::wstring CAccountReporter::GetSessionId() {
    std::lock_guard lock(m_mutex);
    return platform::Utf8ToWide(m_sessionId);
}

void CAccountReporter::SetReportKey(const std::wstring& key) {
    std::lock_guard lock(m_mutex);
    m_reportKey = platform::WideToUtf8(key);
}

void CAccountReporter::SetReportName(const std::wstring& name) {
    std::lock_guard lock(m_mutex);
    m_reportName = platform::WideToUtf8(name);
}

void CAccountReporter::SetReportFlags(int) {}

void CAccountReporter::Run() {
    for (;;) {
        Pending report;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop.load() || !m_queue.empty(); });
            // Stop wins over waiting reports: anything left in the queue is never sent.
            if (m_stop)
                return;
            report = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Send(report);
    }
}

void CAccountReporter::Send(const Pending& report) {
    std::string key, name, session;
    {
        std::lock_guard lock(m_mutex);
        key = m_reportKey;
        name = m_reportName;
        session = m_sessionId;
    }
    // Read outside the lock because the service locks its own mutex.
    const std::string install = platform::WideToUtf8(m_service->GetInstallId());
    // Alphabetical order of the names, as the log server checks the signature.
    const std::pair<const char*, const std::string*> fields[] = {{"data", &report.jsonText},
                                                                 {"event", &report.eventName},
                                                                 {"install", &install},
                                                                 {"name", &name},
                                                                 {"session_id", &session}};
    std::string signing;
    std::string form;
    for (const auto& [field, value] : fields) {
        // Raw values are signed and encoded ones are sent. The signed text reads
        // "data=…&event=…&install=…&name=…&session_id=…&key=K", while the form ends with "sign="
        // and the 32 digits.
        signing += std::string(field) + "=" + *value + "&";
        form += std::string(field) + "=" + platform::PercentEncode(*value) + "&";
    }
    form += "sign=" + AccountMd5Upper(signing + "key=" + key);
    std::string reply;
    // The log server's answer and any failure are not the program's business: a lost report
    // is not retried.
    m_transport->PostForm(AccountJoinUrl(m_logServerUrl, kEventPath), form, &reply, &m_stop);
}
