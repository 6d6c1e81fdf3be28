/*
 * Implements one thread's message queue, whose readiness is a single epoll descriptor watching an
 * eventfd and a timerfd. Producers push sends and posts under m_mutex. After each change,
 * UpdateSignalLocked keeps the eventfd counter nonzero exactly while HasWorkLocked holds, and
 * ArmTimerFdLocked sets the timerfd to the earliest timer deadline. The owner calls Take until it
 * gets None, which also drains the eventfd once nothing waits. Sends and payloads removed by
 * DropWindow or Close are answered or freed only after the lock is released.
 */
#include "platform/win/CThreadMessageQueue.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

// Builds the three descriptors in order. On any failure the partly built queue is released when
// its shared_ptr goes out of scope, and error names the failing call with errno's text. The
// constructor is private, hence new rather than make_shared.
std::shared_ptr<CThreadMessageQueue> CThreadMessageQueue::Create(std::string* error) {
    std::shared_ptr<CThreadMessageQueue> queue(new CThreadMessageQueue());
    auto fail = [error](const char* call) {
        if (error)
            *error = std::string(call) + ": " + std::strerror(errno);
        return nullptr;
    };
    queue->m_eventFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!queue->m_eventFd.IsValid())
        return fail("eventfd");
    queue->m_timerFd.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!queue->m_timerFd.IsValid())
        return fail("timerfd_create");
    queue->m_epollFd.Reset(::epoll_create1(EPOLL_CLOEXEC));
    if (!queue->m_epollFd.IsValid())
        return fail("epoll_create1");
    // Both descriptors feed the epoll set, so GetFd turns readable for a pushed item and for a
    // fired timer alike.
    for (int fd : {queue->m_eventFd.Get(), queue->m_timerFd.Get()}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (::epoll_ctl(queue->m_epollFd.Get(), EPOLL_CTL_ADD, fd, &ev) != 0)
            return fail("epoll_ctl");
    }
    return queue;
}

// Nothing else holds the queue any more: no lock needed. The payloads of the
// posted messages still here go with m_posts.
CThreadMessageQueue::~CThreadMessageQueue() = default;

// Sends and wake-ups always count; posts and quit count only under Filter::All, matching what Take
// hands out. Due timers are left to the timerfd, which signals them itself.
bool CThreadMessageQueue::HasWorkLocked() const {
    if (m_woken || !m_sends.empty())
        return true;
    return m_filter == Filter::All && (!m_posts.empty() || m_quit);
}

// Writes 1 when work appears and reads the counter back to zero when it goes. m_signalled tracks
// this, so the counter never exceeds 1 and repeated calls do nothing.
void CThreadMessageQueue::UpdateSignalLocked() {
    const bool want = HasWorkLocked();
    if (want == m_signalled)
        return;
    if (want) {
        const uint64_t one = 1;
        // Cannot fail: the counter stays far below its limit.
        [[maybe_unused]] ssize_t n = ::write(m_eventFd.Get(), &one, sizeof one);
    } else {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(m_eventFd.Get(), &count, sizeof count);
    }
    m_signalled = want;
}

CThreadMessageQueue::Clock::time_point CThreadMessageQueue::NextDueLocked() const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [key, timer] : m_timers)
        next = std::min(next, timer.due);
    return next;
}

void CThreadMessageQueue::ArmTimerFdLocked() {
    // steady_clock is CLOCK_MONOTONIC, so its time points arm the timerfd
    // directly. Setting the timer also clears an expiry that was not read
    // (the kernel resets the expiry count). While only sends are taken the
    // timer stays disarmed, so a due timer cannot keep the descriptor readable.
    itimerspec when{};
    const Clock::time_point next = NextDueLocked();
    // A zero itimerspec disarms the timerfd, so having no timers or the SendsOnly filter leaves it
    // disarmed. A deadline exactly at the clock's epoch is moved to one nanosecond so that it
    // still arms.
    if (next != Clock::time_point::max() && m_filter == Filter::All) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
    }
    // No read afterwards: a deadline already past has fired by now, and reading
    // would swallow it.
    ::timerfd_settime(m_timerFd.Get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

// The timer and the signal are both recomputed because each depends on the filter; the previous
// filter is returned for the caller to restore.
CThreadMessageQueue::Filter CThreadMessageQueue::SetFilter(Filter filter) {
    std::lock_guard lock(m_mutex);
    const Filter previous = m_filter;
    if (filter != previous) {
        m_filter = filter;
        ArmTimerFdLocked();
        UpdateSignalLocked();
    }
    return previous;
}

CThreadMessageQueue::Item CThreadMessageQueue::Take() {
    Item item;
    std::lock_guard lock(m_mutex);
    if (m_closed) {
        item.kind = Item::Kind::Closed;
        return item;
    }
    // Priority is sends, then (under All) posts, then the quit request, then the first due timer
    // in key order, with one item per call.
    if (!m_sends.empty()) {
        item.kind = Item::Kind::Send;
        item.send = std::move(m_sends.front());
        m_sends.pop_front();
    } else if (m_filter == Filter::SendsOnly) {
        // Under SendsOnly, posts, quit and timers stay queued and None is returned, with the
        // signal rechecked skipped since nothing changed.
        return item;
    } else if (!m_posts.empty()) {
        item.kind = Item::Kind::Post;
        item.msg = m_posts.front().msg;
        item.payload = std::move(m_posts.front().payload);
        m_posts.pop_front();
    } else if (m_quit) {
        item.kind = Item::Kind::Quit;
        item.exitCode = m_quitCode;
        // The quit request is handed out once and then forgotten; a later RequestQuit sets it
        // again.
        m_quit = false;
    } else {
        const Clock::time_point now = Clock::now();
        for (auto& [key, timer] : m_timers) {
            if (timer.due > now)
                continue;
            item.kind = Item::Kind::Timer;
            item.msg = MSG{key.first, WM_TIMER, key.second, 0};
            // The next deadline counts from now rather than from the old one, so a late Take
            // shifts the timer instead of firing a burst. With a 100 ms interval due at 1000 and
            // taken at 1250, the next due time is 1350.
            timer.due = now + timer.interval;
            ArmTimerFdLocked();
            break;
        }
    }
    // When this was the last item, this reads the eventfd back to zero.
    UpdateSignalLocked();
    return item;
}

bool CThreadMessageQueue::PushSend(std::shared_ptr<CSendRecord> record) {
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    m_sends.push_back(std::move(record));
    UpdateSignalLocked();
    return true;
}

bool CThreadMessageQueue::PushPost(const MSG& msg, CMessagePayload payload) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            m_posts.push_back(Posted{msg, std::move(payload)});
            UpdateSignalLocked();
            return true;
        }
    }
    payload.Reset();  // outside the lock: a deleter may post again
    return false;
}

// After Close the flag still raises the signal under All, while Take keeps returning Closed.
void CThreadMessageQueue::RequestQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_quitCode = exitCode;
    UpdateSignalLocked();
}

// The record is filled before the release store of done, so a sender that sees done through an
// acquire load also sees delivered and result. The result is forced to 0 when undelivered, and the
// sender's queue is woken last.
void CThreadMessageQueue::Reply(const std::shared_ptr<CSendRecord>& record, bool delivered, LRESULT result) {
    record->delivered = delivered;
    record->result = delivered ? result : 0;
    record->done.store(true, std::memory_order_release);
    record->sender->Wake();
}

void CThreadMessageQueue::Wake() {
    std::lock_guard lock(m_mutex);
    m_woken = true;
    UpdateSignalLocked();
}

void CThreadMessageQueue::ClearWake() {
    std::lock_guard lock(m_mutex);
    if (!m_woken)
        return;
    m_woken = false;
    UpdateSignalLocked();
}

void CThreadMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    // Setting an existing (hwnd, id) replaces its interval and restarts it from now.
    m_timers[{hwnd, id}] = Timer{Clock::now() + interval, interval};
    ArmTimerFdLocked();
}

bool CThreadMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(m_mutex);
    const bool found = m_timers.erase({hwnd, id}) > 0;
    if (found)
        ArmTimerFdLocked();
    return found;
}

void CThreadMessageQueue::DropWindow(HWND hwnd) {
    // Matching timers, posts and sends are removed under the lock, but the payloads and records
    // are only moved out; answering and freeing happen after it.
    std::vector<std::shared_ptr<CSendRecord>> orphans;
    std::vector<CMessagePayload> dropped;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [hwnd](const auto& entry) { return entry.first.first == hwnd; });
        for (auto it = m_posts.begin(); it != m_posts.end();) {
            if (it->msg.hwnd == hwnd) {
                dropped.push_back(std::move(it->payload));
                it = m_posts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_sends.begin(); it != m_sends.end();) {
            if ((*it)->hwnd == hwnd) {
                orphans.push_back(std::move(*it));
                it = m_sends.erase(it);
            } else {
                ++it;
            }
        }
        ArmTimerFdLocked();
        UpdateSignalLocked();
    }
    for (const auto& record : orphans)
        Reply(record, false, 0);
    // `dropped` frees its payloads here, outside the lock.
}

void CThreadMessageQueue::Close() {
    // Swapping the queues out whole keeps the lock short; the orphans are answered as undelivered
    // once it is released.
    std::deque<std::shared_ptr<CSendRecord>> orphans;
    std::deque<Posted> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        orphans.swap(m_sends);
        dropped.swap(m_posts);
        m_timers.clear();
        // With timers, quit and both queues cleared, the two updates leave the timerfd disarmed
        // and the eventfd drained, unless a wake-up is still pending.
        m_quit = false;
        ArmTimerFdLocked();
        UpdateSignalLocked();
    }
    for (const auto& record : orphans)
        Reply(record, false, 0);
    // `dropped` frees its payloads here, outside the lock.
}
