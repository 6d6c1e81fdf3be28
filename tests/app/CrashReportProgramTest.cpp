#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/Process.h"
#include "tests/support/CCrashLogStandIn.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/ProcTestHelpers.h"

// ThreadSanitizer stops a report inside a signal handler (it calls what a handler may not) and
// holds back the alarm that would end it: a ThreadSanitizer build has no such tests.
#if !defined(TVC_THREAD_SANITIZER)

namespace {

constexpr int kBoundMs = 1000;
// Far beyond the report's bound (its post, then the alarm): reached only when the program hangs.
constexpr int kHangLimitMs = 30000;

// Runs tests/support's crashing program with a data folder whose service.ini points the log
// server at a stand-in with short bounds.
class CrashReportProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_log = std::make_unique<CCrashLogStandIn>(*m_server);
        const std::string ini =
            "[Log]\nBaseUrl=" + m_server->BaseUrl() + "\n[Network]\nConnectTimeoutMs=" + std::to_string(kBoundMs) +
            "\nTotalTimeoutMs=" + std::to_string(kBoundMs) + "\nStallLimitMs=" + std::to_string(kBoundMs) + "\n";
        ASSERT_EQ(mkdir(m_data.File("TarvoTextVoiceConverter").c_str(), 0700), 0);
        ASSERT_TRUE(m_data.WriteFile("TarvoTextVoiceConverter/service.ini", ini));
    }

    struct Ending {
        bool ended = false;
        int signal = 0;
        std::string output;
    };
    Ending Crash(const std::vector<std::string>& args) {
        CScopedEnv data("XDG_DATA_HOME", m_data.Path());
        proctest::Pipe output;
        SpawnOptions options;
        options.stdOutput = output.write;
        CProcess child;
        std::vector<std::string> argv = {"tvc_crash_on_command"};
        argv.insert(argv.end(), args.begin(), args.end());
        Ending ending;
        if (CProcess::Spawn(GetProgramFolder() + "/tvc_crash_on_command", argv, options, child) != SpawnResult::Started)
            return ending;
        output.CloseWrite();
        int code = 0;
        ending.ended = child.WaitExit(kHangLimitMs, code);
        if (!ending.ended)
            child.Kill();
        ending.signal = child.GetEndSignal();
        ending.output = proctest::ReadFor(output.read, 1000, false);
        return ending;
    }

    CTempFolder m_data;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CCrashLogStandIn> m_log;
};

TEST_F(CrashReportProgramTest, ACrashPostsOneFormAndEndsByItsSignal) {
    struct Row {
        const char* command;
        int signal;
    };
    // The last: a crash while the process exits still finds the observer.
    const Row rows[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}, {"segv-at-exit", SIGSEGV}, {"overflow", SIGSEGV}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        m_server->ClearRequests();
        m_log->SetAnswer(std::string("got ") + row.command);
        const Ending ending = Crash({row.command});
        ASSERT_TRUE(ending.ended) << ending.output;
        EXPECT_EQ(ending.signal, row.signal) << ending.output;
        const std::vector<std::string> bodies = m_log->Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        const auto fields = CCrashLogStandIn::Fields(bodies[0]);
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0].first, "exception");
        EXPECT_EQ(fields[1], std::make_pair(std::string("mcode"), std::string("MC=0&1")));
        EXPECT_EQ(fields[2], std::make_pair(std::string("uid"), std::string("user&id=7")));
        EXPECT_EQ(fields[3], std::make_pair(std::string("vform"), std::string("3.0.3 b=1&c")));
        const std::string& exception = fields[0].second;
        char code[32];
        std::snprintf(code, sizeof(code), "ExceptionCode:0x%08x,", row.signal);
        EXPECT_NE(exception.find(code), std::string::npos) << exception;
        EXPECT_NE(exception.find(",NumberParameters:0x00000000\n\n\n"), std::string::npos) << exception;
        // The answer's box, where a crashing process can show it.
        EXPECT_NE(ending.output.find(std::string("提示: got ") + row.command), std::string::npos) << ending.output;
    }
}

TEST_F(CrashReportProgramTest, AStalledLogServerStillLetsTheProcessEnd) {
    struct Row {
        std::vector<std::string> args;
        int signal;
    };
    const Row rows[] = {
        {{"segv"}, SIGSEGV},
        {{"abort"}, SIGABRT},
        // The values never come: the alarm ends the report.
        {{"segv", "stuck-values"}, SIGSEGV},
    };
    m_log->SetStalled(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.size() > 1 ? row.args[0] + " " + row.args[1] : row.args[0]);
        m_server->ClearRequests();
        const Ending ending = Crash(row.args);
        ASSERT_TRUE(ending.ended) << ending.output;
        EXPECT_EQ(ending.signal, row.signal) << ending.output;
        EXPECT_EQ(m_log->Bodies().size(), row.args.size() > 1 ? 0u : 1u);
    }
}

}  // namespace

#endif  // !TVC_THREAD_SANITIZER
