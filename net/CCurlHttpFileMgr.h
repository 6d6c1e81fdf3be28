#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "net/CCsLock.h"
#include "net/CCurlHttpFileInterface.h"
#include "net/threadtask.h"

class CCurlHttpFile;
class CCurlHttpFileMgrInterface;

// Runs many downloads at once: callers queue URLs, a scheduler thread starts each queued job on
// a thread of its own, a failed job is retried `retries` times, and progress and completion go
// to one listener (never two listener calls at once). Every queued download gets a job object
// of its own, which stays in the active list while it runs and is released when it ends (before
// the listener hears of its end), so a job id (the object's address) names one download from
// its queueing to its onFinished.
//
// Threads: the caller's thread adds, starts, stops and counts; one scheduler thread; one thread
// per started job, on which the listener is called. The pending, active and tasks lists each
// have their own lock, never held together. Ownership: jobs are shared between the lists and
// their job threads; the listener is borrowed and must outlive the manager's threads.
// Failures reach the listener as onFinished(false); the job's error text says why.
class CCurlHttpFileMgr : public CCurlHttpFileInterface {
public:
    CCurlHttpFileMgr();
    // Stops everything and joins every thread.
    ~CCurlHttpFileMgr() override;
    CCurlHttpFileMgr(const CCurlHttpFileMgr&) = delete;
    CCurlHttpFileMgr& operator=(const CCurlHttpFileMgr&) = delete;

    void setListener(CCurlHttpFileMgrInterface* listener) { m_listener = listener; }
    void setRetries(int retries) { m_retries = retries; }
    int getRetries() const { return m_retries; }
    // Applied to each job when not 0 (milliseconds).
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int getConnectTimeout() const { return m_connectTimeoutMs; }
    void setTotalTimeout(int ms) { m_totalTimeoutMs = ms; }
    int getTotalTimeout() const { return m_totalTimeoutMs; }

    // Queues url for download into folder (named as the server names the file); with an empty
    // folder the job keeps its body in memory. The job id, or 0 when no local path can be made.
    uintptr_t addDownload(const std::string& url, const std::wstring& folder, int userValue);
    // Queues url for download into localPath as given.
    uintptr_t addDownloadFile(const std::string& url, const std::wstring& localPath, int userValue);

    // Starts the scheduler unless it runs already; true.
    bool start();
    // Stops the scheduler, aborts the running jobs and waits for them (each reports
    // onFinished(false)), and drops every job; queued jobs vanish without a report.
    void stop();
    // Aborts every started job.
    void cancelAll();
    size_t pendingCount();
    // Jobs started and not yet ended.
    size_t activeCount();
    // Clears the taken mark of every started job.
    void clearRequesting();

    int onProgress(CCurlHttpFile* file, int64_t downloaded, int64_t total) override;

private:
    using Job = std::shared_ptr<CCurlHttpFile>;

    Job NewJob(const std::string& url);
    uintptr_t Queue(const Job& job, int userValue);
    Job popPending();
    bool schedulerLoop();
    // Runs the job to its end and releases it.
    bool runJob(Job job);

    std::list<Job> m_pending;  // guarded by m_pendingLock
    CCsLock m_pendingLock;
    std::list<Job> m_active;  // guarded by m_activeLock
    CCsLock m_activeLock;
    CCurlHttpFileMgrInterface* m_listener = nullptr;
    threadtask<bool> m_scheduler;
    std::atomic<bool> m_stop{false};
    std::list<std::unique_ptr<threadtask<bool>>> m_tasks;  // guarded by m_tasksLock
    CCsLock m_tasksLock;
    CCsLock m_listenerLock;  // held around every listener call
    std::atomic<int> m_retries{0};
    std::atomic<int> m_connectTimeoutMs{0};
    std::atomic<int> m_totalTimeoutMs{0};

    // Wakes the scheduler when a job is queued or a stop comes, instead of its next poll.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_wakeUp = false;  // guarded by m_wakeMutex
};
