// The updater of the program folder, run as a program: it reads the pairs of
// the update check's command line and only says what it would do.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/Process.h"
#include "tests/support/CTempFolder.h"

namespace {

// Outcome of one run; exitCode stays -1 when the binary directory is unset, the log cannot be
// opened or the spawn does not start.
struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs ZirnUp from TVC_TEST_BIN_DIR with "ZirnUp" as argv[0] followed by args, and returns what it
// wrote into a log in temp; O_TRUNC lets several runs share one folder, each reading only its own
// output.
RunResult RunZirnUp(const std::vector<std::string>& args, const CTempFolder& temp) {
    RunResult run;
    const char* bin = std::getenv("TVC_TEST_BIN_DIR");
    if (!bin)
        return run;
    const std::string log = temp.File("zirnup.log");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return run;
    SpawnOptions options;
    options.stdOutput = fd;
    std::vector<std::string> argv{"ZirnUp"};
    argv.insert(argv.end(), args.begin(), args.end());
    CProcess child;
    // A child that has not ended within the wait is killed, so a hung updater cannot stall the
    // test.
    if (CProcess::Spawn(std::string(bin) + "/ZirnUp", argv, options, child) == SpawnResult::Started) {
        if (!child.WaitExit(30000, run.exitCode))
            child.Kill();
    }
    ::close(fd);
    run.output = ReadFileBytes(log);
    return run;
}

// The whole command line goes in as one argument; the verinfo value checks that a backslash-quote
// is a literal quote and that " = /x" inside the quotes stays part of the value instead of
// starting a new pair.
TEST(ZirnUpTest, SaysWhatItWouldDoWithThePairsAndEndsWithZero) {
    CTempFolder temp;
    const std::string line =
        "/appfile=\"/opt/tarvo/TarvoTextVoiceConverter\" /oversea=\"0\" /ppid=\"4242\" "
        "/urlbasemain=\"https://app.test/api/\" /verinfo=\"3.0.3 \\\"beta\\\" = /x\"";
    const RunResult run = RunZirnUp({line}, temp);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "ZirnUp would update /opt/tarvo/TarvoTextVoiceConverter:\n"
              "  wait until process 4242 has ended\n"
              "  ask https://app.test/api/ for a version newer than 3.0.3 \"beta\" = /x (oversea 0)\n"
              "  install it and start /opt/tarvo/TarvoTextVoiceConverter again\n"
              "Nothing was downloaded or run.\n");
}

// One pair is enough to go on, with the absent program file shown as (not given) and exit code 0;
// text with no pairs at all ends with code 2 and the refusal message.
TEST(ZirnUpTest, MissingPairsAreNamedAndNoPairsAtAllAreRefused) {
    CTempFolder temp;
    const RunResult some = RunZirnUp({"/ppid=\"7\""}, temp);
    EXPECT_EQ(some.exitCode, 0);
    EXPECT_NE(some.output.find("ZirnUp would update (not given):"), std::string::npos) << some.output;
    EXPECT_NE(some.output.find("wait until process 7 has ended"), std::string::npos) << some.output;

    const RunResult none = RunZirnUp({"no pairs here"}, temp);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.output.find("无法解析命令行参数"), std::string::npos) << none.output;
}

}  // namespace
