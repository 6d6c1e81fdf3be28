#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/Process.h"

namespace SOUI {

// Runs the tests `filter` names in this test program again, on an X display of its own
// (TVC_OWN_DISPLAY_SCRIPT) with the NAME=value settings of `environment`, and wants the child to
// end within `timeoutMs` with `passedLine` ("[  PASSED  ] 1 test") in its output; the output is
// shown with any failure.
inline void RunAgainOnOwnDisplay(const std::vector<std::string>& environment, const std::string& filter, int timeoutMs,
                                 const std::string& passedLine) {
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    std::vector<std::string> argv{"env"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), {TVC_OWN_DISPLAY_SCRIPT, self, "--gtest_filter=" + filter});
    SpawnOptions options;
    options.stdOutput = ::fileno(output);
    CProcess child;
    ASSERT_EQ(CProcess::Spawn("/usr/bin/env", argv, options, child), SpawnResult::Started);
    int code = -1;
    const bool ended = child.WaitExit(timeoutMs, code);
    if (!ended)
        child.Kill();
    std::string report;
    std::rewind(output);
    for (int c = std::fgetc(output); c != EOF; c = std::fgetc(output))
        report.push_back(static_cast<char>(c));
    std::fclose(output);
    ASSERT_TRUE(ended) << report;
    EXPECT_EQ(code, 0) << report;
    EXPECT_NE(report.find(passedLine), std::string::npos) << report;
}

}  // namespace SOUI
