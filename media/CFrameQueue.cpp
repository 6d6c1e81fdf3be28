/*
 * Implements the bounded frame queue with one mutex guarding the deque and both flags, and one
 * condition variable that is signalled on every change. Push waits for room or an abort, and Pop
 * waits for a frame, the finish or an abort.
 */
#include "media/CFrameQueue.h"

#include <utility>

bool CFrameQueue::Push(FfFramePtr frame) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_aborted || m_frames.size() < m_capacity; });
    // An abort wins even when room opened at the same time, so the frame is dropped.
    if (m_aborted)
        return false;
    m_frames.push_back(std::move(frame));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void CFrameQueue::Finish() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
    }
    m_changed.notify_all();
}

void CFrameQueue::Abort() {
    std::deque<FfFramePtr> dropped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_aborted = true;
        dropped.swap(m_frames);
    }
    m_changed.notify_all();
    // The frames are freed here, outside the lock.
}

FfFramePtr CFrameQueue::Pop() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_aborted || m_finished || !m_frames.empty(); });
    // After an abort, frames still queued are never handed out.
    if (m_aborted || m_frames.empty())
        return nullptr;
    FfFramePtr frame = std::move(m_frames.front());
    m_frames.pop_front();
    // The lock is released before notifying, so the woken thread finds the mutex free.
    lock.unlock();
    m_changed.notify_all();
    return frame;
}

bool CFrameQueue::IsAborted() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_aborted;
}
