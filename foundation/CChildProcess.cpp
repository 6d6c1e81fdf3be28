#include "foundation/CChildProcess.h"

#include <climits>

#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

namespace {

constexpr int kStopPollMs = 20;
// SIGKILL cannot be refused; this only bounds a wait on a child stuck in the kernel.
constexpr int kReapAfterKillMs = 5000;

// The length the desktop start-up counted: each piece followed by a blank,
// the last blank standing for the terminating zero.
size_t JoinedLength(const std::vector<std::wstring>& pieces) {
    size_t n = 0;
    for (const std::wstring& p : pieces) n += p.size() + 1;
    return n == 0 ? 1 : n;
}

std::wstring Join(const std::vector<std::wstring>& pieces) {
    std::wstring text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text += L' ';
        text += pieces[i];
    }
    return text;
}

bool IsHttpAddress(const std::wstring& text) {
    return text.rfind(L"http://", 0) == 0 || text.rfind(L"https://", 0) == 0;
}

}  // namespace

CChildProcess::~CChildProcess() {
    if (!m_process.IsValid()) return;
    int exitCode = 0;
    Wait(true, exitCode);
}

int CChildProcess::Start(const std::string& path, std::vector<std::string> argv) {
    m_terminated = false;
    m_stopped = false;
    if (path.empty()) return kProgramNotFound;
    SpawnOptions options;
    options.stdInput = m_stdInput;
    options.stdOutput = m_stdOutput;
    switch (CProcess::Spawn(path, argv, options, m_process)) {
        case SpawnResult::Started: return kStarted;
        case SpawnResult::NotFound: return kProgramNotFound;
        case SpawnResult::Failed: break;
    }
    return kStartFailed;
}

int CChildProcess::Create(const std::wstring& program, const std::vector<std::wstring>& args,
                          ChildShow /*show*/) {
    std::vector<std::wstring> pieces;
    pieces.reserve(args.size() + 1);
    pieces.push_back(program);
    pieces.insert(pieces.end(), args.begin(), args.end());
    if (JoinedLength(pieces) > kMaxCommandLine) return kStartFailed;
    m_commandLine = Join(pieces);

    std::vector<std::string> argv;
    argv.reserve(pieces.size());
    for (const std::wstring& p : pieces) argv.push_back(Unicode2Utf8(p));
    const std::string path = ResolveProgramPath(argv.front());
    return Start(path, std::move(argv));
}

int CChildProcess::ShellOpen(const std::wstring& file, const std::vector<std::wstring>& args,
                             ChildShow /*show*/) {
    if (JoinedLength(args) > kMaxShellParameters) return kStartFailed;
    m_commandLine = Join(args);

    const std::string target = Unicode2Utf8(file);
    const std::string program = ResolveProgramPath(target);
    if (!program.empty()) {
        std::vector<std::string> argv{target};
        for (const std::wstring& a : args) argv.push_back(Unicode2Utf8(a));
        return Start(program, std::move(argv));
    }
    // Documents, folders and web addresses have no arguments of their own.
    if (!args.empty()) return kStartFailed;
    if (!IsHttpAddress(file) && !PathIsExist(file)) return kProgramNotFound;
    const std::string opener = ResolveProgramPath("xdg-open");
    if (opener.empty()) return kStartFailed;
    return Start(opener, {"xdg-open", target});
}

bool CChildProcess::Wait(bool wait, int& exitCode) {
    if (!m_process.IsValid()) return true;
    if (!wait) return WaitFor(0, exitCode);
    if (m_stop) return WaitOrStop(m_stop, exitCode);
    return WaitExit(-1, exitCode);
}

bool CChildProcess::WaitFor(unsigned int milliseconds, int& exitCode) {
    if (!m_process.IsValid()) return true;
    return WaitExit(milliseconds > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(milliseconds),
                    exitCode);
}

bool CChildProcess::WaitExit(int timeoutMs, int& exitCode) {
    int code = 0;
    if (!m_process.WaitExit(timeoutMs, code)) return false;
    exitCode = m_terminated ? kTerminatedExitCode : code;
    return true;
}

bool CChildProcess::WaitOrStop(const std::function<bool()>& stop, int& exitCode) {
    if (!m_process.IsValid()) return true;
    int code = 0;
    while (!m_process.WaitExit(kStopPollMs, code)) {
        if (m_process.HasEnded()) break;
        if (stop && stop()) {
            m_stopped = true;
            Terminate();
            return Wait(false, exitCode);
        }
    }
    exitCode = m_terminated ? kTerminatedExitCode : code;
    return true;
}

bool CChildProcess::Terminate() {
    if (!m_process.IsValid() || m_process.HasEnded()) return true;
    if (!m_process.Kill()) return false;
    m_terminated = true;
    int code = 0;
    m_process.WaitExit(kReapAfterKillMs, code);
    return true;
}

void CChildProcess::CloseProcessHandle() { m_process.Release(); }
