#include "tests/support/BoundedLoop.h"

#include <poll.h>

#include "platform/win/WinMessages.h"

bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    bool expired = false;
    HWND guard = CreateMessageWindow([&expired](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            expired = true;
        return 0;
    });
    if (!guard)
        return done();
    SetTimer(guard, 1, static_cast<UINT>(limit.count()));
    RunModalLoop([&] { return expired || done(); });
    DestroyWindow(guard);
    return done();
}

bool WaitForPendingMessage(std::chrono::milliseconds limit) {
    pollfd waiting{GetMessageQueueFd(), POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(limit.count())) == 1;
}
