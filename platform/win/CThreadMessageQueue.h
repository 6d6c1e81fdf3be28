#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/win/CMessagePayload.h"
#include "platform/win/UniqueFd.h"
#include "platform/win/WinTypes.h"

class CThreadMessageQueue;

// One cross-thread send in flight. The receiver fills delivered and result,
// then sets done (release), then wakes the sender's queue.
struct CSendRecord {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<CThreadMessageQueue> sender;
    bool delivered = false;
    LRESULT result = 0;
    std::atomic<bool> done{false};
};

// The message queue of one thread: incoming sends, posted messages (each with
// the payload it owns), the quit request and the thread's timers, plus one
// descriptor that is readable while any of them waits for the owner, or after
// a Wake the owner has not cleared yet. The descriptor is the thread's only
// wake-up: its loops wait on it through their pump.
//
// Producers on any thread push; only the owner thread takes, clears wake-ups
// and sets the filter. Every member is guarded by m_mutex; payloads are freed
// outside it. Closing answers every waiting send as undelivered, frees every
// waiting payload and refuses new messages.
class CThreadMessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Null, with the failed call in *error, when the descriptors cannot be made.
    static std::shared_ptr<CThreadMessageQueue> Create(std::string* error);
    ~CThreadMessageQueue();
    CThreadMessageQueue(const CThreadMessageQueue&) = delete;
    CThreadMessageQueue& operator=(const CThreadMessageQueue&) = delete;

    // What the owner handles next.
    struct Item {
        enum class Kind { None, Send, Post, Timer, Quit, Closed } kind = Kind::None;
        std::shared_ptr<CSendRecord> send;
        MSG msg;
        CMessagePayload payload;  // of a Post
        int exitCode = 0;
    };

    // What the owner takes now: everything, or incoming sends only (while it
    // waits for the reply to a send of its own). The descriptor follows it.
    enum class Filter { All, SendsOnly };
    Filter SetFilter(Filter filter);

    // Takes the next item without blocking: sends first, then posted messages,
    // then a quit request, then a due timer; Closed once the queue is closed;
    // None when nothing waits that the filter lets through.
    Item Take();

    // Both false once the queue is closed; a refused post frees its payload.
    bool PushSend(std::shared_ptr<CSendRecord> record);
    bool PushPost(const MSG& msg, CMessagePayload payload = {});

    void RequestQuit(int exitCode);
    // Answers a send that this thread took (or dropped) and wakes its sender.
    static void Reply(const std::shared_ptr<CSendRecord>& record, bool delivered, LRESULT result);

    // Any thread: makes the descriptor readable until the owner clears it.
    void Wake();
    // Owner: forgets a wake-up; a loop calls it before testing its condition.
    void ClearWake();

    void SetTimer(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval);
    bool KillTimer(HWND hwnd, UINT_PTR id);

    // Forgets everything about a window that is gone; its waiting sends are
    // answered undelivered and its posted payloads freed.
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
    struct Posted {
        MSG msg;
        CMessagePayload payload;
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
    std::deque<std::shared_ptr<CSendRecord>> m_sends;  // guarded by m_mutex
    std::deque<Posted> m_posts;                        // guarded by m_mutex
    std::map<TimerKey, Timer> m_timers;                // guarded by m_mutex
    Filter m_filter = Filter::All;                     // guarded by m_mutex
    bool m_quit = false;                               // guarded by m_mutex
    int m_quitCode = 0;                                // guarded by m_mutex
    bool m_closed = false;                             // guarded by m_mutex
    bool m_woken = false;                              // guarded by m_mutex
    bool m_signalled = false;                          // guarded by m_mutex: m_eventFd holds a count
};
