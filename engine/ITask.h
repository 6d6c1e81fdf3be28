#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Base of every background task run by CTaskPool.
//
// The state is a set of bits (below), atomic so that HasAll may read it
// without the lock; every read-modify step that decides a transition runs
// under the task's state lock (Lock/Unlock), which is never held across Run.
//
// Run executes on a pool worker; Stop on the thread that asked for the stop,
// possibly while Run is still going, so a task shares its stop flag between
// threads. Stop may be called more than once for one task.
//
// Pausing is cooperative: a started task that is paused keeps its thread; the
// task notices the pause when its Run calls WaitWhilePaused at a safe point.
// Tasks are held by shared pointers: the pool's queue, the running worker and
// the creator each may hold one; the last to let go destroys the task.
class ITask {
public:
    enum StateBits : uint32_t {
        kWaiting = 1,
        kStarted = 2,  // stays set to the end
        kStopRequested = 4,
        kStopped = 8,
        kPauseRequested = 16,
        kPaused = 32,
        kResumeRequested = 64,
        kResumed = 128,
    };

    ITask() = default;
    ITask(const ITask&) = delete;
    ITask& operator=(const ITask&) = delete;
    virtual ~ITask() = default;

    // The task's work; on a pool worker thread.
    virtual bool Run() = 0;
    // Stop notice from the pool; must make Run end soon.
    virtual bool Stop() = 0;
    // Stop notice with a code; does nothing here.
    virtual bool StopWithCode(int code);

    void Lock();
    void Unlock();

    uint32_t GetState() const;
    void SetState(uint32_t value);
    void AddState(uint32_t bits);
    void RemoveState(uint32_t bits);
    // True when every given bit is set.
    bool HasAll(uint32_t bits) const;

    // Notes the calling thread as the task's thread and runs the task; then marks the run as
    // ended and wakes the thread that waits for that end, if any.
    bool RunOnCurrentThread();
    // True once a run has returned.
    bool HasRunEnded() const { return m_runEnded.load(); }
    // The thread (its queue id, GetQueueThreadId) that RunOnCurrentThread wakes when the run
    // ends; 0 for none.
    void SetRunEndWaiter(uint64_t queueThreadId) { m_runEndWaiter.store(queueThreadId); }
    // The thread that runs (or ran) the task; a default id before the run.
    std::thread::id GetRunThread();

    // The pause of a started task is a state change only: nothing is done to
    // the thread, which stops at its next WaitWhilePaused.
    void Suspend();
    // Wakes a Run that waits in WaitWhilePaused so that it tests the state
    // again. True.
    bool Resume();

    // For Run: blocks while the task is paused and not stopping. Returns at
    // once when it is not paused.
    void WaitWhilePaused();

    // True exactly once per task: whoever sends the task's final record
    // (a stop record or the run's result) claims it first, so the receiver
    // never gets two.
    bool ClaimFinalRecord();

private:
    std::mutex m_lock;
    std::condition_variable m_resumed;  // waits on m_lock
    std::atomic<uint32_t> m_state{kWaiting};
    std::thread::id m_runThread;  // guarded by m_lock
    std::atomic<bool> m_finalRecordClaimed{false};
    std::atomic<bool> m_runEnded{false};
    std::atomic<uint64_t> m_runEndWaiter{0};
};

// Holds a task's state lock for a scope.
class CTaskStateLock {
public:
    explicit CTaskStateLock(ITask& task) : m_task(task) { m_task.Lock(); }
    ~CTaskStateLock() { m_task.Unlock(); }
    CTaskStateLock(const CTaskStateLock&) = delete;
    CTaskStateLock& operator=(const CTaskStateLock&) = delete;

private:
    ITask& m_task;
};
