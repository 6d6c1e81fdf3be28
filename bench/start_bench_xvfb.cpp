// Start to visible main window of the real program on an X display (run it under
// `xvfb-run -a`): the local stand-in services are started once (tvc_standin_services, built
// beside this program when the tests are built), then the program (TarvoTextVoiceConverter,
// beside it too) is started again and again in a data folder of its own, timed from its start
// to its main window (its top-level window titled with the product name) being viewable. The
// splash program comes and goes before that, as it does for a person. Each run ends the
// program with SIGTERM. Prints the first, median and slowest run against the goal of 0.5 s.
//
//   xvfb-run -a start_bench_xvfb [runs]      (default 5)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.5;
constexpr auto kRunLimit = std::chrono::seconds(30);
const char kProductName[] = "Tarvo文字语音转换软件";

// A child with its standard input and output on pipes of ours; null pid when it did not start.
struct Child {
    pid_t pid = -1;
    int input = -1;   // its standard input: closing it asks the stand-ins to end
    int output = -1;  // its standard output
};

Child Start(const std::string& program, std::vector<std::string> args, bool pipes) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (pipes && (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0))
        return {};
    std::vector<char*> argv;
    args.insert(args.begin(), program);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (pipes) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
        } else if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
            // The program's own lines (the splash channel's, the sound system's) are not the results.
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Child child;
    child.pid = pid;
    if (pipes) {
        close(in[0]);
        close(out[1]);
        child.input = in[1];
        child.output = out[0];
    }
    return child;
}

// The first line the child writes, waiting at most `limitMs`.
std::string ReadLine(int fd, int limitMs) {
    std::string line;
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (poll(&p, 1, std::max(left, 1)) <= 0)
            continue;
        char c;
        if (read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

// A property of a window as bytes; empty when it is missing.
std::string Property(Display* display, Window window, const char* name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    std::string bytes;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 256, False, type, &actualType,
                           &format, &items, &after, &value) == Success &&
        value) {
        // 32-bit items arrive as longs.
        bytes.assign(reinterpret_cast<char*>(value), format == 32 ? items * sizeof(long) : items * format / 8);
        XFree(value);
    }
    return bytes;
}

// Whether the program's main window is viewable: a top-level window of that process (the splash
// program, another process, carries the same title) titled with the product's name.
bool MainWindowViewable(Display* display, pid_t pid) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string owner = Property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        long ownerPid = 0;
        if (owner.size() >= sizeof(long))
            std::memcpy(&ownerPid, owner.data(), sizeof(long));
        found = ownerPid == pid && Property(display, children[i], "_NET_WM_NAME", utf8) == kProductName;
    }
    if (children)
        XFree(children);
    return found;
}

// Ignores the errors of windows that disappear between the listing and the question.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run under xvfb-run -a\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXErrors);
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    char folder[] = "/tmp/tvc-start-bench-xvfb-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path home = folder;
    const fs::path data = home / "data" / "TarvoTextVoiceConverter";
    fs::create_directories(data);
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(data / "config.ini").close();
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    signal(SIGPIPE, SIG_IGN);

    Child services = Start((bin / "tvc_standin_services").string(), {(data / "service.ini").string()}, true);
    if (services.pid <= 0 || ReadLine(services.output, 10000) != "ready") {
        std::fprintf(stderr, "the stand-in services did not start (build with -DTVC_BUILD_TESTS=ON)\n");
        fs::remove_all(home);
        return 1;
    }

    std::vector<double> times;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        const Clock::time_point start = Clock::now();
        Child program = Start((bin / "TarvoTextVoiceConverter").string(), {}, false);
        bool shown = false;
        while (program.pid > 0 && Clock::now() - start < kRunLimit) {
            if (MainWindowViewable(display, program.pid)) {
                shown = true;
                break;
            }
            if (waitpid(program.pid, nullptr, WNOHANG) == program.pid) {
                program.pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (program.pid > 0) {
            kill(program.pid, SIGTERM);
            waitpid(program.pid, nullptr, 0);
        }
        if (!shown) {
            std::fprintf(stderr, "run %d: the main window was not shown\n", i + 1);
            failed = true;
            break;
        }
        times.push_back(seconds);
    }

    close(services.input);
    waitpid(services.pid, nullptr, 0);
    XCloseDisplay(display);
    fs::remove_all(home);
    if (failed)
        return 1;
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf(
        "start to visible main window (real program on X, %d runs): first %.3f s, median %.3f s, "
        "slowest %.3f s; goal under %.1f s: %s\n",
        runs, first, times[times.size() / 2], times.back(), kGoalSeconds,
        times.back() < kGoalSeconds ? "met" : "missed");
    return 0;
}
