#pragma once

#include "net/CCsLock.h"

// Holds a CCsLock for a scope: locks in the constructor and unlocks in the destructor, only when
// it took the lock (a null lock is not taken).
class CCsLockGuard {
public:
    explicit CCsLockGuard(CCsLock* lock) : m_lock(lock) {
        if (m_lock) {
            m_lock->Lock();
            m_owned = true;
        }
    }
    ~CCsLockGuard() {
        if (m_owned)
            m_lock->Unlock();
    }
    CCsLockGuard(const CCsLockGuard&) = delete;
    CCsLockGuard& operator=(const CCsLockGuard&) = delete;

private:
    CCsLock* m_lock;
    bool m_owned = false;
};
