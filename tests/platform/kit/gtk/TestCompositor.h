#pragma once

#include <string>
#include <sys/types.h>

// A compositing manager (xcompmgr) of the test's own on the X display in DISPLAY, for the tests
// of translucent windows on a composited screen. Start waits (bounded) until it owns the
// screen's compositing selection and composes a window of its own; Stop and the destructor end it
// (bounded, then killed).
class CTestCompositor {
public:
    CTestCompositor() = default;
    ~CTestCompositor();
    CTestCompositor(const CTestCompositor&) = delete;
    CTestCompositor& operator=(const CTestCompositor&) = delete;

    // False (with the reason) when none is installed, there is no display, the screen has
    // one already, or it did not take the screen within `timeoutMs`.
    bool Start(std::string* error, int timeoutMs = 10000);
    void Stop();
    bool IsRunning() const { return m_pid > 0; }
    // The colour (0xRRGGBB) xcompmgr paints a screen without a background picture with.
    static constexpr unsigned long kBareRgb = 0x808080;

private:
    pid_t m_pid = -1;
};
