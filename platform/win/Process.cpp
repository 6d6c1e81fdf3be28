#include "platform/win/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <linux/close_range.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

std::mutex s_orphanMutex;
std::vector<pid_t> s_orphans;  // guarded by s_orphanMutex

void ReapOrphans() {
    std::lock_guard<std::mutex> lock(s_orphanMutex);
    for (auto it = s_orphans.begin(); it != s_orphans.end();) {
        int status = 0;
        const pid_t r = waitpid(*it, &status, WNOHANG);
        if (r == 0) {
            ++it;
        } else {
            it = s_orphans.erase(it);  // reaped, or no longer ours (ECHILD)
        }
    }
}

void AddOrphan(pid_t pid) {
    std::lock_guard<std::mutex> lock(s_orphanMutex);
    s_orphans.push_back(pid);
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int EndSignalOf(int status) { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Everything the child needs, prepared before fork: after fork the child of a
// multi-threaded program may only make async-signal-safe calls (no allocation).
struct ChildSetup {
    const char* path = nullptr;
    char* const* argv = nullptr;
    int stdInput = -1;
    int stdOutput = -1;
    bool ownProcessGroup = true;
    bool endWithParent = true;
    pid_t parent = -1;
    int errorPipe = -1;  // write end; close-on-exec, so a successful exec closes it
    int maxDescriptor = 1024;
};

[[noreturn]] void FailInChild(int errorPipe, int error) {
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// A copy of fd at 3 or above, so that the dup2 calls onto 0, 1 and 2 cannot
// overwrite one source with another.
int LiftDescriptor(int fd, int errorPipe) {
    const int lifted = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (lifted < 0)
        FailInChild(errorPipe, errno);
    return lifted;
}

int OpenDevNull(int flags, int errorPipe) {
    int fd = -1;
    do {
        fd = ::open("/dev/null", flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        FailInChild(errorPipe, errno);
    return fd;
}

[[noreturn]] void RunChild(const ChildSetup& s) {
    // Handlers of the program mean nothing in the child: every signal starts at
    // its default (signals stay blocked, as the parent blocked them for the fork).
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &byDefault, nullptr);
    }
    if (s.ownProcessGroup && ::setpgid(0, 0) != 0)
        FailInChild(s.errorPipe, errno);
    if (s.endWithParent) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            FailInChild(s.errorPipe, errno);
        // The parent may have died before the signal was asked for.
        if (::getppid() != s.parent)
            ::_exit(127);
    }

    const int in = LiftDescriptor(s.stdInput >= 0 ? s.stdInput : OpenDevNull(O_RDONLY, s.errorPipe), s.errorPipe);
    const int out = LiftDescriptor(s.stdOutput >= 0 ? s.stdOutput : OpenDevNull(O_WRONLY, s.errorPipe), s.errorPipe);
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
        FailInChild(s.errorPipe, errno);

    // Descriptors opened by libraries without O_CLOEXEC must not reach the child either.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < s.maxDescriptor; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(s.path, s.argv, environ);
    FailInChild(s.errorPipe, errno);
}

int DescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 65536;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
}

// Starts the child; 0 with its pid, or the errno of the failed start.
int ForkExec(ChildSetup& setup, pid_t& pid) {
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;
    CUniqueFd readEnd(errorPipe[0]);
    CUniqueFd writeEnd(errorPipe[1]);
    setup.errorPipe = writeEnd.Get();
    setup.parent = ::getpid();
    setup.maxDescriptor = DescriptorLimit();

    // No handler of the program may run in the child between fork and exec.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid = ::fork();
    if (pid == 0)
        RunChild(setup);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return forkError;

    writeEnd.Reset();
    int childError = 0;
    ssize_t n = 0;
    do {
        n = ::read(readEnd.Get(), &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    if (n == 0)
        return 0;  // the exec closed the pipe
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return n == sizeof childError && childError != 0 ? childError : EIO;
}

}  // namespace

std::string GetProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash);
}

std::string ResolveProgramPath(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const std::string local = GetProgramFolder() + "/" + name;
    if (IsExecutableFile(local))
        return local;
    const char* pathEnv = std::getenv("PATH");
    const std::string dirs = pathEnv != nullptr ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // An empty entry would mean the current folder; it is not searched.
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + "/" + name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

CProcess::CProcess(CProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)),
      m_pidfd(std::move(other.m_pidfd)),
      m_ended(std::exchange(other.m_ended, false)),
      m_exitCode(std::exchange(other.m_exitCode, 0)),
      m_endSignal(std::exchange(other.m_endSignal, 0)),
      m_ownGroup(std::exchange(other.m_ownGroup, false)) {}

CProcess& CProcess::operator=(CProcess&& other) noexcept {
    if (this != &other) {
        Release();
        m_pid = std::exchange(other.m_pid, -1);
        m_pidfd = std::move(other.m_pidfd);
        m_ended = std::exchange(other.m_ended, false);
        m_exitCode = std::exchange(other.m_exitCode, 0);
        m_endSignal = std::exchange(other.m_endSignal, 0);
        m_ownGroup = std::exchange(other.m_ownGroup, false);
    }
    return *this;
}

CProcess::~CProcess() { Release(); }

void CProcess::Reset() {
    m_pid = -1;
    m_pidfd.Reset();
    m_ended = false;
    m_exitCode = 0;
    m_endSignal = 0;
    m_ownGroup = false;
}

void CProcess::Release() {
    if (m_pid > 0 && !m_ended) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0)
            AddOrphan(m_pid);
    }
    Reset();
}

SpawnResult CProcess::Spawn(const std::string& path, const std::vector<std::string>& argv, const SpawnOptions& options,
                            CProcess& out, int* error) {
    ReapOrphans();
    out.Release();
    auto fail = [error](int e) {
        if (error != nullptr)
            *error = e;
        return e == ENOENT ? SpawnResult::NotFound : SpawnResult::Failed;
    };
    if (path.empty())
        return fail(ENOENT);

    std::vector<char*> args;
    args.reserve(argv.size() + 2);
    if (argv.empty())
        args.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    ChildSetup setup;
    setup.path = path.c_str();
    setup.argv = args.data();
    setup.stdInput = options.stdInput;
    setup.stdOutput = options.stdOutput;
    setup.ownProcessGroup = options.ownProcessGroup;
    setup.endWithParent = options.endWithParent;
    pid_t pid = -1;
    const int rc = ForkExec(setup, pid);
    if (rc != 0)
        return fail(rc);

    out.m_pid = pid;
    out.m_ownGroup = options.ownProcessGroup;
    // pidfd_open lets waits sleep in poll; without it (old kernels) waits poll waitpid.
    // The kernel makes the pidfd close-on-exec.
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    out.m_pidfd.Reset(fd >= 0 ? static_cast<int>(fd) : -1);
    return SpawnResult::Started;
}

bool CProcess::WaitExit(int timeoutMs, int& exitCode) {
    if (m_pid <= 0)
        return false;
    if (m_ended) {
        exitCode = m_exitCode;
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_ended = true;
            m_exitCode = ExitCodeOf(status);
            m_endSignal = EndSignalOf(status);
            exitCode = m_exitCode;
            return true;
        }
        if (r < 0 && errno == ECHILD) {
            // Reaped elsewhere (SIGCHLD ignored, or a waitpid(-1) of someone else).
            m_ended = true;
            m_exitCode = -1;
            exitCode = m_exitCode;
            return true;
        }
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            waitMs = static_cast<int>(left.count());
        }
        if (m_pidfd.IsValid()) {
            pollfd p{m_pidfd.Get(), POLLIN, 0};
            poll(&p, 1, waitMs);
        } else {
            const int step = waitMs < 0 ? 10 : std::min(waitMs, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
        }
    }
}

bool CProcess::Kill() {
    if (m_pid <= 0 || m_ended)
        return false;
    // The group id stays reserved while its leader is not reaped, so this cannot
    // reach a stranger's group.
    if (m_ownGroup && kill(-m_pid, SIGKILL) == 0)
        return true;
    return kill(m_pid, SIGKILL) == 0;
}

bool CProcess::WaitEndedUnreaped(int timeoutMs) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return true;
        if (info.si_pid == m_pid)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (m_pidfd.IsValid()) {
            pollfd p{m_pidfd.Get(), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(left.count(), 10)));
        }
    }
}

bool CProcess::Terminate(int graceMs) {
    if (m_pid <= 0 || m_ended)
        return false;
    if (!(m_ownGroup && kill(-m_pid, SIGTERM) == 0) && kill(m_pid, SIGTERM) != 0)
        return false;
    WaitEndedUnreaped(graceMs);
    // The leader is not reaped yet, so its pid still names its group: what is
    // left of the group (the leader too, when it ignored SIGTERM) ends now.
    if (m_ownGroup)
        kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    return true;
}
