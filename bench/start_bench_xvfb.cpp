// Start to mapped main window of the real program on an X display (run it under `xvfb-run -a`),
// against a bare GTK3 window program in the same run: the local stand-in services are started
// once (tvc_standin_services, built beside this program when the tests are built), then the
// program (TarvoTextVoiceConverter) and the bare window (bare_gtk_window, both beside it too) are
// started in turn, each timed from its start to its top-level window of the expected title being
// viewable. The program runs in a data folder of its own; its splash program comes and goes
// before that, as it does for a person. Each run ends with SIGTERM. After the last run of each,
// the window is left idle for a while and its resident memory read; for the program, the
// WebKit processes it runs and the shared libraries it has mapped too.
//
// Prints both medians, their ratio (goal at most 2.0) and the program's idle resident memory
// without any web page (goal at most 100 MB).
//
//   xvfb-run -a start_bench_xvfb [runs] [--libraries]      (default 5 of each)
//
// With --libraries it also lists the shared libraries the idle program has mapped and the bare
// window has not.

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

constexpr double kGoalRatio = 2.0;
constexpr double kGoalIdleMb = 100.0;
constexpr auto kRunLimit = std::chrono::seconds(30);
constexpr auto kIdleSettle = std::chrono::seconds(3);
const char kProductName[] = "Tarvo文字语音转换软件";
const char kBareTitle[] = "bare GTK3 window";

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

// Whether a top-level window of that process (the splash program, another process, carries the
// program's title too) titled so is viewable.
bool WindowViewable(Display* display, pid_t pid, const char* title) {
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
        found = ownerPid == pid && Property(display, children[i], "_NET_WM_NAME", utf8) == title;
    }
    if (children)
        XFree(children);
    return found;
}

// Ignores the errors of windows that disappear between the listing and the question.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A line of /proc/<pid>/status ("VmRSS:") as KiB; 0 when missing.
long StatusKb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return 0;
}

// The names of the processes whose parent is pid.
std::vector<std::string> ChildNames(pid_t pid) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
            continue;
        if (std::atol(line.c_str() + close + 4) == pid)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// The shared objects mapped into the process, each once.
std::vector<std::string> MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(".so", slash) == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (std::find(libraries.begin(), libraries.end(), path) == libraries.end())
            libraries.push_back(path);
    }
    return libraries;
}

struct Idle {
    long rssKb = 0;
    std::vector<std::string> children;
    std::vector<std::string> libraries;
};

// Starts the program and times it to its window; with idle, reads it after a rest. Negative
// when the window did not come.
double TimeStart(Display* display, const std::string& program, std::vector<std::string> args, const char* title,
                 Idle* idle) {
    const Clock::time_point start = Clock::now();
    Child child = Start(program, std::move(args), false);
    bool shown = false;
    while (child.pid > 0 && Clock::now() - start < kRunLimit) {
        if (WindowViewable(display, child.pid, title)) {
            shown = true;
            break;
        }
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
            child.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (shown && idle) {
        std::this_thread::sleep_for(kIdleSettle);
        idle->rssKb = StatusKb(child.pid, "VmRSS:");
        idle->children = ChildNames(child.pid);
        idle->libraries = MappedLibraries(child.pid);
    }
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    return shown ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int CountMatching(const std::vector<std::string>& names, const char* part) {
    return static_cast<int>(
        std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.find(part) != n.npos; }));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const bool listLibraries = argc > 2 && std::strcmp(argv[2], "--libraries") == 0;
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

    std::vector<double> program, bare;
    Idle programIdle, bareIdle;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        const bool last = i + 1 == runs;
        const double p = TimeStart(display, (bin / "TarvoTextVoiceConverter").string(), {}, kProductName,
                                   last ? &programIdle : nullptr);
        const double b = TimeStart(display, (bin / "bare_gtk_window").string(), {kBareTitle}, kBareTitle,
                                   last ? &bareIdle : nullptr);
        if (p < 0 || b < 0) {
            std::fprintf(stderr, "run %d: the %s window was not shown\n", i + 1, p < 0 ? "main" : "bare");
            failed = true;
            break;
        }
        program.push_back(p);
        bare.push_back(b);
        std::printf("run %d: program %.3f s, bare GTK3 window %.3f s\n", i + 1, p, b);
    }

    close(services.input);
    waitpid(services.pid, nullptr, 0);
    XCloseDisplay(display);
    fs::remove_all(home);
    if (failed)
        return 1;
    const double programMedian = Median(program), bareMedian = Median(bare);
    const double ratio = programMedian / bareMedian;
    const double idleMb = programIdle.rssKb / 1024.0;
    std::printf(
        "start to mapped main window, %d runs each, alternating: program median %.3f s, bare GTK3 window "
        "median %.3f s, ratio %.2f; goal at most %.1f: %s\n",
        runs, programMedian, bareMedian, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "missed");
    std::printf(
        "idle without a web page: program %.1f MB resident (goal at most %.0f MB: %s), bare GTK3 window "
        "%.1f MB\n",
        idleMb, kGoalIdleMb, idleMb <= kGoalIdleMb ? "met" : "missed", bareIdle.rssKb / 1024.0);
    std::printf(
        "program at idle: %d WebKit process(es) of %zu child process(es); %zu shared libraries mapped "
        "(bare GTK3 window %zu), %d of them WebKit, JavaScriptCore or GStreamer\n",
        CountMatching(programIdle.children, "WebKit"), programIdle.children.size(), programIdle.libraries.size(),
        bareIdle.libraries.size(),
        CountMatching(programIdle.libraries, "webkit") + CountMatching(programIdle.libraries, "javascriptcore") +
            CountMatching(programIdle.libraries, "libgst"));
    // FFmpeg comes with the first media or image that needs it, not with the start.
    std::printf("program at idle: %d FFmpeg libraries mapped (libav*, libsw*)\n",
                CountMatching(programIdle.libraries, "/libav") + CountMatching(programIdle.libraries, "/libsw"));
    if (listLibraries)
        for (const std::string& library : programIdle.libraries)
            if (std::find(bareIdle.libraries.begin(), bareIdle.libraries.end(), library) == bareIdle.libraries.end())
                std::printf("  only the program: %s\n", library.c_str());
    return 0;
}
