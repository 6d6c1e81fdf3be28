#include "tests/platform/kit/gtk/TestCompositor.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/kit/gtk/TestWindowManager.h"

extern char** environ;

namespace {

constexpr const char* kCompositor = "/usr/bin/xcompmgr";

// Whether a compositing manager owns screen 0 of the display (the EWMH _NET_WM_CM_S0 selection).
bool ScreenIsComposited(const char* display) { return XSelectionIsOwned(display, "_NET_WM_CM_S0"); }

// The probe's colour: nothing of the tests is this magenta.
constexpr unsigned long kProbeRgb = 0xFF00FF;

// The screen's pixel at the point as 0xRRGGBB.
unsigned long RootPixel(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Reads the screen's pixel at the point until `wanted` says it is what is waited for, or the time
// is up; the last pixel read in `seen`.
template <typename Wanted>
bool RootPixelBecomes(Display* dpy, int x, int y, Wanted wanted, int timeoutMs, unsigned long* seen) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        *seen = RootPixel(dpy, x, y);
        if (wanted(*seen))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether the compositing manager composes the screen: a small window of the probe's colour mapped
// in the screen's corner shows on the screen, and once it is gone the screen there shows what the
// compositing manager paints there (Xvfb's own bare screen is black).
// A manager owns the screen's selection a moment before it composes, and under load xcompmgr now
// and then takes the screen but never composes it: probed again until the time is up.
bool ComposesNewWindows(const char* display, int timeoutMs) {
    Display* dpy = XOpenDisplay(display);
    if (!dpy)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool composes = false;
    while (!composes && std::chrono::steady_clock::now() < end) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // no window manager places or frames it
        attributes.background_pixel = kProbeRgb;
        const Window probe = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                                           CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(dpy, probe);
        XSync(dpy, False);
        unsigned long seen = 0;
        const bool shown = RootPixelBecomes(
            dpy, 4, 4, [](unsigned long p) { return p == kProbeRgb; }, 1000, &seen);
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
        composes = shown && RootPixelBecomes(
                                dpy, 4, 4, [](unsigned long p) { return p != kProbeRgb && p != 0; }, 1000, &seen);
    }
    XCloseDisplay(dpy);
    return composes;
}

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
    // A compositing manager that took the screen but composes nothing is ended and started again.
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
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
        if (ComposesNewWindows(display, timeoutMs / 2))
            return true;
        if (attempt == kTries)
            return fail("the compositing manager took the screen but composed no window, " + std::to_string(kTries) +
                        " times");
        Stop();
        // The next one may take the screen only once this one has let it go.
        while (ScreenIsComposited(display) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CTestCompositor::Stop() { EndChild(m_pid); }
