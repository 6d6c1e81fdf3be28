#include "platform/win/CPollMessagePump.h"

#include <poll.h>

#include "platform/win/WinMessages.h"

namespace {

// poll(2) time-out in ms for a deadline, rounded up so the wait never ends
// before it; -1 for no deadline.
int TimeoutMs(IMessagePump::Clock::time_point deadline) {
    if (deadline == IMessagePump::Clock::time_point::max())
        return -1;
    const auto left = deadline - IMessagePump::Clock::now();
    if (left <= IMessagePump::Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

}  // namespace

CPollMessagePump::CPollMessagePump() : m_fd(GetMessageQueueFd()), m_queueThread(GetQueueThreadId()) {}

void CPollMessagePump::WaitForWork(Clock::time_point deadline) {
    if (m_fd < 0)
        return;
    pollfd p{m_fd, POLLIN, 0};
    // EINTR or a spurious return: the caller tests its condition again.
    ::poll(&p, 1, TimeoutMs(deadline));
}

void CPollMessagePump::Wake() { WakeThread(m_queueThread); }
