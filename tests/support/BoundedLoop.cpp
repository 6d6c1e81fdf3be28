#include "tests/support/BoundedLoop.h"

#include <poll.h>

#include "platform/win/WinMessages.h"

bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    constexpr UINT_PTR kLimitTimer = 1;
    // What a test waits for may change on another thread without a message to this one (a stand-in
    // server stalls, a worker sets a flag): the loop looks again at this interval.
    constexpr UINT_PTR kLookAgainTimer = 2;
    constexpr UINT kLookAgainMs = 10;
    bool expired = false;
    HWND guard = CreateMessageWindow([&expired](HWND, UINT message, WPARAM id, LPARAM) -> LRESULT {
        if (message == WM_TIMER && id == kLimitTimer)
            expired = true;
        return 0;
    });
    if (!guard)
        return done();
    SetTimer(guard, kLimitTimer, static_cast<UINT>(limit.count()));
    SetTimer(guard, kLookAgainTimer, kLookAgainMs);
    RunModalLoop([&] { return expired || done(); });
    DestroyWindow(guard);
    return done();
}

bool WaitForPendingMessage(std::chrono::milliseconds limit) {
    pollfd waiting{GetMessageQueueFd(), POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(limit.count())) == 1;
}
