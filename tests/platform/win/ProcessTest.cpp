/*
 * Checks CProcess. A failed spawn reports a SpawnResult and an errno and leaves no child object.
 * Terminate ends a child by SIGTERM, or by SIGKILL after the grace period when the child ignores
 * SIGTERM. The termination tests pipe the helper's standard output and read its "ready" line
 * before signalling.
 */
#include "platform/win/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include "tests/support/ProcTestHelpers.h"

using proctest::HelperPath;
using proctest::Pipe;
using proctest::ReadLine;

TEST(Process, FailedStartsSayWhy) {
    CTempFolder dir;
    // ofstream creates the file without an execute bit, so this script cannot be run.
    const std::string plain = dir.Path() + "/not executable";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    const struct {
        const char* name;
        std::string path;
        SpawnResult result;
        int error;
    } rows[] = {
        {"missing", dir.Path() + "/missing", SpawnResult::NotFound, ENOENT},
        {"empty path", "", SpawnResult::NotFound, ENOENT},
        {"folder", dir.Path(), SpawnResult::Failed, EACCES},
        {"without execute permission", plain, SpawnResult::Failed, EACCES},
    };
    // A missing or empty path gives NotFound with ENOENT. A folder or a file without execute
    // permission gives Failed with EACCES.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CProcess child;
        int error = -1;
        EXPECT_EQ(CProcess::Spawn(row.path, {"x"}, SpawnOptions{}, child, &error), row.result);
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(child.IsValid());
    }
}

TEST(Process, TerminateEndsTheWholeGroupEvenWhenSigtermIsIgnored) {
    Pipe out;
    SpawnOptions options;
    options.stdOutput = out.write;
    CProcess child;
    ASSERT_EQ(CProcess::Spawn(HelperPath(), {"tvc_proc_helper", "ignore-term"}, options, child), SpawnResult::Started);
    // The parent closes its copy of the write end, so the read end only sees end of file once the
    // child's copy is gone.
    out.CloseWrite();
    ASSERT_EQ(ReadLine(out.read), "ready");
    // The child ignores SIGTERM, so after 50 ms the group gets SIGKILL; true means something was
    // signalled.
    EXPECT_TRUE(child.Terminate(50));
    int code = -1;
    ASSERT_TRUE(child.WaitExit(10000, code));
    EXPECT_EQ(child.GetEndSignal(), SIGKILL);
    // The code is 128 plus the signal number, as shells report it, while GetEndSignal gives the
    // signal itself.
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_FALSE(child.Terminate(50));  // nothing left to signal
}

TEST(Process, AChildThatHonoursSigtermEndsByIt) {
    CTempFolder dir;
    const std::string marker = dir.Path() + "/done";
    Pipe out;
    SpawnOptions options;
    options.stdOutput = out.write;
    CProcess child;
    ASSERT_EQ(CProcess::Spawn(HelperPath(), {"tvc_proc_helper", "on-term", marker}, options, child),
              SpawnResult::Started);
    out.CloseWrite();
    ASSERT_EQ(ReadLine(out.read), "ready");
    // The child handles SIGTERM by leaving the marker file and exiting with code 0, so no end
    // signal is recorded.
    EXPECT_TRUE(child.Terminate(10000));
    int code = -1;
    ASSERT_TRUE(child.WaitExit(10000, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(child.GetEndSignal(), 0);
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}
