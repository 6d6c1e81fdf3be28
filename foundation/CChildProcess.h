#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Process.h"

// How a child's window would be shown. Children here have no window; the value
// is kept for callers written against the desktop start-up options.
enum class ChildShow {
    Hidden,
    Normal,
};

// One child process of the program: started from an argument vector (never a
// shell, never a command line split again), waited for, or ended.
//
// Result codes of the starts: kStarted, kStartFailed (too long, or the start
// failed), kProgramNotFound. Quoting is nobody's job: every argument reaches the
// child exactly as given, blanks, quotes and '$' included.
//
// Used by one thread at a time. Destruction waits for a started child; a stop
// condition (SetStopCondition) ends that wait, and every wait without limit,
// by ending the child, so a stop never hangs on a stuck converter.
//
// A child of Create dies with the program (see CProcess); what ShellOpen
// starts belongs to the user's desktop and may outlive it. Ending a child is
// SIGTERM to its process group, then after a short grace SIGKILL to what is
// left of the group.
class CChildProcess {
public:
    static constexpr int kStarted = 0;
    static constexpr int kStartFailed = -22;
    static constexpr int kProgramNotFound = -23;
    // Limits in characters of the joined text, its terminating zero included.
    static constexpr size_t kMaxCommandLine = 32767;
    static constexpr size_t kMaxShellParameters = 8192;
    // Exit code a child ended by Terminate or by the stop condition reports.
    static constexpr int kTerminatedExitCode = 1;

    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess();

    // Starts program (a path, or a bare name found next to the executable or in
    // PATH) with the arguments. The joined text "program arg1 arg2" is kept as
    // the command line; over kMaxCommandLine - 1 characters nothing starts.
    int Create(const std::wstring& program, const std::vector<std::wstring>& args, ChildShow show = ChildShow::Hidden);

    // Opens a file the way the desktop would: an executable file runs with the
    // arguments; an existing file or folder, or an http(s) address, without
    // arguments goes to the desktop's opener (xdg-open) as its one argument.
    // The joined arguments are kept as the command line; over
    // kMaxShellParameters - 1 characters nothing starts.
    int ShellOpen(const std::wstring& file, const std::vector<std::wstring>& args, ChildShow show = ChildShow::Hidden);

    // wait=false tests without waiting; wait=true waits without limit, or until
    // the stop condition fires (the child is then ended, see Terminate). False
    // while the child runs; true with the exit code once it ended; true,
    // exitCode untouched, when no child was started.
    bool Wait(bool wait, int& exitCode);
    // The same with a limit in milliseconds.
    bool WaitFor(unsigned int milliseconds, int& exitCode);
    // Waits until the child ends or stop() returns true; in the latter case the
    // child (and its process group) is ended as by Terminate and the result is
    // kTerminatedExitCode.
    bool WaitOrStop(const std::function<bool()>& stop, int& exitCode);

    // Checked by Wait(true) and by the destructor (every 20 ms).
    void SetStopCondition(std::function<bool()> stop) { m_stop = std::move(stop); }
    // True when the stop condition ended the child.
    bool WasStopped() const { return m_stopped; }

    // Ends the child and its process group (SIGTERM, SIGKILL after a grace of
    // about a second) and reaps it; its exit code becomes 1. True when no child
    // was started or it has ended.
    bool Terminate();
    // Forgets the child (a running one goes on alone and is reaped later).
    void CloseProcessHandle();

    // Descriptors (borrowed) handed to the next Create as standard input and as
    // standard output and error; -1 gives /dev/null.
    void SetStdInput(int fd) { m_stdInput = fd; }
    void SetStdOutput(int fd) { m_stdOutput = fd; }
    // With keep set, and no standard output given, the next Create's child
    // writes its standard output and error into a pipe that the waits drain,
    // keeping the last 4 KB for GetLastOutputLine.
    void SetKeepOutput(bool keep) { m_keepOutput = keep; }
    // The last non-blank line the child wrote (trimmed), once the wait that saw
    // it end has returned; empty when it wrote nothing or output was not kept.
    std::string GetLastOutputLine() const;
    // The errno of the last failed start (ENOENT for a program not found), else 0.
    int GetStartError() const { return m_startError; }
    // The signal that ended the child, 0 when it exited by itself.
    int GetEndSignal() const { return m_process.GetEndSignal(); }

    const std::wstring& GetCommandLine() const { return m_commandLine; }
    bool IsStarted() const { return m_process.IsValid(); }
    pid_t GetPid() const { return m_process.GetPid(); }

private:
    // A child of the program, or something handed to the desktop that may outlive it.
    enum class StartKind { Child, Desktop };

    int Start(const std::string& path, std::vector<std::string> argv, StartKind kind);
    // WaitCollecting with the exit code Terminate promises.
    bool WaitExit(int timeoutMs, int& exitCode);
    // m_process.WaitExit that drains the kept output meanwhile.
    bool WaitCollecting(int timeoutMs, int& code);
    // Reads what the output pipe holds; false at its end.
    bool DrainOutput();

    std::wstring m_commandLine;
    int m_stdInput = -1;
    int m_stdOutput = -1;
    bool m_keepOutput = false;
    CUniqueFd m_outputRead;    // read end of the kept output, non-blocking
    std::string m_outputTail;  // at most the last 4 KB of the kept output
    int m_startError = 0;
    CProcess m_process;
    std::function<bool()> m_stop;
    bool m_terminated = false;
    bool m_stopped = false;
};
