/*
 * Queues downloads and runs each one on a thread of its own. Queue puts a job on the pending list
 * and wakes the scheduler. schedulerLoop drains that list, moves each job onto the active list and
 * starts a runJob task kept in m_tasks. runJob retries the job, takes it off the active list and
 * tells the listener. Each job's progress comes back through onProgress, because the manager is
 * every job's listener. stop must run before the lists are dropped: it ends the scheduler, aborts
 * and joins the job threads, then empties the lists.
 */
#include "net/CCurlHttpFileMgr.h"

#include <chrono>
#include <future>

#include "foundation/DebugOutput.h"
#include "net/CCsLockGuard.h"
#include "net/CCurlHttpFile.h"
#include "net/CCurlHttpFileMgrInterface.h"

namespace {

// How long the scheduler sleeps when nobody wakes it.
constexpr auto kPollInterval = std::chrono::milliseconds(200);

}  // namespace

// The locks are set up before any thread exists; the scheduler thread is only named here and
// starts in start().
CCurlHttpFileMgr::CCurlHttpFileMgr() {
    m_pendingLock.Init();
    m_activeLock.Init();
    m_tasksLock.Init();
    m_listenerLock.Init();
    m_scheduler.setName("tvc-dl-sched");
}

CCurlHttpFileMgr::~CCurlHttpFileMgr() {
    // stop() comes first, so no thread still uses a lock when it is deleted.
    stop();
    m_pendingLock.Delete();
    m_activeLock.Delete();
    m_tasksLock.Delete();
    m_listenerLock.Delete();
}

CCurlHttpFileMgr::Job CCurlHttpFileMgr::NewJob(const std::string& url) {
    // Never an object of an earlier download: a job that looks idle may still be between its
    // retries, and its local path belongs to the earlier download.
    Job job = std::make_shared<CCurlHttpFile>();
    job->setUrl(url);
    // The manager takes each job's progress and passes it to its own listener under
    // m_listenerLock.
    job->setListener(this);
    return job;
}

uintptr_t CCurlHttpFileMgr::Queue(const Job& job, int userValue) {
    // The user value is set before the job is pushed, so the scheduler never sees a job without
    // it.
    job->setUserValue(userValue);
    {
        CCsLockGuard guard(&m_pendingLock);
        m_pending.push_back(job);
    }
    {
        // m_wakeUp is set under m_wakeMutex, so a notify that comes before the scheduler waits is
        // not lost: the wait's predicate still sees the flag.
        std::lock_guard lock(m_wakeMutex);
        m_wakeUp = true;
    }
    m_wake.notify_one();
    // The id is the job object's address, which stays unique for as long as the job lives, that is
    // until its run ends.
    return reinterpret_cast<uintptr_t>(job.get());
}

uintptr_t CCurlHttpFileMgr::addDownload(const std::string& url, const std::wstring& folder, int userValue) {
    Job job = NewJob(url);
    // An empty folder skips the path and leaves the body in memory; a url that gives no local path
    // returns 0 and queues nothing.
    if (!folder.empty() && !job->setLocalPathFromUrl(url, folder))
        return 0;
    return Queue(job, userValue);
}

uintptr_t CCurlHttpFileMgr::addDownloadFile(const std::string& url, const std::wstring& localPath, int userValue) {
    Job job = NewJob(url);
    job->setLocalPath(localPath);
    return Queue(job, userValue);
}

bool CCurlHttpFileMgr::start() {
    // A second call keeps the scheduler that runs already; its task is set only when none runs.
    if (m_scheduler.isRunning())
        return true;
    m_scheduler.setTask(std::packaged_task<bool()>([this] { return schedulerLoop(); }));
    m_scheduler.setStopFlag(&m_stop);
    if (!m_scheduler.start())
        DebugLine(L"CCurlHttpFileMgr::start: no scheduler thread");
    return true;
}

void CCurlHttpFileMgr::stop() {
    // m_stop is set before the wake, so the scheduler's loops, runJob's retry loop and the
    // scheduler's stop flag all see it.
    m_stop = true;
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeUp = true;
    }
    m_wake.notify_all();
    m_scheduler.stop();
    // Aborts the jobs on the active list; each aborted run then fails and reports
    // onFinished(false).
    cancelAll();
    // The tasks are swapped out under the lock and joined outside it.
    std::list<std::unique_ptr<threadtask<bool>>> tasks;
    {
        CCsLockGuard guard(&m_tasksLock);
        tasks.swap(m_tasks);
    }
    // Joined without the lock: a job thread never takes it, but a listener might ask the counts.
    for (auto& task : tasks)
        task->join();
    tasks.clear();
    {
        CCsLockGuard guard(&m_activeLock);
        // Emptied only after every job thread has been joined.
        m_active.clear();
    }
    {
        CCsLockGuard guard(&m_pendingLock);
        m_pending.clear();
    }
}

void CCurlHttpFileMgr::cancelAll() {
    CCsLockGuard guard(&m_activeLock);
    for (const Job& job : m_active)
        job->setAbort(true);
}

size_t CCurlHttpFileMgr::pendingCount() {
    CCsLockGuard guard(&m_pendingLock);
    return m_pending.size();
}

size_t CCurlHttpFileMgr::activeCount() {
    CCsLockGuard guard(&m_activeLock);
    return m_active.size();
}

void CCurlHttpFileMgr::clearRequesting() {
    CCsLockGuard guard(&m_activeLock);
    for (const Job& job : m_active)
        job->setRequesting(false);
}

CCurlHttpFileMgr::Job CCurlHttpFileMgr::popPending() {
    CCsLockGuard guard(&m_pendingLock);
    if (m_pending.empty())
        return nullptr;
    Job job = m_pending.front();
    m_pending.pop_front();
    // The taken mark is set while the pending lock is still held, as the job leaves the queue.
    job->setRequesting(true);
    return job;
}

bool CCurlHttpFileMgr::schedulerLoop() {
    while (!m_stop) {
        // The inner loop starts every queued job before the scheduler sleeps; an empty queue or a
        // stop ends it.
        while (!m_stop) {
            Job job = popPending();
            if (!job)
                break;
            // The timeouts are read once per job, so a change applies to jobs started afterwards;
            // 0 keeps the job's own value.
            if (const int ms = m_connectTimeoutMs; ms != 0)
                job->setConnectTimeout(ms);
            if (const int ms = m_totalTimeoutMs; ms != 0)
                job->setTimeout(ms);
            auto task = std::make_unique<threadtask<bool>>();
            task->setName("tvc-dl-job");
            // The job moves into its run, so that nothing holds it once the run has ended.
            task->setTask(std::packaged_task<bool()>([this, job]() mutable { return runJob(std::move(job)); }));
            {
                // The job is on the active list before its thread starts, so cancelAll and
                // activeCount see it from its first moment.
                CCsLockGuard guard(&m_activeLock);
                m_active.push_back(job);
            }
            if (!task->start())
                job->setRequesting(false);
            CCsLockGuard guard(&m_tasksLock);
            // Tasks whose runs have ended are pruned here, so the list does not keep growing with
            // finished ones.
            m_tasks.remove_if([](const auto& t) { return !t->isRunning(); });
            m_tasks.push_back(std::move(task));
        }
        std::unique_lock lock(m_wakeMutex);
        // Sleeps up to 200 ms, or until Queue or stop sets m_wakeUp; the flag is reset so that the
        // next wait needs a new wake.
        m_wake.wait_for(lock, kPollInterval, [&] { return m_wakeUp; });
        m_wakeUp = false;
    }
    return true;
}

bool CCurlHttpFileMgr::runJob(Job job) {
    bool ok = job->request();
    // A listener that also implements the retry interface is found by a cross-cast; any other
    // listener gets retries without being asked.
    auto* retryListener = dynamic_cast<CCurlHttpFileMgrInterface2*>(m_listener);
    // With m_retries at 2, a failing job is requested up to 3 times: the first try, then retries 0
    // and 1. A stop, or onRetry returning true, ends the retries early.
    for (int attempt = 0; !ok && attempt < m_retries && !m_stop; ++attempt) {
        if (retryListener) {
            CCsLockGuard guard(&m_listenerLock);
            if (retryListener->onRetry(this, job.get(), attempt))
                break;
        }
        ok = job->request();
    }
    // Released when it ends: its handle and body go with this run, and the listener already
    // counts it as gone.
    {
        CCsLockGuard guard(&m_activeLock);
        // Removed before onFinished, so activeCount called inside the listener no longer counts
        // this job.
        m_active.remove(job);
    }
    if (m_listener) {
        CCsLockGuard guard(&m_listenerLock);
        m_listener->onFinished(this, job.get(), ok);
    }
    return ok;
}

int CCurlHttpFileMgr::onProgress(CCurlHttpFile* file, int64_t downloaded, int64_t total) {
    // Without a listener the transfer goes on (0).
    if (!m_listener)
        return 0;
    // onFinished takes the same lock, so two listener calls never overlap.
    CCsLockGuard guard(&m_listenerLock);
    return m_listener->onProgress(this, file, downloaded, total);
}
