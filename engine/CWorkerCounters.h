#pragma once

#include <mutex>

#include "foundation/CStateUtil.h"

// The worker counters of a pool: live worker threads, active workers (threads
// minus paused ones) and the most workers that may be active at once.
// Thread-safe: every operation holds the counters' own mutex for its whole
// body and takes no other lock. The counting operations return, evaluated after
// the change, kNoActive when active <= 0 and kNoThreads when threads <= 0.
class CWorkerCounters {
public:
    static constexpr uint32_t kNoActive = 1;
    static constexpr uint32_t kNoThreads = 2;

    CStateUtil Enter();  // threads +1, active +1
    // Enter, when a slot is free: a paused worker keeps its slot (its task is
    // only asked to wait and may still be running), so slots are counted by
    // threads, not by active workers. False, nothing counted, when none is free.
    bool EnterIfSlotFree();
    CStateUtil Leave();         // active -1, threads -1
    CStateUtil PauseOne();      // active -1
    CStateUtil ResumeOne();     // active +1
    CStateUtil AddActive();     // active +1
    CStateUtil RemoveActive();  // active -1

    bool IsOverCapacity() const;  // active > maxActive
    bool IsFull() const;          // active >= maxActive
    bool HasActive() const;       // active > 0
    int PausedCount() const;      // threads - active
    int ThreadCount() const;
    int ActiveCount() const;
    int GetMaxActive() const;
    void SetMaxActive(int n);

private:
    CStateUtil ChangeLocked(int threads, int active);

    mutable std::mutex m_mutex;
    int m_threads = 0;    // guarded by m_mutex
    int m_active = 0;     // guarded by m_mutex
    int m_maxActive = 1;  // guarded by m_mutex
};
