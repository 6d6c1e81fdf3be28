#include "foundation/WindowActivation.h"

#include <mutex>

#include "platform/win/WinMessages.h"

namespace {

std::mutex s_mutex;
std::function<void(HWND)> s_bringToFront;  // guarded by s_mutex

}  // namespace

void SetBringToFrontFunction(std::function<void(HWND)> function) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_bringToFront = std::move(function);
}

int BringToFrontIfWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return 1;
    std::function<void(HWND)> bring;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        bring = s_bringToFront;
    }
    // Called outside the lock: the function talks to windows.
    if (bring)
        bring(hwnd);
    return 1;
}
