#include "app/CSplashPipe.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "foundation/DebugOutput.h"
#include "app/ProgramFolderFile.h"

namespace {

constexpr char kHello[] = "hello";
constexpr size_t kHelloSize = sizeof kHello - 1;
// The pipe's buffers as the splash program expects them (bytes); the socket's
// own buffers are larger, so they only document the contract.
constexpr uint32_t kPipeBufferSize = 10240;

void SleepMs(int milliseconds) {
    if (milliseconds > 0)
        ::poll(nullptr, 0, milliseconds);
}

}  // namespace

CSplashPipe* CSplashPipe::Instance() {
    static CSplashPipe instance;
    return &instance;
}

CSplashPipe::CSplashPipe() : CSplashPipe(Options{}) {}

CSplashPipe::CSplashPipe(Options options)
    : m_options(std::move(options)),
      m_pipe(m_options.pipeName, 0, 0, 1, kPipeBufferSize, kPipeBufferSize, 0, nullptr) {
    if (!m_pipe.IsValid())
        DebugLine(L"splash pipe: %s\n", m_pipe.GetErrorText().c_str());
}

CSplashPipe::~CSplashPipe() {
    Close();
    m_pipe.Close();
}

int CSplashPipe::Start(const std::wstring& resourceFolder) {
    const std::wstring program = m_options.program.empty() ? ProgramFolderFile(kProgramName) : m_options.program;
    if (program.empty())
        return CChildProcess::kProgramNotFound;
    const std::vector<std::wstring> args{L"--pipename",    m_options.pipeName, L"--pid", std::to_wstring(::getpid()),
                                         L"--resoure_dir", resourceFolder};
    const int started = m_process.Create(program, args, ChildShow::Normal);
    if (started != CChildProcess::kStarted)
        return started;
    WaitForHello();
    return started;
}

void CSplashPipe::WaitForHello() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_options.handshakeWaitMs);
    bool hungUp = false;  // the client closed its end without greeting
    for (;;) {
        int exitCode = 0;
        if (m_process.WaitFor(0, exitCode))
            return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            DebugOutput(L"splash program did not greet in time\n");
            m_process.Terminate();
            return;
        }
        int waiting = -1;  // bytes the client has sent; -1 before it connects
        // Accepting never blocks here: the wait is the one below.
        if (m_pipe.WaitConnect(0) >= 0) {
            char peeked[kHelloSize + 1] = {};
            waiting = m_pipe.Peek(peeked, sizeof peeked);
            if (waiting == static_cast<int>(kHelloSize) && std::memcmp(peeked, kHello, kHelloSize) == 0) {
                char taken[kHelloSize];
                m_pipe.Read(taken, sizeof taken, 0);
                return;
            }
        }
        const int pause = static_cast<int>(std::min<long long>(left, kPollMs));
        if (waiting > 0 || hungUp) {
            // Bytes that are not the greeting (or only its start), or a closed client: looked
            // at again after the pause, as they would be without the wake-up below.
            SleepMs(pause);
            continue;
        }
        // Nothing yet: the wait ends as soon as the client connects or writes, so the start
        // goes on the moment the greeting is there.
        pollfd news{m_pipe.GetHandle(), POLLIN, 0};
        const int ready = ::poll(&news, 1, pause);
        // A connected client that wakes the wait with nothing to read has hung up.
        char none;
        hungUp = ready > 0 && waiting == 0 && m_pipe.Peek(&none, 1) <= 0;
    }
}

void CSplashPipe::Send(const std::string& line) {
    // Unchecked: without a listening splash program the line is lost.
    m_pipe.Write(line);
}

void CSplashPipe::SendProgress(int percent) { Send("progress:" + std::to_string(std::clamp(percent, 0, 100)) + "\n"); }

void CSplashPipe::SendState(const std::string& utf8Text) {
    // A line break inside the text would end the line early and let the rest
    // pass for a command of its own.
    std::string text = utf8Text;
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    Send("state:" + text + "\n");
}

void CSplashPipe::Exit() {
    Send("exit:\n");
    DebugOutput(L"等待启动动画退出\n");
    int exitCode = 0;
    m_process.WaitFor(static_cast<unsigned int>(std::max(0, m_options.exitWaitMs)), exitCode);
    DebugOutput(L"动画退出成功\n");
    Close();
}

void CSplashPipe::Close() {
    if (m_process.IsStarted())
        m_process.Terminate();
}

bool CSplashPipe::HasSplashEnded(int& exitCode) { return m_process.WaitFor(0, exitCode); }
