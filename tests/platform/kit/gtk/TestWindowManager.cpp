/*
 * Runs a private openbox for the tests and reads window state straight from the X server. Start
 * takes the display from DisplayForHelper, makes a temporary home whose XDG folders all point
 * inside it, and spawns openbox with both output streams logged there. It then polls until openbox
 * owns WM_S0 and has set the EWMH root properties, retrying when openbox ends early. Stop ends the
 * child through EndChild and removes the folder, and the destructor calls Stop. The free helpers
 * declared in the header are used by the compositor helper too, and the static queries read root
 * or window properties through ListProperty.
 */
#include "tests/platform/kit/gtk/TestWindowManager.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/CTempFolder.h"

extern char** environ;

// Opens a connection of its own for each call, so it works without GTK's connection; a display
// that cannot be opened counts as not owned.
bool XSelectionIsOwned(const char* display, const char* selection) {
    Display* dpy = XOpenDisplay(display);
    if (!dpy)
        return false;
    // A selection that no client has taken has the owner None.
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, selection, False));
    XCloseDisplay(dpy);
    return owner != None;
}

// Polls with WNOHANG every 20 ms, and the do-while checks at least once even when timeoutMs is 0.
// An r below 0 (no such child, or one already reaped) also counts as ended, so a second wait on
// the same pid returns at once.
bool WaitForExit(pid_t pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || r < 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// A pid of 0 or below means no child: -1 is the "not started" value here, and kill(0, ...) would
// signal the whole process group.
void EndChild(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // The first wait gives the child up to 5 s to end on SIGTERM; after SIGKILL the second wait
    // reaps it.
    if (!WaitForExit(pid, 5000)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, 5000);
    }
    // Resetting the pid makes a second Stop, or the destructor after Stop, do nothing.
    pid = -1;
}

// `error` may be null when the caller does not want the reason.
bool StartFailed(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

// Checks in this order, and the first failure gives the reason: DISPLAY unset or empty, the
// program not executable, then `taken` says the display already has one. For example, with openbox
// absent the reason reads "no window manager installed (openbox)". The pointer returned is
// getenv's own.
const char* DisplayForHelper(const char* program, const char* role, bool (*taken)(const char* display),
                             std::string* error) {
    const char* display = std::getenv("DISPLAY");
    std::string why;
    if (!display || !*display)
        why = "no X display";
    else if (access(program, X_OK) != 0)
        why = std::string("no ") + role + " installed (" + std::filesystem::path(program).filename().string() + ")";
    else if (taken(display))
        why = std::string("the display has a ") + role + " already";
    else
        return display;
    StartFailed(error, why);
    return nullptr;
}

namespace {

// An absolute path, because posix_spawn does no PATH search and DisplayForHelper checks this same
// path with access.
constexpr const char* kWindowManager = "/usr/bin/openbox";

// Whether a window manager owns screen 0 of the display (ICCCM's WM_S0 selection).
bool ScreenHasWindowManager(const char* display) { return XSelectionIsOwned(display, "WM_S0"); }

// Whether the window manager has announced itself the EWMH way: openbox takes WM_S0 first and
// sets the supporting-check window and the work area a little later, and the tests read both.
bool WindowManagerAnnounced(const char* display) {
    Display* dpy = XOpenDisplay(display);
    if (!dpy)
        return false;
    bool announced = true;
    // Both properties must exist with at least one item. Only the count matters, so 4 items are
    // enough to read.
    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA"}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int rc = XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 4, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
        // The data is freed before rc is looked at, so a failed read leaks nothing.
        if (data)
            XFree(data);
        announced = announced && rc == Success && type != None && count > 0;
    }
    XCloseDisplay(dpy);
    return announced;
}

// The first lines of the window manager's own messages.
std::string ReadLog(const std::string& path) { return ReadFileBytes(path).substr(0, 400); }

}  // namespace

CTestWindowManager::~CTestWindowManager() { Stop(); }

bool CTestWindowManager::Start(std::string* error, int timeoutMs) {
    auto fail = [&](const std::string& why) {
        Stop();
        return StartFailed(error, why);
    };
    // When the display is null, DisplayForHelper has already set the reason, and nothing has been
    // started that would need cleaning up.
    const char* display = DisplayForHelper(kWindowManager, "window manager", ScreenHasWindowManager, error);
    if (!display)
        return false;

    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's writable buffer.
    std::string folder = (std::filesystem::temp_directory_path() / "tvc-wm-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return fail("no temporary folder");
    // m_home is set before any spawn, so every later fail removes the folder through Stop.
    m_home = folder;
    std::vector<std::string> env;
    // Copies the environment without HOME and without every XDG_ variable, so openbox reads and
    // writes only under the temporary folder.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + m_home);
    env.push_back("XDG_CONFIG_HOME=" + m_home + "/config");
    env.push_back("XDG_CACHE_HOME=" + m_home + "/cache");
    env.push_back("XDG_DATA_HOME=" + m_home + "/data");
    // envp points into env's strings, which live until Start returns and so outlast every
    // posix_spawn.
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = kWindowManager, smDisable = "--sm-disable";
    char* argv[] = {program.data(), smDisable.data(), nullptr};

    // The log lies in the temporary folder, so Stop removes it. O_TRUNC empties it on each
    // attempt, so ReadLog shows only the last try.
    const std::string log = m_home + "/wm.log";
    // One deadline covers all attempts together.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Now and then the window manager fails to open the display at once: a few tries.
    for (int attempt = 0;; ++attempt) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File descriptor 2 is opened on the log, and then 1 is made a copy of it, so both streams
        // go to the same file.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, kWindowManager, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return fail("the window manager did not start");
        m_pid = pid;
        bool ended = false;
        // Waits for both the selection and the announcement, because WM_S0 comes before the root
        // properties. The loop ends when both hold, when the child has ended (reaped here), or at
        // the deadline.
        while (!ScreenHasWindowManager(display) || !WindowManagerAnnounced(display)) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                ended = true;
                break;
            }
            // This fail runs Stop, which kills the child that is still running.
            if (std::chrono::steady_clock::now() >= end)
                return fail("the window manager did not take the screen in time");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended)
            return true;
        // At most 8 tries (attempts 0 to 7). The pauses grow 100, 200, ... 700 ms, which is 2.8 s
        // in all before the last try.
        if (attempt == 7 || std::chrono::steady_clock::now() >= end)
            return fail("the window manager ended at start: " + ReadLog(log));
        // A pause before the next try, longer each time (the whole start stays within timeoutMs).
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
    }
}

// Can be called again: EndChild ignores -1, the folder is removed only while m_home is set, and
// the error_code keeps remove_all from throwing.
void CTestWindowManager::Stop() {
    EndChild(m_pid);
    if (!m_home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
        m_home.clear();
    }
}

// Tries to grab the pointer itself on a new connection to DISPLAY. AlreadyGrabbed means another
// client holds it. A grab that succeeds is released at once, and any other result gives false.
bool CTestWindowManager::PointerIsGrabbed() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const int r = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonReleaseMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    if (r == GrabSuccess)
        XUngrabPointer(dpy, CurrentTime);
    XCloseDisplay(dpy);
    return r == AlreadyGrabbed;
}

bool CTestWindowManager::MinSizeHint(void* gdkWindow, int* width, int* height) {
    auto* window = static_cast<GdkWindow*>(gdkWindow);
    if (!window)
        return false;
    // When this answers false, width and height are left untouched: a null window, no
    // WM_NORMAL_HINTS, or no PMinSize flag.
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &hints, &supplied) ||
        !(hints.flags & PMinSize))
        return false;
    *width = hints.min_width;
    *height = hints.min_height;
    return true;
}

namespace {

// The 32-bit items (atoms, windows) of a window's property of that type; empty when it has none.
std::vector<unsigned long> ListProperty(Display* dpy, Window window, const char* name, Atom itemType) {
    // Asks for up to 1024 items.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1024, False, itemType, &type, &format, &count,
                           &after, &data) != Success ||
        !data)
        return items;
    // Xlib hands format-32 data to the client as an array of long, so `count` unsigned longs are
    // copied. Data of any other format gives an empty list.
    if (format == 32)
        items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    return items;
}

}  // namespace

// The EWMH stacking list runs from bottom to top, so the top client is its last item. An empty or
// missing list gives false.
bool CTestWindowManager::IsTopClient(void* gdkWindow) {
    auto* window = static_cast<GdkWindow*>(gdkWindow);
    if (!window)
        return false;
    Display* dpy = GDK_WINDOW_XDISPLAY(window);
    const std::vector<unsigned long> stacking =
        ListProperty(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    return !stacking.empty() && stacking.back() == GDK_WINDOW_XID(window);
}

// The three checks run in order. x and y are written only when the window is a client that is
// viewable, and they are its own top-left inside the frame, in root coordinates.
bool CTestWindowManager::IsPlaced(void* gdkWindow, int* x, int* y) {
    auto* window = static_cast<GdkWindow*>(gdkWindow);
    if (!window)
        return false;
    Display* dpy = GDK_WINDOW_XDISPLAY(window);
    const Window xid = GDK_WINDOW_XID(window);
    const std::vector<unsigned long> clients = ListProperty(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW);
    XWindowAttributes attributes{};
    Window child = 0;
    return std::find(clients.begin(), clients.end(), xid) != clients.end() &&
           XGetWindowAttributes(dpy, xid, &attributes) && attributes.map_state == IsViewable &&
           XTranslateCoordinates(dpy, xid, DefaultRootWindow(dpy), 0, 0, x, y, &child);
}

// An unknown state name is interned as a new atom, which is then simply not found.
bool CTestWindowManager::HasNetWmState(void* gdkWindow, const char* state) {
    auto* window = static_cast<GdkWindow*>(gdkWindow);
    if (!window)
        return false;
    Display* dpy = GDK_WINDOW_XDISPLAY(window);
    const std::vector<unsigned long> states = ListProperty(dpy, GDK_WINDOW_XID(window), "_NET_WM_STATE", XA_ATOM);
    const Atom wanted = XInternAtom(dpy, state, False);
    return std::find(states.begin(), states.end(), wanted) != states.end();
}
