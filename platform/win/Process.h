#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/win/UniqueFd.h"

// Starting and reaping child processes.
//
// A child is started from an argument vector, never through a shell, so a file
// name with blanks, quotes or '$' reaches the child as one untouched argument.
// Its standard input is /dev/null unless a descriptor is given, every descriptor
// of ours above 2 is closed in the child (nothing, such as a lock file, leaks),
// signal dispositions and the mask are reset, and the child leads a process group
// of its own, so that killing it also ends whatever it started itself.
//
// A child dies with the program: it asks the kernel for SIGKILL when its parent
// goes, set in the child before exec (which posix_spawn cannot do, hence a fork
// of our own that only makes async-signal-safe calls before exec). The kernel
// ties that signal to the thread that started the child, so a child must be
// started by a thread that outlives it (the callers wait for their children).

enum class SpawnResult {
    Started,
    Failed,
    NotFound,
};

struct SpawnOptions {
    int stdInput = -1;   // borrowed; -1 gives /dev/null
    int stdOutput = -1;  // borrowed; used for standard output and standard error; -1 gives /dev/null
    // A group of its own lets Kill end the child's own children too. A wrapper
    // program that starts the real worker keeps it in its group by passing false.
    bool ownProcessGroup = true;
    // SIGKILL to the child when the starting thread (the program) ends. Off only
    // for what is handed to the user's desktop and must outlive the program.
    bool endWithParent = true;
};

// Finds the file a program name stands for: a name with a '/' is used as it is;
// a bare name is looked up in the folder of the running executable, then in PATH.
// Empty when nothing executable was found.
std::string ResolveProgramPath(const std::string& name);

// Folder of the running executable, without trailing '/'.
std::string GetProgramFolder();

// Owner of one started child: its pid and, where the kernel offers one, a pidfd
// for bounded waits. Single-threaded. A child that was not reaped when the owner
// goes (or is released) is handed to a process-wide list that later spawns reap,
// so no zombie is kept for long and destruction never blocks.
class CProcess {
public:
    CProcess() = default;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    CProcess(CProcess&& other) noexcept;
    CProcess& operator=(CProcess&& other) noexcept;
    ~CProcess();

    // argv[0] is what the child sees as its own name. On failure *error (when
    // given) receives the errno of the failed start.
    static SpawnResult Spawn(const std::string& path, const std::vector<std::string>& argv, const SpawnOptions& options,
                             CProcess& out, int* error = nullptr);

    bool IsValid() const { return m_pid > 0; }
    bool HasEnded() const { return m_ended; }
    pid_t GetPid() const { return m_pid; }

    // Waits up to timeoutMs (negative: without limit) for the child to end.
    // True once it has ended, with its exit code (128 + signal number for a
    // child ended by a signal). True with the code kept when it already ended.
    bool WaitExit(int timeoutMs, int& exitCode);

    // The signal that ended the child, 0 when it exited by itself or has not ended.
    int GetEndSignal() const { return m_endSignal; }

    // SIGKILL to the child (to its process group when it has one of its own)
    // while the child is not reaped.
    bool Kill();

    // SIGTERM to the child (its process group when it has one), so that it can
    // clean up; after graceMs, or as soon as the child has ended, SIGKILL to
    // whatever is left of the group, the child included when it ignored
    // SIGTERM. The child is not reaped: WaitExit does that. False when there
    // was nothing to signal.
    bool Terminate(int graceMs);

    // Gives up ownership: an unreaped child goes to the reaper list.
    void Release();

private:
    void Reset();
    // True once the child has ended (or is gone), leaving it unreaped.
    bool WaitEndedUnreaped(int timeoutMs) const;

    pid_t m_pid = -1;
    CUniqueFd m_pidfd;  // invalid where the kernel offers no pidfd
    bool m_ended = false;
    int m_exitCode = 0;
    int m_endSignal = 0;
    bool m_ownGroup = false;
};
