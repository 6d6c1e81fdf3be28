#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "media/FfOwners.h"

// A bounded queue of decoded frames from one producing thread to one consuming thread, so that a
// producer running ahead waits instead of filling memory.
//
// Threads: Push and Finish belong to the producer, Pop to the consumer; Abort may come from
// either. Push blocks while the queue is full, Pop while it is empty and not finished; Abort
// wakes both. Ownership: a pushed frame is the queue's until popped; frames left at Abort are freed.
class CFrameQueue {
public:
    explicit CFrameQueue(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}
    CFrameQueue(const CFrameQueue&) = delete;
    CFrameQueue& operator=(const CFrameQueue&) = delete;

    // False when the queue was aborted (the frame is dropped).
    bool Push(FfFramePtr frame);
    // No more frames: the consumer drains what is queued, then Pop answers null.
    void Finish();
    // Either side gave up: queued frames go, Push answers false and Pop null from now on.
    void Abort();
    // The next frame; null once the queue is finished and drained, or aborted.
    FfFramePtr Pop();
    bool IsAborted() const;

private:
    const size_t m_capacity;            // frames
    mutable std::mutex m_lock;          // guards everything below
    std::condition_variable m_changed;  // a frame came or went, or the queue was finished or aborted
    std::deque<FfFramePtr> m_frames;
    bool m_finished = false;
    bool m_aborted = false;
};
