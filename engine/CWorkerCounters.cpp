/*
 * Keeps a pool's thread count and active-worker count under one mutex. Each counting operation
 * locks, shifts both counts through ChangeLocked and returns the flags seen after the change, so a
 * caller can react when the last worker goes idle or leaves.
 */
#include "engine/CWorkerCounters.h"

// Callers must already hold m_mutex. The flags come from the new values: with threads 1 and active
// 1, Leave leaves both at 0, so both kNoActive and kNoThreads are set.
CStateUtil CWorkerCounters::ChangeLocked(int threads, int active) {
    m_threads += threads;
    m_active += active;
    CStateUtil result;
    if (m_active <= 0)
        result.AddState(kNoActive);
    if (m_threads <= 0)
        result.AddState(kNoThreads);
    return result;
}

CStateUtil CWorkerCounters::Enter() {
    std::lock_guard lock(m_mutex);
    return ChangeLocked(+1, +1);
}

CStateUtil CWorkerCounters::Leave() {
    std::lock_guard lock(m_mutex);
    return ChangeLocked(-1, -1);
}

CStateUtil CWorkerCounters::PauseOne() {
    std::lock_guard lock(m_mutex);
    return ChangeLocked(0, -1);
}

CStateUtil CWorkerCounters::ResumeOne() {
    std::lock_guard lock(m_mutex);
    return ChangeLocked(0, +1);
}

CStateUtil CWorkerCounters::AddActive() { return ResumeOne(); }

CStateUtil CWorkerCounters::RemoveActive() { return PauseOne(); }

// The limit is compared with threads, not active workers. With max 2, one running and one paused
// worker (threads 2, active 1) still refuse a third.
bool CWorkerCounters::EnterIfSlotFree() {
    std::lock_guard lock(m_mutex);
    if (m_threads >= m_maxActive)
        return false;
    ChangeLocked(1, 1);
    return true;
}

bool CWorkerCounters::IsOverCapacity() const {
    std::lock_guard lock(m_mutex);
    return m_active > m_maxActive;
}

bool CWorkerCounters::IsFull() const {
    std::lock_guard lock(m_mutex);
    return m_active >= m_maxActive;
}

bool CWorkerCounters::HasActive() const {
    std::lock_guard lock(m_mutex);
    return m_active > 0;
}

int CWorkerCounters::PausedCount() const {
    std::lock_guard lock(m_mutex);
    return m_threads - m_active;
}

int CWorkerCounters::ThreadCount() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
}

int CWorkerCounters::ActiveCount() const {
    std::lock_guard lock(m_mutex);
    return m_active;
}

int CWorkerCounters::GetMaxActive() const {
    std::lock_guard lock(m_mutex);
    return m_maxActive;
}

void CWorkerCounters::SetMaxActive(int n) {
    std::lock_guard lock(m_mutex);
    m_maxActive = n;
}
