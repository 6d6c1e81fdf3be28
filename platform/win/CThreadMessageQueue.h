#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/win/UniqueFd.h"
#include "platform/win/WinTypes.h"

class CThreadMessageQueue;

// One cross-thread send in flight. The receiver fills the reply; `done`,
// `delivered` and `result` are guarded by the sender queue's mutex.
struct CSendRecord {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<CThreadMessageQueue> sender;
    bool done = false;
    bool delivered = false;
    LRESULT result = 0;
};

// The message queue of one thread: incoming sends, posted messages, the quit
// request and the thread's timers, plus a descriptor that is readable while
// any of them waits.
//
// Producers on any thread push; only the owner thread takes. Every member is
// guarded by m_mutex. Waiting happens on m_wake (owner thread only). Closing
// answers every waiting send as undelivered and refuses new ones.
class CThreadMessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Null, with the failed call in *error, when the descriptors cannot be made.
    static std::shared_ptr<CThreadMessageQueue> Create(std::string* error);
    CThreadMessageQueue(const CThreadMessageQueue&) = delete;
    CThreadMessageQueue& operator=(const CThreadMessageQueue&) = delete;

    // What the owner handles next.
    struct Item {
        enum class Kind { None, Send, Post, Timer, Quit, Closed } kind = Kind::None;
        std::shared_ptr<CSendRecord> send;
        MSG msg;
        int exitCode = 0;
    };

    enum class Wait { No, Yes };

    // Takes the next item: sends first, then posted messages, then a quit
    // request, then a due timer; Closed once the queue is closed. With
    // Wait::Yes blocks until there is one or until Wake is called.
    Item Take(Wait wait);

    // Waits for the reply to a send of this thread's, serving incoming sends;
    // `serve` handles each of them without the lock.
    template <typename Serve>
    void WaitForReply(const std::shared_ptr<CSendRecord>& record, Serve serve);

    // Waits until done() holds, serving incoming sends through `serve`.
    template <typename Done, typename Serve>
    void WaitServing(Done done, Serve serve);

    // Both false once the queue is closed.
    bool PushSend(std::shared_ptr<CSendRecord> record);
    bool PushPost(const MSG& msg);

    void RequestQuit(int exitCode);
    // Answers a send that this thread took (or dropped) and wakes its sender.
    static void Reply(const std::shared_ptr<CSendRecord>& record, bool delivered, LRESULT result);
    // Wakes the owner so that it tests its wait condition again.
    void Wake();

    void SetTimer(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval);
    bool KillTimer(HWND hwnd, UINT_PTR id);

    // Forgets everything about a window that is gone; its waiting sends are
    // answered undelivered.
    void DropWindow(HWND hwnd);

    void Close();

    int GetFd() const { return m_epollFd.Get(); }

private:
    CThreadMessageQueue() = default;

    using TimerKey = std::pair<HWND, UINT_PTR>;
    struct Timer {
        Clock::time_point due;
        std::chrono::milliseconds interval{0};
    };

    bool HasWorkLocked() const;
    // Keeps the descriptor readable exactly while something waits.
    void UpdateSignalLocked();
    void ArmTimerFdLocked();
    Clock::time_point NextDueLocked() const;

    CUniqueFd m_epollFd;
    CUniqueFd m_eventFd;
    CUniqueFd m_timerFd;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<CSendRecord>> m_sends;  // guarded by m_mutex
    std::deque<MSG> m_posts;                           // guarded by m_mutex
    std::map<TimerKey, Timer> m_timers;                // guarded by m_mutex
    bool m_quit = false;                               // guarded by m_mutex
    int m_quitCode = 0;                                // guarded by m_mutex
    bool m_closed = false;                             // guarded by m_mutex
    bool m_signalled = false;                          // guarded by m_mutex: m_eventFd holds a count
    uint64_t m_wakeCount = 0;                          // guarded by m_mutex
};

template <typename Serve>
void CThreadMessageQueue::WaitForReply(const std::shared_ptr<CSendRecord>& record, Serve serve) {
    WaitServing([&record] { return record->done; }, serve);
}

template <typename Done, typename Serve>
void CThreadMessageQueue::WaitServing(Done done, Serve serve) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (done()) return;
        if (!m_sends.empty()) {
            std::shared_ptr<CSendRecord> incoming = std::move(m_sends.front());
            m_sends.pop_front();
            UpdateSignalLocked();
            lock.unlock();
            serve(incoming);
            lock.lock();
            continue;
        }
        const uint64_t seen = m_wakeCount;
        m_wake.wait(lock, [&] { return done() || !m_sends.empty() || m_wakeCount != seen; });
    }
}
