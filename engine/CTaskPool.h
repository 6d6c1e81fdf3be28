#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/CWorkerCounters.h"
#include "engine/ITask.h"
#include "engine/QxVector.h"
#include "platform/win/WinTypes.h"

// Runs ITask objects on short-lived worker threads, keyed by a text id, with at
// most GetMaxActive workers active at once (one in the engine).
//
// Threads: the owner (the UI thread) adds, stops, pauses and resumes; each
// worker runs WorkerMain. When the last active worker leaves, the pool posts
// WM_POOL_IDLE to the notify window, and WM_POOL_EMPTY when no worker thread is
// left (wParam the notifier's address, lParam the pool's). A destroyed notify
// window drops the notices.
//
// Scheduling: a worker's decision to leave and the decision of Add (and every
// other spawning operation) to start a worker are both taken under the queue
// lock, and a worker is counted when it is spawned, not when its thread gets
// going: so a waiting task always has a worker, and two new workers cannot both
// find the pool over capacity.
//
// Locks: the queue lock, the thread-list lock, the notify lock, the counters'
// mutex and each task's state lock. A task's lock may be held while the queue
// lock is taken, never the other way round; the counters' mutex is taken last.
// No lock is held across ITask::Run, ITask::Stop or a message post.
//
// The destructor stops every task and joins every worker. A derived class whose
// tasks use its members calls StopAll(true) in its own destructor.
class CTaskPool {
public:
    CTaskPool();
    explicit CTaskPool(int maxActive);
    virtual ~CTaskPool();
    CTaskPool(const CTaskPool&) = delete;
    CTaskPool& operator=(const CTaskPool&) = delete;

    void SetNotifyWindow(HWND hwnd);
    // The object whose address is posted as wParam of the notices; shared with the owner.
    void SetNotifier(std::shared_ptr<void> notifier);
    // At least 1.
    void SetMaxWorkers(int n);

    // Queues the task under id and, unless noStart or the pool is full, starts
    // a worker. A known id (or a null task) changes nothing.
    void Add(const std::wstring& id, std::shared_ptr<ITask> task, bool noStart = false);

    bool Contains(const std::wstring& id) const;
    // The task's state bits, -1 for an id that is not queued.
    int GetTaskState(const std::wstring& id) const;
    // Queued ids in ascending order of the ids.
    std::vector<std::wstring> GetTaskIds() const;
    int QueueSize() const;
    bool IsBusy(bool includePaused) const;

    // False for an id that is not queued. A waiting task leaves the queue at
    // once; a started one is asked to end. ITask::Stop is called either way.
    bool Stop(const std::wstring& id);
    bool StopWithCode(const std::wstring& id, int code);
    // A task that has not started is held (no worker starts it); a started
    // one is paused (see ITask) and keeps its worker slot until it resumes or
    // stops, so no other task runs in its place. False for an id that is not
    // queued.
    bool Pause(const std::wstring& id);
    // Undoes Pause. False for an id that is not queued.
    bool Resume(const std::wstring& id);
    // Stops every queued task; with wait also joins every worker (serving
    // incoming sends of the calling thread meanwhile) and empties the queue. True.
    bool StopAll(bool wait);
    bool StopAllWithCode(bool wait, int code);
    void PauseAll();
    void ResumeAll();
    // Start workers while the pool is not full (and, for the first, while a
    // waiting task exists).
    void SpawnWhileWaiting();
    void SpawnUntilFull();
    void RemoveById(const std::wstring& id);

    // Queue access, each under the queue lock.
    std::shared_ptr<ITask> GetAt(int index) const;
    std::shared_ptr<ITask> GetById(const std::wstring& id) const;
    // The first task in queue order whose state has all the bits.
    std::shared_ptr<ITask> FindFirstWithState(uint32_t bits) const;
    // Removes the entry that holds this very task.
    void RemoveTask(const std::shared_ptr<ITask>& task);

    const CWorkerCounters& GetCounters() const { return m_counters; }

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished{false};  // set under m_threadLock, read without it
    };

    // Counts a new worker when the pool is not full; the caller then starts it.
    bool ReserveWorkerLocked();
    // True when a worker was counted and its thread started.
    bool SpawnIfNotFull();
    bool StartWorker();
    void WorkerMain(Worker* self);
    void StartTask(const std::shared_ptr<ITask>& task);
    void LeaveAndNotify(CStateUtil left);
    void Notify(UINT message);
    void ReapFinishedThreads();
    void JoinAll();

    std::shared_ptr<ITask> FindFirstWithStateLocked(uint32_t bits) const;
    // The queued tasks in queue order, taken under the queue lock.
    std::vector<std::shared_ptr<ITask>> SnapshotQueue() const;
    void RemoveTaskLocked(const std::shared_ptr<ITask>& task);

    // First step of a stop; true when the task left the queue.
    bool RequestStop(const std::shared_ptr<ITask>& task);
    void FinishStop(const std::shared_ptr<ITask>& task, bool withCode, int code);
    bool StopOne(const std::wstring& id, bool withCode, int code);
    bool StopEvery(bool wait, bool withCode, int code);
    // First step of a pause; true when the task is to be paused.
    bool RequestPause(const std::shared_ptr<ITask>& task);
    void DoPause(const std::shared_ptr<ITask>& task);
    // First step of a resume; true when the pool is not full.
    bool RequestResume(const std::shared_ptr<ITask>& task);
    void DoResume(const std::shared_ptr<ITask>& task);

    std::mutex m_threadLock;
    std::vector<std::unique_ptr<Worker>> m_threads;  // guarded by m_threadLock
    uint64_t m_joiner = 0;                           // guarded by m_threadLock: queue id of a thread in JoinAll

    CWorkerCounters m_counters;

    mutable std::mutex m_queueLock;
    QxVector<std::wstring, std::shared_ptr<ITask>> m_queue;  // guarded by m_queueLock

    std::mutex m_notifyLock;
    HWND m_notifyWindow = nullptr;     // guarded by m_notifyLock
    std::shared_ptr<void> m_notifier;  // guarded by m_notifyLock
};
