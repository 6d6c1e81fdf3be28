/*
 * Wraps a mutex with an owner thread and a depth count; Unlock from any thread other than the
 * recorded owner returns without unlocking.
 */
#include "net/CCsLock.h"

void CCsLock::Lock() {
    m_mutex.lock();
    ++m_depth;
    m_owner = std::this_thread::get_id();
}

bool CCsLock::TryLock() {
    if (!m_mutex.try_lock())
        return false;
    ++m_depth;
    m_owner = std::this_thread::get_id();
    return true;
}

void CCsLock::Unlock() {
    if (m_owner.load() != std::this_thread::get_id())
        return;
    if (--m_depth == 0)
        m_owner = std::thread::id();
    m_mutex.unlock();
}
