#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// A recursive lock like a critical section: the owning thread may lock it again, and Unlock
// from a thread that does not hold it does nothing (instead of undefined behaviour).
// Thread-safe.
class CCsLock {
public:
    void Init() {}
    void Delete() {}
    void Lock();
    void Unlock();
    bool TryLock();

private:
    std::recursive_mutex m_mutex;
    // The holder; read without the lock only to compare with the calling thread, which can be
    // equal only when the calling thread wrote it.
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // guarded by m_mutex
};
