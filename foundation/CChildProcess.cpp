/*
 * Starts and watches one child process on POSIX. Create runs a program with arguments; ShellOpen
 * runs a program directly or hands a document, folder or web address to xdg-open. Both record a
 * joined command line and go through Start, which can route the child's output into a non-blocking
 * pipe. Every wait ends in WaitCollecting, which drains that pipe into a bounded tail while
 * polling for exit, so GetLastOutputLine can report the latest line. Terminate and the stop
 * callback end a child early, which makes its exit code kTerminatedExitCode.
 */
#include "foundation/CChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

namespace {

constexpr int kStopPollMs = 20;
// Time a child has between SIGTERM and SIGKILL to clean up (a converter removes
// its work folder); only a child that ignores SIGTERM takes all of it.
constexpr int kTerminateGraceMs = 1000;
// SIGKILL cannot be refused; this only bounds a wait on a child stuck in the kernel.
constexpr int kReapAfterKillMs = 5000;
// A wait that also collects the child's output looks at its exit at least this often,
// in case something the child started keeps the output open.
constexpr int kOutputPollMs = 100;
// Bytes of the child's output kept for its last line.
constexpr size_t kOutputTailBytes = 4096;

// The length the desktop start-up counted: each piece followed by a blank,
// the last blank standing for the terminating zero.
size_t JoinedLength(const std::vector<std::wstring>& pieces) {
    size_t n = 0;
    for (const std::wstring& p : pieces)
        n += p.size() + 1;
    // Example: program "a" with argument "bc" counts 2 + 3 = 5, which is the length of "a bc" plus
    // its terminating zero. An empty list counts 1.
    return n == 0 ? 1 : n;
}

std::wstring Join(const std::vector<std::wstring>& pieces) {
    std::wstring text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += L' ';
        text += pieces[i];
    }
    return text;
}

bool IsHttpAddress(const std::wstring& text) {
    // An rfind at position 0 works as a prefix test.
    return text.rfind(L"http://", 0) == 0 || text.rfind(L"https://", 0) == 0;
}

}  // namespace

// Blocks until the child exits, or until the stop callback (when one is set) ends it.
CChildProcess::~CChildProcess() {
    if (!m_process.IsValid())
        return;
    int exitCode = 0;
    Wait(true, exitCode);
}

int CChildProcess::Start(const std::string& path, std::vector<std::string> argv, StartKind kind) {
    // Every start clears the previous run's flags, start error and output tail.
    m_terminated = false;
    m_stopped = false;
    m_startError = 0;
    m_outputRead.Reset();
    m_outputTail.clear();
    if (path.empty()) {
        m_startError = ENOENT;
        return kProgramNotFound;
    }
    SpawnOptions options;
    options.stdInput = m_stdInput;
    options.stdOutput = m_stdOutput;
    options.endWithParent = kind == StartKind::Child;
    // Held in a local, so after Start returns only the child side keeps the write end, and reads
    // can see the end of output.
    CUniqueFd outputWrite;
    // A pipe is made only when output is to be kept and no output descriptor was given. O_CLOEXEC
    // keeps both ends out of programs started later.
    if (m_keepOutput && m_stdOutput < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            m_startError = errno;
            return kStartFailed;
        }
        m_outputRead.Reset(fds[0]);
        outputWrite.Reset(fds[1]);
        // Non-blocking, so DrainOutput can read until EAGAIN without stalling the wait loop.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        options.stdOutput = fds[1];
    }
    const SpawnResult result = CProcess::Spawn(path, argv, options, m_process, &m_startError);
    // On any failure the read end is closed, so no later wait tries to collect output.
    if (result != SpawnResult::Started)
        m_outputRead.Reset();
    switch (result) {
    case SpawnResult::Started:
        return kStarted;
    case SpawnResult::NotFound:
        return kProgramNotFound;
    case SpawnResult::Failed:
        break;
    }
    return kStartFailed;
}

int CChildProcess::Create(const std::wstring& program, const std::vector<std::wstring>& args, ChildShow /*show*/) {
    std::vector<std::wstring> pieces;
    pieces.reserve(args.size() + 1);
    pieces.push_back(program);
    pieces.insert(pieces.end(), args.begin(), args.end());
    // The length is checked against the limit before anything is converted or started.
    if (JoinedLength(pieces) > kMaxCommandLine)
        return kStartFailed;
    m_commandLine = Join(pieces);

    std::vector<std::string> argv;
    argv.reserve(pieces.size());
    for (const std::wstring& p : pieces)
        argv.push_back(Unicode2Utf8(p));
    // An empty resolved path makes Start report kProgramNotFound with ENOENT.
    const std::string path = ResolveProgramPath(argv.front());
    return Start(path, std::move(argv), StartKind::Child);
}

int CChildProcess::ShellOpen(const std::wstring& file, const std::vector<std::wstring>& args, ChildShow /*show*/) {
    if (JoinedLength(args) > kMaxShellParameters)
        return kStartFailed;
    m_commandLine = Join(args);

    const std::string target = Unicode2Utf8(file);
    const std::string program = ResolveProgramPath(target);
    // A file that resolves as a program runs directly with the given arguments, as a desktop
    // start.
    if (!program.empty()) {
        std::vector<std::string> argv{target};
        for (const std::wstring& a : args)
            argv.push_back(Unicode2Utf8(a));
        return Start(program, std::move(argv), StartKind::Desktop);
    }
    // Documents, folders and web addresses have no arguments of their own.
    if (!args.empty())
        return kStartFailed;
    // Web addresses pass without a file check; anything else must exist on disk.
    if (!IsHttpAddress(file) && !PathIsExist(file))
        return kProgramNotFound;
    const std::string opener = ResolveProgramPath("xdg-open");
    if (opener.empty())
        return kStartFailed;
    return Start(opener, {"xdg-open", target}, StartKind::Desktop);
}

bool CChildProcess::Wait(bool wait, int& exitCode) {
    if (!m_process.IsValid())
        return true;
    // A non-blocking check that looks for exit only once.
    if (!wait)
        return WaitFor(0, exitCode);
    if (m_stop)
        return WaitOrStop(m_stop, exitCode);
    return WaitExit(-1, exitCode);
}

bool CChildProcess::WaitFor(unsigned int milliseconds, int& exitCode) {
    if (!m_process.IsValid())
        return true;
    // Clamped because a negative timeout means waiting with no limit: 4294967295 ms becomes
    // INT_MAX.
    return WaitExit(milliseconds > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(milliseconds),
                    exitCode);
}

bool CChildProcess::WaitExit(int timeoutMs, int& exitCode) {
    int code = 0;
    if (!WaitCollecting(timeoutMs, code))
        return false;
    // A child ended by Terminate reports kTerminatedExitCode, whatever code it actually returned.
    exitCode = m_terminated ? kTerminatedExitCode : code;
    return true;
}

bool CChildProcess::WaitCollecting(int timeoutMs, int& code) {
    using Clock = std::chrono::steady_clock;
    // With no limit the deadline is unused, and the loop then leaves only on exit or at the end of
    // output.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (m_outputRead.IsValid()) {
        // Exit is checked before each poll, and the pipe is drained once more so that output
        // written just before exit still reaches the tail.
        if (m_process.WaitExit(0, code)) {
            DrainOutput();
            m_outputRead.Reset();
            return true;
        }
        int step = kOutputPollMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            // Each poll lasts at most 100 ms between exit checks and never runs past the deadline.
            step = std::min<int>(step, static_cast<int>(left.count()));
        }
        pollfd p{m_outputRead.Get(), POLLIN, 0};
        if (poll(&p, 1, step) > 0 && !DrainOutput())
            m_outputRead.Reset();  // end of output
    }
    // Once the pipe is closed, or if it was never opened, the remaining time goes to a plain wait
    // for exit.
    int left = timeoutMs;
    if (timeoutMs >= 0) {
        left = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    }
    return m_process.WaitExit(left, code);
}

bool CChildProcess::DrainOutput() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_outputRead.Get(), buffer, sizeof buffer);
        if (n > 0) {
            m_outputTail.append(buffer, static_cast<size_t>(n));
            if (m_outputTail.size() > kOutputTailBytes) {
                // Only the last 4096 bytes are kept: a tail of 4000 bytes plus a read of 200 drops
                // its first 104.
                m_outputTail.erase(0, m_outputTail.size() - kOutputTailBytes);
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0;  // nothing more for now (EAGAIN); 0 is the end of the output
    }
}

std::string CChildProcess::GetLastOutputLine() const {
    // Progress lines end in '\r', ordinary ones in '\n'.
    const char* const kBlank = " \t\r\n";
    // Example: for the tail "50%\r60%\r\n", end lands on the second '%', the preceding '\r' marks
    // the line start, and the result is "60%".
    const size_t end = m_outputTail.find_last_not_of(kBlank);
    if (end == std::string::npos)
        return {};
    const size_t start = m_outputTail.find_last_of("\r\n", end);
    const std::string line = m_outputTail.substr(start == std::string::npos ? 0 : start + 1,
                                                 end + 1 - (start == std::string::npos ? 0 : start + 1));
    const size_t first = line.find_first_not_of(kBlank);
    return first == std::string::npos ? std::string() : line.substr(first);
}

bool CChildProcess::WaitOrStop(const std::function<bool()>& stop, int& exitCode) {
    if (!m_process.IsValid())
        return true;
    int code = 0;
    // Checks for exit and collects output in 20 ms slices, asking the stop callback between
    // slices.
    while (!WaitCollecting(kStopPollMs, code)) {
        if (m_process.HasEnded())
            break;
        if (stop && stop()) {
            m_stopped = true;
            Terminate();
            // After Terminate's own wait, a zero-time wait is enough to fetch the exit code.
            return Wait(false, exitCode);
        }
    }
    exitCode = m_terminated ? kTerminatedExitCode : code;
    return true;
}

bool CChildProcess::Terminate() {
    if (!m_process.IsValid() || m_process.HasEnded())
        return true;
    // m_terminated is set only when the signal step succeeds. The wait that follows, up to 5 s,
    // also drains the output.
    if (!m_process.Terminate(kTerminateGraceMs))
        return false;
    m_terminated = true;
    int code = 0;
    WaitCollecting(kReapAfterKillMs, code);
    return true;
}

void CChildProcess::CloseProcessHandle() {
    // Drops the process and the output pipe without waiting for the child.
    m_process.Release();
    m_outputRead.Reset();
}
