#include "platform/win/CThreadMessageQueue.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

std::shared_ptr<CThreadMessageQueue> CThreadMessageQueue::Create(std::string* error) {
    std::shared_ptr<CThreadMessageQueue> queue(new CThreadMessageQueue());
    auto fail = [error](const char* call) {
        if (error) *error = std::string(call) + ": " + std::strerror(errno);
        return nullptr;
    };
    queue->m_eventFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!queue->m_eventFd.IsValid()) return fail("eventfd");
    queue->m_timerFd.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!queue->m_timerFd.IsValid()) return fail("timerfd_create");
    queue->m_epollFd.Reset(::epoll_create1(EPOLL_CLOEXEC));
    if (!queue->m_epollFd.IsValid()) return fail("epoll_create1");
    for (int fd : {queue->m_eventFd.Get(), queue->m_timerFd.Get()}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (::epoll_ctl(queue->m_epollFd.Get(), EPOLL_CTL_ADD, fd, &ev) != 0) return fail("epoll_ctl");
    }
    return queue;
}

bool CThreadMessageQueue::HasWorkLocked() const { return !m_sends.empty() || !m_posts.empty() || m_quit; }

void CThreadMessageQueue::UpdateSignalLocked() {
    const bool want = HasWorkLocked();
    if (want == m_signalled) return;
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
    for (const auto& [key, timer] : m_timers) next = std::min(next, timer.due);
    return next;
}

void CThreadMessageQueue::ArmTimerFdLocked() {
    // steady_clock is CLOCK_MONOTONIC, so its time points arm the timerfd
    // directly. Setting the timer also clears an expiry that was not read
    // (the kernel resets the expiry count).
    itimerspec when{};
    const Clock::time_point next = NextDueLocked();
    if (next != Clock::time_point::max()) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    }
    // No read afterwards: a deadline already past has fired by now, and reading
    // would swallow it.
    ::timerfd_settime(m_timerFd.Get(), TFD_TIMER_ABSTIME, &when, nullptr);
}

CThreadMessageQueue::Item CThreadMessageQueue::Take(Wait wait) {
    std::unique_lock lock(m_mutex);
    const uint64_t seen = m_wakeCount;
    for (;;) {
        Item item;
        if (m_closed) {
            item.kind = Item::Kind::Closed;
            return item;
        }
        if (!m_sends.empty()) {
            item.kind = Item::Kind::Send;
            item.send = std::move(m_sends.front());
            m_sends.pop_front();
        } else if (!m_posts.empty()) {
            item.kind = Item::Kind::Post;
            item.msg = m_posts.front();
            m_posts.pop_front();
        } else if (m_quit) {
            item.kind = Item::Kind::Quit;
            item.exitCode = m_quitCode;
            m_quit = false;
        } else {
            const Clock::time_point now = Clock::now();
            for (auto& [key, timer] : m_timers) {
                if (timer.due > now) continue;
                item.kind = Item::Kind::Timer;
                item.msg = MSG{key.first, WM_TIMER, key.second, 0};
                timer.due = now + timer.interval;
                ArmTimerFdLocked();
                break;
            }
        }
        if (item.kind != Item::Kind::None) {
            UpdateSignalLocked();
            return item;
        }
        if (wait == Wait::No || m_wakeCount != seen) return item;
        const Clock::time_point due = NextDueLocked();
        auto ready = [&] { return HasWorkLocked() || m_wakeCount != seen || m_closed; };
        if (due == Clock::time_point::max()) {
            m_wake.wait(lock, ready);
        } else {
            m_wake.wait_until(lock, due, ready);
        }
    }
}

bool CThreadMessageQueue::PushSend(std::shared_ptr<CSendRecord> record) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return false;
    m_sends.push_back(std::move(record));
    UpdateSignalLocked();
    m_wake.notify_all();
    return true;
}

bool CThreadMessageQueue::PushPost(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return false;
    m_posts.push_back(msg);
    UpdateSignalLocked();
    m_wake.notify_all();
    return true;
}

void CThreadMessageQueue::RequestQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_quitCode = exitCode;
    UpdateSignalLocked();
    m_wake.notify_all();
}

void CThreadMessageQueue::Reply(const std::shared_ptr<CSendRecord>& record, bool delivered, LRESULT result) {
    CThreadMessageQueue& sender = *record->sender;
    std::lock_guard lock(sender.m_mutex);
    record->delivered = delivered;
    record->result = delivered ? result : 0;
    record->done = true;
    sender.m_wake.notify_all();
}

void CThreadMessageQueue::Wake() {
    std::lock_guard lock(m_mutex);
    ++m_wakeCount;
    m_wake.notify_all();
}

void CThreadMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    m_timers[{hwnd, id}] = Timer{Clock::now() + interval, interval};
    ArmTimerFdLocked();
}

bool CThreadMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(m_mutex);
    const bool found = m_timers.erase({hwnd, id}) > 0;
    if (found) ArmTimerFdLocked();
    return found;
}

void CThreadMessageQueue::DropWindow(HWND hwnd) {
    std::vector<std::shared_ptr<CSendRecord>> orphans;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [hwnd](const auto& entry) { return entry.first.first == hwnd; });
        std::erase_if(m_posts, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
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
    for (const auto& record : orphans) Reply(record, false, 0);
}

void CThreadMessageQueue::Close() {
    std::deque<std::shared_ptr<CSendRecord>> orphans;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        orphans.swap(m_sends);
        m_posts.clear();
        m_timers.clear();
        m_quit = false;
        ArmTimerFdLocked();
        UpdateSignalLocked();
        m_wake.notify_all();
    }
    for (const auto& record : orphans) Reply(record, false, 0);
}
