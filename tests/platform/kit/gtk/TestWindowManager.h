#pragma once

#include <string>
#include <sys/types.h>

// A window manager (openbox) of the test's own on the X display in DISPLAY
// (the test's private one), for the tests of what only a window
// manager does: minimise, maximise, keep-above and the interactive move.
// Its configuration and cache live in a temporary folder of its own, never
// in the user's home. Start waits (bounded) until it owns the screen; the
// destructor ends it (bounded, then killed) and removes the folder.
class CTestWindowManager {
public:
    CTestWindowManager() = default;
    ~CTestWindowManager();
    CTestWindowManager(const CTestWindowManager&) = delete;
    CTestWindowManager& operator=(const CTestWindowManager&) = delete;

    // False (with the reason) when no window manager is installed, there is
    // no display, or it did not take the screen within `timeoutMs`.
    bool Start(std::string* error, int timeoutMs = 10000);
    void Stop();
    bool IsRunning() const { return m_pid > 0; }

    // What the X server says (X11's headers stay in the .cpp: their macros
    // clash with everything). Whether a client holds the pointer, as the
    // window manager does during a move.
    static bool PointerIsGrabbed();
    // The minimum size a window (a GdkWindow*) asks of the window manager; false when it asks none.
    static bool MinSizeHint(void* gdkWindow, int* width, int* height);
    // Whether the window manager lists the state (an atom's name, as
    // "_NET_WM_STATE_ABOVE") in the window's _NET_WM_STATE.
    static bool HasNetWmState(void* gdkWindow, const char* state);
    // Whether the window (a GdkWindow*) is the topmost of the window manager's clients
    // (the last of the root's _NET_CLIENT_LIST_STACKING).
    static bool IsTopClient(void* gdkWindow);
    // Whether the window manager has put the window (a GdkWindow*) on the screen: it is one of its
    // clients and X shows it (it and the frame round it are mapped); where it lies then, in the
    // screen's pixels. A window just mapped lies in a frame the manager has yet to place.
    static bool IsPlaced(void* gdkWindow, int* x, int* y);

private:
    pid_t m_pid = -1;
    std::string m_home;  // the temporary folder
};

// Whether a client owns the X selection of that name (as "WM_S0") on the display.
bool XSelectionIsOwned(const char* display, const char* selection);
// Whether the child ended within `timeoutMs` (reaped then).
bool WaitForExit(pid_t pid, int timeoutMs);
// Ends a child that was started (pid > 0): SIGTERM, then SIGKILL when it has not ended within 5 s.
// The pid is -1 afterwards.
void EndChild(pid_t& pid);
// Sets the reason (when asked for) and answers false: how a helper's Start fails.
bool StartFailed(std::string* error, const std::string& why);
// The display in DISPLAY to start a helper program on: null, with the reason in `error`, when
// there is none, the program is not installed or the display has its `role` already (`taken`).
const char* DisplayForHelper(const char* program, const char* role, bool (*taken)(const char* display),
                             std::string* error);
