#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/account/IAccountReporter.h"

class CAccountService;
class IAccountTransport;

// The account library's usage-report channel. Reports are queued on the caller's thread and
// sent in order by the channel's own thread ("account-report") to the log server's event path,
// one signed HTML-form POST each (see kEventPath), within the transport's bounds. The queue is
// bounded: while kMaxPending reports wait, new ones are dropped, so a silent log server costs
// memory and time of its own thread only. Nothing is reported before Start, without a log
// server address or without a report key. Stop (and the destructor) drop what waits, end a
// request in flight and join the thread.
// Thread-safe. The transport and the service are borrowed and must outlive the channel.
class CAccountReporter final : public IAccountReporter {
public:
    static constexpr const char* kEventPath = "Index/Log/SaveEvent";
    static constexpr size_t kMaxPending = 256;

    CAccountReporter(IAccountTransport* transport, CAccountService* service, std::string logServerUrl);
    ~CAccountReporter() override;
    CAccountReporter(const CAccountReporter&) = delete;
    CAccountReporter& operator=(const CAccountReporter&) = delete;

    void Start() override;
    void Stop() override;
    void Report(const std::wstring& eventName, const std::wstring& jsonText) override;
    std::wstring GetSessionId() override;
    void SetReportKey(const std::wstring& key) override;
    void SetReportName(const std::wstring& name) override;
    void SetReportFlags(int flags) override;

    // Reports dropped because the queue was full.
    size_t DroppedCount() const { return m_dropped.load(); }

private:
    struct Pending {
        std::string eventName;
        std::string jsonText;
    };
    void Run();
    void Send(const Pending& report);

    IAccountTransport* const m_transport;
    CAccountService* const m_service;
    const std::string m_logServerUrl;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_dropped{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex:
    std::deque<Pending> m_queue;
    bool m_started = false;
    std::string m_sessionId;
    std::string m_reportKey;
    std::string m_reportName;
    std::thread m_thread;  // started and joined under the rules of Start and Stop
};
