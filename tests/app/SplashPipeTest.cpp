// The splash channel against a stand-in splash program (tvc_splash_client)
// that logs its arguments and every byte it receives.
#include "app/CSplashPipe.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CChildProcess.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// A wait that only a fault can use up: the test's own time-out is then the bound.
constexpr int kLongWaitMs = 60000;
constexpr int kShortWaitMs = 300;

std::string BinFolder() {
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    return bin ? bin : "";
}

// A pipe name no other test uses.
std::wstring PrivatePipeName() {
    static std::atomic<int> counter{0};
    return L"\\\\.\\pipe\\tvc-splash-test-" + std::to_wstring(::getpid()) + L"-" + std::to_wstring(++counter);
}

class SplashPipeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(BinFolder().empty()) << "TVC_TEST_BIN_DIR is not set"; }

    // A channel to the stand-in, in the mode given (nullopt: the well-behaved one).
    std::unique_ptr<CSplashPipe> Make(const std::optional<std::string>& mode, int handshakeWaitMs, int exitWaitMs,
                                      const std::string& program = "tvc_splash_client") {
        m_mode.Set(mode);
        m_options.pipeName = PrivatePipeName();
        m_options.program = platform::Utf8ToWide(BinFolder() + "/" + program);
        m_options.handshakeWaitMs = handshakeWaitMs;
        m_options.exitWaitMs = exitWaitMs;
        return std::make_unique<CSplashPipe>(m_options);
    }
    std::string Log() const { return ReadFileBytes(m_folder.File("splash.log")); }
    std::string ArgumentLine() const { return Log().substr(0, Log().find('\n')); }
    // What the stand-in received after its argument line.
    std::string Received() const {
        const std::string log = Log();
        const size_t end = log.find('\n');
        return end == std::string::npos ? std::string() : log.substr(end + 1);
    }
    static int EndCode(CSplashPipe& splash) {
        int code = -1;
        EXPECT_TRUE(splash.HasSplashEnded(code));
        return code;
    }

    CTempFolder m_folder;
    CScopedEnv m_log{"TVC_SPLASH_LOG", m_folder.File("splash.log")};
    CScopedEnv m_mode{"TVC_SPLASH_MODE", std::nullopt};
    CSplashPipe::Options m_options;
};

TEST_F(SplashPipeTest, LinesReachTheSplashProgramInOrderAndExitEndsIt) {
    auto splash = Make(std::nullopt, kLongWaitMs, kLongWaitMs);
    ASSERT_TRUE(splash->IsPipeValid());
    ASSERT_EQ(splash->Start(L"loading_uires"), CChildProcess::kStarted);
    EXPECT_EQ(ArgumentLine(), "args --pipename " + platform::WideToUtf8(m_options.pipeName) + " --pid " +
                                  std::to_string(::getpid()) + " --resoure_dir loading_uires");

    struct Row {
        int value;
        const char* line;
    } rows[] = {{150, "progress:100\n"}, {-5, "progress:0\n"},    {0, "progress:0\n"},
                {100, "progress:100\n"}, {101, "progress:100\n"}, {42, "progress:42\n"}};
    std::string expected;
    for (const Row& r : rows) {
        splash->SendProgress(r.value);
        expected += r.line;
    }
    splash->SendState("加载中...");
    expected += "state:加载中...\n";
    splash->SendState("");
    expected += "state:\n";
    splash->SendState("a\nexit:\r\nb");  // a line break cannot smuggle in a command
    expected += "state:a exit:  b\n";
    splash->Exit();
    expected += "exit:\n";

    EXPECT_EQ(EndCode(*splash), 0);  // it ended on "exit:" by itself, nobody killed it
    EXPECT_EQ(Received(), expected);
}

TEST_F(SplashPipeTest, AProgramThatDoesNotGreetExactlyIsKilledAfterTheWait) {
    struct Row {
        const char* mode;
    } rows[] = {{"hello-lf"}, {"silent"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        ::unlink(m_folder.File("splash.log").c_str());
        auto splash = Make(r.mode, kShortWaitMs, kShortWaitMs);
        ASSERT_EQ(splash->Start(L"loading_uires"), CChildProcess::kStarted);
        EXPECT_EQ(EndCode(*splash), CChildProcess::kTerminatedExitCode);
        // Later lines go nowhere and fail silently.
        splash->SendProgress(50);
        splash->SendState("加载中...");
        splash->Exit();
        EXPECT_EQ(Received(), "");
    }
}

TEST_F(SplashPipeTest, AProgramThatEndsBeforeGreetingEndsTheWaitAtOnce) {
    // Were the whole wait used, the program would be killed and report the kill's code.
    auto splash = Make("early-end", kLongWaitMs, kLongWaitMs);
    ASSERT_EQ(splash->Start(L"loading_uires"), CChildProcess::kStarted);
    EXPECT_EQ(EndCode(*splash), 3);
}

TEST_F(SplashPipeTest, AProgramThatIgnoresExitIsKilledAfterTheBoundedWait) {
    auto splash = Make("ignore-exit", kLongWaitMs, kShortWaitMs);
    ASSERT_EQ(splash->Start(L"loading_uires"), CChildProcess::kStarted);
    splash->SendProgress(100);
    splash->Exit();
    EXPECT_EQ(EndCode(*splash), CChildProcess::kTerminatedExitCode);
    EXPECT_EQ(Received(), "progress:100\nexit:\n");
}

TEST_F(SplashPipeTest, AMissingProgramGivesTheNegativeCodeAndSilentSends) {
    auto splash = Make(std::nullopt, kLongWaitMs, kLongWaitMs, "no-such-splash-program");
    EXPECT_EQ(splash->Start(L"loading_uires"), CChildProcess::kProgramNotFound);
    splash->SendProgress(30);
    splash->SendState("加载中...");
    splash->Exit();
    splash->Close();
    int code = -1;
    EXPECT_TRUE(splash->HasSplashEnded(code));
    EXPECT_EQ(code, -1);  // nothing was started
    EXPECT_EQ(Log(), "");
}

TEST_F(SplashPipeTest, CloseAndDestructionKillARunningSplashProgram) {
    auto closed = Make("ignore-exit", kLongWaitMs, kLongWaitMs);
    ASSERT_EQ(closed->Start(L"loading_uires"), CChildProcess::kStarted);
    closed->Close();
    EXPECT_EQ(EndCode(*closed), CChildProcess::kTerminatedExitCode);

    auto destroyed = Make("ignore-exit", kLongWaitMs, kLongWaitMs);
    ASSERT_EQ(destroyed->Start(L"loading_uires"), CChildProcess::kStarted);
    const pid_t pid = destroyed->GetSplashPid();
    ASSERT_GT(pid, 0);
    destroyed.reset();
    // Killed and reaped: the pid names no process any more.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(SplashPipeTest, TheShippedSplashProgramGreetsFollowsAndEndsOnExit) {
    // Without a display it speaks the pipe and shows nothing.
    CScopedEnv noDisplay("DISPLAY", std::nullopt);
    CScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    auto splash = Make(std::nullopt, kLongWaitMs, kLongWaitMs, "ZirnSetupLoading");
    ASSERT_EQ(splash->Start(L"loading_uires"), CChildProcess::kStarted);
    splash->SendState("加载中...");
    splash->SendProgress(30);
    splash->Exit();
    EXPECT_EQ(EndCode(*splash), 0);  // greeted in time, then ended on "exit:" by itself
}

TEST_F(SplashPipeTest, APipeNameInUseLeavesTheSecondChannelSilent) {
    auto first = Make(std::nullopt, kShortWaitMs, kShortWaitMs);
    ASSERT_TRUE(first->IsPipeValid());
    CSplashPipe second(m_options);
    EXPECT_FALSE(second.IsPipeValid());
    second.SendProgress(10);
    second.Exit();
    EXPECT_TRUE(first->IsPipeValid());
}

}  // namespace
