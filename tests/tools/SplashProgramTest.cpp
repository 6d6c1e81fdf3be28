// The splash program of the program folder, run as a program against a pipe
// served by the test: its greeting, the lines it follows and the three ways
// it ends. Without a display it speaks the pipe and shows nothing; with a
// private X server (Xvfb, when installed) its window is compared with the
// reference pictures at 100 and 150 percent.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CNamedPipeServer.h"
#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/win/Process.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/ProcTestHelpers.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/tools/XWindowCapture.h"

namespace {

constexpr int kBoundMs = 20000;

std::string Bin(const std::string& name) {
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + name;
}

std::wstring PipeName() {
    static std::atomic<int> counter{0};
    return L"tvc-splash-program-" + std::to_wstring(::getpid()) + L"-" + std::to_wstring(++counter);
}

// A private X server for one test: Xvfb picks a free display and says which.
class PrivateXServer {
public:
    PrivateXServer() {
        proctest::Pipe& output = m_output;
        if (output.read < 0)
            return;
        // The display's number comes on standard output, among whatever the server says.
        SpawnOptions options;
        options.stdOutput = output.write;
        const SpawnResult started = CProcess::Spawn(
            "/usr/bin/Xvfb", {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, options,
            m_server);
        output.CloseWrite();
        if (started != SpawnResult::Started)
            return;
        for (int line = 0; line < 50 && m_display.empty(); ++line) {
            const std::string text = proctest::ReadLine(output.read, kBoundMs);
            if (text.empty())
                continue;
            if (text.find_first_not_of("0123456789") == std::string::npos)
                m_display = ":" + text;
        }
    }
    ~PrivateXServer() {
        if (m_server.IsValid()) {
            m_server.Kill();
            int code = 0;
            m_server.WaitExit(kBoundMs, code);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    proctest::Pipe m_output;  // kept open: the server may write to it while it runs
    CProcess m_server;
    std::string m_display;
};

// The splash program and the pipe it talks to.
class SplashProgramTest : public ::testing::Test {
protected:
    // Starts the splash program (the one built, unless another path is given) for process
    // pid; true once it has greeted.
    bool StartSplash(pid_t pid, const std::string& program = Bin("ZirnSetupLoading")) {
        const std::vector<std::string> argv{
            "ZirnSetupLoading", "--pipename",   platform::WideToUtf8(m_name), "--pid", std::to_string(pid),
            "--resoure_dir",    "loading_uires"};
        const int output = ::open(m_output.File("splash.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        SpawnOptions options;
        options.stdOutput = output;
        const SpawnResult started = CProcess::Spawn(program, argv, options, m_splash);
        if (output >= 0)
            ::close(output);
        if (started != SpawnResult::Started)
            return false;
        if (m_pipe->WaitConnect(kBoundMs) < 0)
            return false;
        char hello[16] = {};
        return m_pipe->Read(hello, sizeof hello, kBoundMs) == 5 && std::string(hello, 5) == "hello";
    }
    // Expects the splash program to end by itself within the bound with that code.
    void ExpectEndCode(int expected) {
        int code = -1;
        if (!m_splash.WaitExit(kBoundMs, code)) {
            m_splash.Kill();
            code = -1;
        }
        EXPECT_EQ(code, expected) << "the splash program said: " << ReadFileBytes(m_output.File("splash.out"));
    }

    // Points the splash program at a private X server; false with a failure when
    // Xvfb is not installed or would not start.
    bool UsePrivateDisplay() {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) {
            ADD_FAILURE() << "Xvfb is not installed (the package xvfb)";
            return false;
        }
        m_server = std::make_unique<PrivateXServer>();
        if (m_server->Display().empty()) {
            ADD_FAILURE() << "Xvfb did not start";
            return false;
        }
        m_noDisplay.Set(m_server->Display());
        m_gl.emplace("GDK_GL", "disable");
        // What GTK keeps until the process ends is no leak of the program's.
        m_lsan.emplace("LSAN_OPTIONS", std::string("suppressions=") + TVC_SPLASH_LSAN_SUPPRESSIONS);
        return true;
    }

    proctest::PrivateRuntimeDir m_runtime;
    CTempFolder m_output;  // what the splash program writes
    CScopedEnv m_noDisplay{"DISPLAY", std::nullopt};
    CScopedEnv m_noWayland{"WAYLAND_DISPLAY", std::nullopt};
    std::wstring m_name = PipeName();
    std::unique_ptr<CNamedPipeServer> m_pipe = std::make_unique<CNamedPipeServer>(m_name);
    CProcess m_splash;
    std::unique_ptr<PrivateXServer> m_server;
    std::optional<CScopedEnv> m_gl;
    std::optional<CScopedEnv> m_lsan;
};

TEST_F(SplashProgramTest, GreetsFollowsTheLinesAndEndsOnExit) {
    ASSERT_TRUE(m_pipe->IsValid());
    ASSERT_TRUE(StartSplash(::getpid()));
    EXPECT_TRUE(m_pipe->Write("progress:30\n"));
    EXPECT_TRUE(m_pipe->Write("state:加载中...\nprogress:"));  // a line may come in pieces
    EXPECT_TRUE(m_pipe->Write("60\nunknown:1\n"));
    EXPECT_TRUE(m_pipe->Write("exit:\n"));
    ExpectEndCode(0);
}

TEST_F(SplashProgramTest, EndsWhenTheConnectionCloses) {
    ASSERT_TRUE(StartSplash(::getpid()));
    m_pipe->Close();
    ExpectEndCode(0);
}

TEST_F(SplashProgramTest, EndsWhenTheProgramItServesEnds) {
    CProcess program;
    ASSERT_EQ(CProcess::Spawn(proctest::HelperPath(), {"tvc_proc_helper", "sleep", "60000"}, SpawnOptions{}, program),
              SpawnResult::Started);
    ASSERT_TRUE(StartSplash(program.GetPid()));
    ASSERT_TRUE(program.Kill());
    int code = 0;
    ASSERT_TRUE(program.WaitExit(kBoundMs, code));
    ExpectEndCode(0);
}

TEST_F(SplashProgramTest, WithoutAListenerOrWithWrongArgumentsItEndsAtOnce) {
    struct Row {
        std::vector<std::string> args;
        int code;
    } rows[] = {
        {{"--pipename", "tvc-nobody-listens-here", "--pid", "1", "--resoure_dir", "loading_uires"}, 1},
        {{"--pid", "1"}, 2},
        {{"--pipename", "x", "--colour", "red"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.size());
        std::vector<std::string> argv{"ZirnSetupLoading"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        ASSERT_EQ(CProcess::Spawn(Bin("ZirnSetupLoading"), argv, SpawnOptions{}, m_splash), SpawnResult::Started);
        ExpectEndCode(r.code);
    }
}

TEST_F(SplashProgramTest, WithoutItsWindowProgramItFollowsTheLinesAndEnds) {
    // The greeting program alone in a folder: it has no window program to become.
    CTempFolder alone;
    const std::string program = alone.File("ZirnSetupLoading");
    std::filesystem::copy_file(Bin("ZirnSetupLoading"), program);
    struct Row {
        const char* name;
        bool closeConnection;
    } rows[] = {{"exit line", false}, {"connection closed", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(StartSplash(::getpid(), program));
        EXPECT_TRUE(m_pipe->Write("progress:30\nstate:加载中...\n"));
        if (r.closeConnection)
            m_pipe->Close();
        else
            EXPECT_TRUE(m_pipe->Write("exit:\n"));
        ExpectEndCode(0);
        m_name = PipeName();
        m_pipe = std::make_unique<CNamedPipeServer>(m_name);
    }
}

// An X display that takes connections and never answers them: a client opening it waits for
// ever in the connection's set-up.
class SilentXDisplay {
public:
    SilentXDisplay() {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The abstract name is the one X clients try first; a number nobody uses is looked for.
        for (int number = 7000 + ::getpid() % 1000; m_socket >= 0 && number < 9000 && m_display.empty(); ++number) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_socket, 4) == 0)
                m_display = ":" + std::to_string(number);
        }
    }
    ~SilentXDisplay() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentXDisplay(const SilentXDisplay&) = delete;
    SilentXDisplay& operator=(const SilentXDisplay&) = delete;
    const std::string& Display() const { return m_display; }

private:
    int m_socket = -1;
    std::string m_display;
};

TEST_F(SplashProgramTest, GreetsBeforeItsDisplayHasAnswered) {
    // The program waits for the greeting: a display that is slow to open must not hold it up.
    SilentXDisplay silent;
    ASSERT_FALSE(silent.Display().empty());
    m_noDisplay.Set(silent.Display());
    EXPECT_TRUE(StartSplash(::getpid()));
    // Still waiting for its display: it is ended here.
    int code = 0;
    EXPECT_FALSE(m_splash.WaitExit(0, code));
    m_splash.Kill();
    EXPECT_TRUE(m_splash.WaitExit(kBoundMs, code));
}

std::string ReferencePath(const std::string& name) { return std::string(TVC_TOOLS_REFERENCE) + "/" + name + ".png"; }

void CheckAgainstReference(const std::string& shot, const std::string& name) {
    const std::string reference = ReferencePath(name);
    if (std::getenv("TVC_UI_REFERENCE_UPDATE")) {
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    SOUI::BitmapPtr picture = SOUI::CImageDecoder::DecodeFile(shot);
    ASSERT_TRUE(picture) << "no picture " << shot;
    EXPECT_TRUE(SOUI::MatchesReferenceFile(*picture, reference, name));
}

TEST_F(SplashProgramTest, TheWindowAtOneHundredAndOneHundredFiftyPercent) {
    ASSERT_TRUE(UsePrivateDisplay());
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        CTempFolder config;
        CScopedEnv forcedScale("TVC_SPLASH_SCALE", std::to_string(scale));
        CScopedEnv snapshot("TVC_SPLASH_SNAPSHOT", config.File("splash.png"));
        ASSERT_TRUE(StartSplash(::getpid()));
        EXPECT_TRUE(m_pipe->Write("progress:60\nstate:正在获取服务器数据...\nexit:\n"));
        ExpectEndCode(0);
        CheckAgainstReference(config.File("splash.png"), "splash_window_" + std::to_string(scale));
        // The next round gets a fresh connection.
        m_name = PipeName();
        m_pipe = std::make_unique<CNamedPipeServer>(m_name);
    }
}

// The window as the screen shows it, captured from outside the splash program, matches the
// picture the program takes of itself once it has drawn the lines it was told.
TEST_F(SplashProgramTest, TheWindowOnTheScreenMatchesItsReference) {
    // Nothing to compare with while the references are being written (a developer's run only).
    if (std::getenv("TVC_UI_REFERENCE_UPDATE"))
        GTEST_SKIP() << "the references are being written";
    ASSERT_TRUE(UsePrivateDisplay());
    XWindowCapture capture(m_server->Display());
    ASSERT_TRUE(capture.IsOpen());
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        SOUI::BitmapPtr expected =
            SOUI::CImageDecoder::DecodeFile(ReferencePath("splash_window_" + std::to_string(scale)));
        ASSERT_TRUE(expected);
        CScopedEnv forcedScale("TVC_SPLASH_SCALE", std::to_string(scale));
        ASSERT_TRUE(StartSplash(::getpid()));
        EXPECT_TRUE(m_pipe->Write("progress:60\nstate:正在获取服务器数据...\n"));
        // The window shows the lines some time after they were written: it is read until it
        // matches, within the bound.
        SOUI::BitmapPtr last;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        for (;;) {
            if (SOUI::BitmapPtr picture = capture.CaptureWindowOf(m_splash.GetPid()))
                last = picture;
            if ((last && SOUI::DifferingPixelShare(*last, *expected) <= SOUI::kPictureShareTolerance) ||
                std::chrono::steady_clock::now() >= end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(last) << "the splash window was not captured";
        EXPECT_TRUE(SOUI::PicturesMatch(*last, *expected, "splash_window_" + std::to_string(scale)));
        EXPECT_TRUE(m_pipe->Write("exit:\n"));
        ExpectEndCode(0);
        // The next round gets a fresh connection.
        m_name = PipeName();
        m_pipe = std::make_unique<CNamedPipeServer>(m_name);
    }
}

}  // namespace

namespace {

TEST_F(SplashProgramTest, WithItsWindowUpItEndsWhenTheProgramItServesEnds) {
    ASSERT_TRUE(UsePrivateDisplay());
    CProcess program;
    ASSERT_EQ(CProcess::Spawn(proctest::HelperPath(), {"tvc_proc_helper", "sleep", "60000"}, SpawnOptions{}, program),
              SpawnResult::Started);
    ASSERT_TRUE(StartSplash(program.GetPid()));
    EXPECT_TRUE(m_pipe->Write("progress:30\nstate:加载中...\n"));
    ASSERT_TRUE(program.Kill());
    int code = 0;
    ASSERT_TRUE(program.WaitExit(kBoundMs, code));
    ExpectEndCode(0);
}

}  // namespace
