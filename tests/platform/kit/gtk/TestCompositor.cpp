#include "tests/platform/kit/gtk/TestCompositor.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/kit/gtk/TestWindowManager.h"

extern char** environ;

namespace {

constexpr const char* kCompositor = "/usr/bin/xcompmgr";

// Whether a compositing manager owns screen 0 of the display (the EWMH _NET_WM_CM_S0 selection).
bool ScreenIsComposited(const char* display) { return XSelectionIsOwned(display, "_NET_WM_CM_S0"); }

}  // namespace

CTestCompositor::~CTestCompositor() { Stop(); }

bool CTestCompositor::Start(std::string* error, int timeoutMs) {
    auto fail = [&](const std::string& why) {
        Stop();
        return StartFailed(error, why);
    };
    const char* display = DisplayForHelper(kCompositor, "compositing manager", ScreenIsComposited, error);
    if (!display)
        return false;
    std::string program = kCompositor;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&m_pid, kCompositor, nullptr, nullptr, argv, environ) != 0) {
        m_pid = -1;
        return fail("the compositing manager did not start");
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ScreenIsComposited(display)) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return fail("the compositing manager ended at start");
        }
        if (std::chrono::steady_clock::now() >= end)
            return fail("the compositing manager did not take the screen in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void CTestCompositor::Stop() { EndChild(m_pid); }
