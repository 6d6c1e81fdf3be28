#include "foundation/CChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProcTestHelpers.h"

using proctest::HelperPath;
using proctest::Pipe;
using proctest::ReadAll;
using proctest::ReadLine;
using proctest::Wide;

namespace {

std::vector<std::string> SplitNul(const std::string& data) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\0') {
            out.push_back(data.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Runs the helper with the arguments and returns what it wrote to standard output.
std::string RunHelper(const std::vector<std::wstring>& args, int* exitCode = nullptr) {
    Pipe out;
    CChildProcess child;
    child.SetStdOutput(out.write);
    EXPECT_EQ(child.Create(Wide(HelperPath()), args), CChildProcess::kStarted);
    out.CloseWrite();
    const std::string data = ReadAll(out.read);
    int code = -1000;
    EXPECT_TRUE(child.WaitFor(10000, code));
    if (exitCode != nullptr)
        *exitCode = code;
    return data;
}

// A pid that no longer runs: gone, or a zombie waiting for its parent.
bool HasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

bool EndsWithin(pid_t pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HasEnded(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling, bounded above
    }
    return HasEnded(pid);
}

}  // namespace

TEST(CChildProcess, ReturnsTheChildsExitCode) {
    const struct {
        const wchar_t* code;
        int expected;
    } rows[] = {{L"0", 0}, {L"3", 3}, {L"255", 255}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        CChildProcess child;
        ASSERT_EQ(child.Create(Wide(HelperPath()), {L"exit", row.code}), CChildProcess::kStarted);
        int code = -1;
        ASSERT_TRUE(child.WaitFor(10000, code));
        EXPECT_EQ(code, row.expected);
    }
}

TEST(CChildProcess, MissingProgramIsNotFound) {
    CTempFolder dir;
    const std::wstring rows[] = {
        Wide(dir.Path() + "/no-such-program"),
        L"tvc-no-such-program-anywhere",
    };
    for (const auto& program : rows) {
        SCOPED_TRACE(std::string(program.begin(), program.end()));
        CChildProcess child;
        EXPECT_EQ(child.Create(program, {L"x"}), CChildProcess::kProgramNotFound);
        EXPECT_FALSE(child.IsStarted());
    }
}

TEST(CChildProcess, CommandLineLengthLimit) {
    const std::wstring program = Wide(HelperPath());
    // "program exit 0 PAD" is program + 8 + PAD characters long.
    const size_t fixed = program.size() + 8;
    const struct {
        size_t length;  // without the terminating zero
        int expected;
    } rows[] = {
        {CChildProcess::kMaxCommandLine, CChildProcess::kStartFailed},
        {CChildProcess::kMaxCommandLine - 1, CChildProcess::kStarted},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        CChildProcess child;
        const std::wstring pad(row.length - fixed, L'x');
        EXPECT_EQ(child.Create(program, {L"exit", L"0", pad}), row.expected);
        EXPECT_EQ(child.IsStarted(), row.expected == CChildProcess::kStarted);
        if (row.expected == CChildProcess::kStarted) {
            EXPECT_EQ(child.GetCommandLine().size(), row.length);
            int code = -1;
            EXPECT_TRUE(child.WaitFor(10000, code));
            EXPECT_EQ(code, 0);
        }
    }
}

TEST(CChildProcess, CommandLineIsTheProgramAloneWithoutArguments) {
    CChildProcess child;
    const std::wstring program = Wide(HelperPath());
    EXPECT_EQ(child.Create(program, {}), CChildProcess::kStarted);
    EXPECT_EQ(child.GetCommandLine(), program);
    int code = -1;
    EXPECT_TRUE(child.WaitFor(10000, code));
    EXPECT_EQ(code, 99);  // the helper's answer to a missing mode
}

TEST(CChildProcess, ArgumentsArriveExactly) {
    const std::vector<std::wstring> args = {
        L"echo",     L"two words",       L"\"quoted\"", L"it's",      L"$HOME",
        L"-leading", L"--opt=1",         L"",           L"tab\there", L"a\\b",
        L"*",        L"semi;colon|pipe", L"line\nfeed", L"中文 名字", L"\"unbalanced",
    };
    int code = -1;
    const std::vector<std::string> got = SplitNul(RunHelper(args, &code));
    EXPECT_EQ(code, 0);
    const std::vector<std::string> expected = {
        "two words", "\"quoted\"", "it's", "$HOME",           "-leading",   "--opt=1",   "",
        "tab\there", "a\\b",       "*",    "semi;colon|pipe", "line\nfeed", "中文 名字", "\"unbalanced",
    };
    EXPECT_EQ(got, expected);
}

TEST(CChildProcess, StandardInputIsEmptyAndNoDescriptorLeaks) {
    // A descriptor opened without close-on-exec must still not reach the child.
    const int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    EXPECT_EQ(RunHelper({L"stdin"}), "0");
    EXPECT_EQ(RunHelper({L"fds"}), "");
    close(leaky);
}

TEST(CChildProcess, WaitWithoutWaitingOnARunningChild) {
    CChildProcess child;
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
    int code = 777;
    EXPECT_FALSE(child.Wait(false, code));
    EXPECT_EQ(code, 777);
    EXPECT_TRUE(child.Terminate());
    EXPECT_TRUE(child.Wait(true, code));
    EXPECT_EQ(code, CChildProcess::kTerminatedExitCode);
}

TEST(CChildProcess, WithoutAChildEverythingSucceedsAndNothingIsTouched) {
    CChildProcess child;
    int code = 777;
    EXPECT_TRUE(child.Wait(true, code));
    EXPECT_TRUE(child.Wait(false, code));
    EXPECT_TRUE(child.WaitFor(10, code));
    EXPECT_EQ(code, 777);
    EXPECT_TRUE(child.Terminate());
}

// Starts the helper in a mode that starts a sleeping child of its own and
// writes its pid; that grandchild's pid, -1 when the start failed.
pid_t StartWithGrandchild(CChildProcess& child, const wchar_t* mode) {
    Pipe out;
    child.SetStdOutput(out.write);
    if (child.Create(Wide(HelperPath()), {mode, L"60000"}) != CChildProcess::kStarted)
        return -1;
    out.CloseWrite();
    // The grandchild may keep the pipe open: the line's end, not the pipe's, ends the read.
    const pid_t grandchild = std::atoi(ReadLine(out.read).c_str());
    return grandchild > 0 && !HasEnded(grandchild) ? grandchild : -1;
}

TEST(CChildProcess, TerminateAlsoEndsTheChildsOwnChildren) {
    CChildProcess child;
    const pid_t grandchild = StartWithGrandchild(child, L"spawn-sleep");
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(child.Terminate());
    int code = -1;
    EXPECT_TRUE(child.Wait(false, code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(EndsWithin(grandchild, 10000));
}

TEST(CChildProcess, StopConditionEndsAWaitAndKillsTheChild) {
    CChildProcess child;
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
    const pid_t pid = child.GetPid();
    int checks = 0;
    int code = -1;
    EXPECT_TRUE(child.WaitOrStop([&checks] { return ++checks >= 3; }, code));
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(child.WasStopped());
    EXPECT_EQ(code, CChildProcess::kTerminatedExitCode);
    EXPECT_TRUE(HasEnded(pid));
}

TEST(CChildProcess, StopConditionEndsTheWaitWithoutLimitAndTheDestructor) {
    std::atomic<bool> stop{false};
    pid_t first = -1;
    {
        CChildProcess child;
        child.SetStopCondition([&stop] { return stop.load(); });
        ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
        first = child.GetPid();
        stop = true;
        int code = -1;
        EXPECT_TRUE(child.Wait(true, code));
        EXPECT_EQ(code, CChildProcess::kTerminatedExitCode);
        EXPECT_TRUE(child.WasStopped());

        stop = false;
        ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
        EXPECT_FALSE(child.WasStopped());
        stop = true;
        // Leaving the scope must not wait out the minute.
    }
    EXPECT_TRUE(HasEnded(first));
}

TEST(CChildProcess, ShellOpenRunsAProgramWithItsArguments) {
    CChildProcess child;
    ASSERT_EQ(child.ShellOpen(Wide(HelperPath()), {L"exit", L"7"}), CChildProcess::kStarted);
    EXPECT_EQ(child.GetCommandLine(), L"exit 7");
    int code = -1;
    EXPECT_TRUE(child.Wait(true, code));
    EXPECT_EQ(code, 7);
}

TEST(CChildProcess, ShellOpenParameterLimitAndRefusals) {
    CTempFolder dir;
    const std::string document = dir.Path() + "/plain.txt";
    std::ofstream(document) << "text";
    // "exit 0 PAD" is 7 + PAD characters long.
    const struct {
        std::wstring file;
        std::vector<std::wstring> args;
        int expected;
    } rows[] = {
        {Wide(HelperPath()), {L"exit", L"0", std::wstring(8192 - 7, L'x')}, CChildProcess::kStartFailed},
        {Wide(HelperPath()), {L"exit", L"0", std::wstring(8191 - 7, L'x')}, CChildProcess::kStarted},
        {Wide(document), {L"--flag"}, CChildProcess::kStartFailed},  // a document takes no arguments
        {Wide(dir.Path() + "/missing.txt"), {}, CChildProcess::kProgramNotFound},
        {L"ftp://example.invalid/x", {}, CChildProcess::kProgramNotFound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.empty() ? 0 : row.args.back().size());
        CChildProcess child;
        EXPECT_EQ(child.ShellOpen(row.file, row.args), row.expected);
        EXPECT_EQ(child.IsStarted(), row.expected == CChildProcess::kStarted);
    }
}

TEST(CChildProcess, ClosedHandleLeavesTheChildRunningAndItIsReapedLater) {
    CChildProcess child;
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
    const pid_t pid = child.GetPid();
    child.CloseProcessHandle();
    EXPECT_FALSE(child.IsStarted());
    int code = 777;
    EXPECT_TRUE(child.Wait(true, code));  // nothing to wait for any more
    EXPECT_EQ(code, 777);
    EXPECT_FALSE(HasEnded(pid));  // the child goes on alone

    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // The next start reaps it: no zombie is left behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        CChildProcess next;
        ASSERT_EQ(next.Create(Wide(HelperPath()), {L"exit", L"0"}), CChildProcess::kStarted);
        next.Wait(true, code);
        gone = access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
    }
    EXPECT_TRUE(gone);
}

TEST(CChildProcess, TerminateGivesTheChildTimeToCleanUp) {
    CTempFolder dir;
    const std::string marker = dir.Path() + "/cleaned up";
    Pipe out;
    CChildProcess child;
    child.SetStdOutput(out.write);
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"on-term", Wide(marker)}), CChildProcess::kStarted);
    out.CloseWrite();
    ASSERT_EQ(ReadLine(out.read), "ready");
    EXPECT_TRUE(child.Terminate());
    int code = -1;
    EXPECT_TRUE(child.Wait(false, code));
    EXPECT_EQ(code, CChildProcess::kTerminatedExitCode);
    EXPECT_EQ(access(marker.c_str(), F_OK), 0) << "the child got SIGKILL without a chance to clean up";
}

TEST(CChildProcess, TerminateEndsAChildThatIgnoresSigterm) {
    Pipe out;
    CChildProcess child;
    child.SetStdOutput(out.write);
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"ignore-term"}), CChildProcess::kStarted);
    out.CloseWrite();
    ASSERT_EQ(ReadLine(out.read), "ready");
    const pid_t pid = child.GetPid();
    EXPECT_TRUE(child.Terminate());
    int code = -1;
    EXPECT_TRUE(child.Wait(false, code));
    EXPECT_EQ(code, CChildProcess::kTerminatedExitCode);
    EXPECT_EQ(child.GetEndSignal(), SIGKILL);
    EXPECT_TRUE(HasEnded(pid));
}

TEST(CChildProcess, KeptOutputGivesTheLastLine) {
    const struct {
        const char* name;
        std::vector<std::wstring> args;
        int code;
        std::string lastLine;
    } rows[] = {
        {"one line",
         {L"stderr", L"cannot create exist.amr: File exists\n", L"1"},
         1,
         "cannot create exist.amr: File exists"},
        {"last of several, blanks trimmed", {L"stderr", L"first\n  second line \n\n", L"2"}, 2, "second line"},
        {"after progress lines", {L"stderr", L"frame=1\rframe=2\rerror: disk full\n", L"3"}, 3, "error: disk full"},
        {"nothing written", {L"exit", L"4"}, 4, ""},
        // Far more than a pipe holds: the wait must drain it or the child would block.
        {"flood", {L"flood", L"300000"}, 5, "the end"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CChildProcess child;
        child.SetKeepOutput(true);
        ASSERT_EQ(child.Create(Wide(HelperPath()), row.args), CChildProcess::kStarted);
        int code = -1;
        ASSERT_TRUE(child.WaitFor(30000, code));
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(child.GetLastOutputLine(), row.lastLine);
        EXPECT_EQ(child.GetEndSignal(), 0);
    }
}

TEST(CChildProcess, StartErrorAndEndSignalAreKept) {
    CChildProcess missing;
    EXPECT_EQ(missing.Create(L"tvc-no-such-program-anywhere", {}), CChildProcess::kProgramNotFound);
    EXPECT_EQ(missing.GetStartError(), ENOENT);

    CChildProcess child;
    child.SetKeepOutput(true);
    ASSERT_EQ(child.Create(Wide(HelperPath()), {L"sleep", L"60000"}), CChildProcess::kStarted);
    EXPECT_EQ(child.GetStartError(), 0);
    // A signal no handler can take: a sanitizer build of the helper turns a SIGSEGV that
    // arrives after its start-up into its own report and exit code 1.
    ASSERT_EQ(kill(child.GetPid(), SIGKILL), 0);
    int code = -1;
    ASSERT_TRUE(child.WaitFor(10000, code));
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_EQ(child.GetEndSignal(), SIGKILL);
}

TEST(CChildProcess, ChildrenDieWithTheProgram) {
    // The helper plays the program: it starts a child through CProcess, as the
    // program does, and is then killed without a chance to clean up.
    CChildProcess program;
    const pid_t grandchild = StartWithGrandchild(program, L"spawn-child");
    ASSERT_GT(grandchild, 0);
    ASSERT_EQ(kill(program.GetPid(), SIGKILL), 0);
    int code = -1;
    EXPECT_TRUE(program.WaitFor(10000, code));
    EXPECT_TRUE(EndsWithin(grandchild, 10000)) << "the child outlived the program that started it";
}
