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
#include <spawn.h>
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
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// RAII for the spawn attribute and file-action objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool actionsReady = false;
    bool attrReady = false;
    ~SpawnSetup() {
        if (actionsReady) posix_spawn_file_actions_destroy(&actions);
        if (attrReady) posix_spawnattr_destroy(&attr);
    }
};

int Prepare(SpawnSetup& s, const SpawnOptions& options) {
    int rc = posix_spawn_file_actions_init(&s.actions);
    if (rc != 0) return rc;
    s.actionsReady = true;
    rc = posix_spawnattr_init(&s.attr);
    if (rc != 0) return rc;
    s.attrReady = true;

    if (options.stdInput >= 0) {
        rc = posix_spawn_file_actions_adddup2(&s.actions, options.stdInput, 0);
    } else {
        rc = posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (rc != 0) return rc;
    if (options.stdOutput >= 0) {
        rc = posix_spawn_file_actions_adddup2(&s.actions, options.stdOutput, 1);
        if (rc == 0) rc = posix_spawn_file_actions_adddup2(&s.actions, options.stdOutput, 2);
    } else {
        rc = posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
        if (rc == 0) rc = posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
    }
    if (rc != 0) return rc;
    // Descriptors opened by libraries without O_CLOEXEC must not reach the child either.
    rc = posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
    if (rc != 0) return rc;

    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    rc = posix_spawnattr_setsigmask(&s.attr, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&s.attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        if (rc == 0) rc = posix_spawnattr_setpgroup(&s.attr, 0);
    }
    if (rc == 0) rc = posix_spawnattr_setflags(&s.attr, flags);
    return rc;
}

}  // namespace

std::string GetProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash);
}

std::string ResolveProgramPath(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    const std::string local = GetProgramFolder() + "/" + name;
    if (IsExecutableFile(local)) return local;
    const char* pathEnv = std::getenv("PATH");
    const std::string dirs = pathEnv != nullptr ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // An empty entry would mean the current folder; it is not searched.
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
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
      m_ownGroup(std::exchange(other.m_ownGroup, false)) {}

CProcess& CProcess::operator=(CProcess&& other) noexcept {
    if (this != &other) {
        Release();
        m_pid = std::exchange(other.m_pid, -1);
        m_pidfd = std::move(other.m_pidfd);
        m_ended = std::exchange(other.m_ended, false);
        m_exitCode = std::exchange(other.m_exitCode, 0);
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
    m_ownGroup = false;
}

void CProcess::Release() {
    if (m_pid > 0 && !m_ended) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == 0) AddOrphan(m_pid);
    }
    Reset();
}

SpawnResult CProcess::Spawn(const std::string& path, const std::vector<std::string>& argv,
                            const SpawnOptions& options, CProcess& out, int* error) {
    ReapOrphans();
    out.Release();
    auto fail = [error](int e) {
        if (error != nullptr) *error = e;
        return e == ENOENT ? SpawnResult::NotFound : SpawnResult::Failed;
    };
    if (path.empty()) return fail(ENOENT);

    SpawnSetup setup;
    int rc = Prepare(setup, options);
    if (rc != 0) return fail(rc);

    std::vector<char*> args;
    args.reserve(argv.size() + 2);
    if (argv.empty()) args.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    rc = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, args.data(), environ);
    if (rc != 0) return fail(rc);

    out.m_pid = pid;
    out.m_ownGroup = options.ownProcessGroup;
    // pidfd_open lets waits sleep in poll; without it (old kernels) waits poll waitpid.
    // The kernel makes the pidfd close-on-exec.
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    out.m_pidfd.Reset(fd >= 0 ? static_cast<int>(fd) : -1);
    return SpawnResult::Started;
}

bool CProcess::WaitExit(int timeoutMs, int& exitCode) {
    if (m_pid <= 0) return false;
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
            if (left.count() <= 0) return false;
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
    if (m_pid <= 0 || m_ended) return false;
    // The group id stays reserved while its leader is not reaped, so this cannot
    // reach a stranger's group.
    if (m_ownGroup && kill(-m_pid, SIGKILL) == 0) return true;
    return kill(m_pid, SIGKILL) == 0;
}
