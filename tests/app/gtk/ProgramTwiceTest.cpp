#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win/Process.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Waits up to `limit` for a condition that another process makes true.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The program itself started twice on the test's own X display, with a data
// folder and a runtime folder of its own and no services: the first stays at its start-up box.
TEST(ProgramTwiceTest, TheSecondEndsWithZeroAndLeavesTheWorkFilesAlone) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
    ASSERT_NE(std::getenv("TVC_TEST_BIN_DIR"), nullptr);
    CTempFolder home;
    const std::string data = home.File("data/TarvoTextVoiceConverter");
    fs::create_directories(data + "/pcm");
    fs::create_directories(data + "/temp");
    fs::create_directories(home.File("run"));
    chmod(home.File("run").c_str(), 0700);
    for (const char* name : {"config.ini", "Error.log", "pcm/a.pcm", "temp/b.tmp"})
        ASSERT_TRUE(home.WriteFile(std::string("data/TarvoTextVoiceConverter/") + name, "x"));
    CScopedEnv dataHome("XDG_DATA_HOME", home.File("data"));
    CScopedEnv runtime("XDG_RUNTIME_DIR", home.File("run"));
    // GTK's own allocations outlive the program; they are not this test's subject.
    CScopedEnv asan("ASAN_OPTIONS", std::string("detect_leaks=0"));
    const std::string program = std::string(std::getenv("TVC_TEST_BIN_DIR")) + "/TarvoTextVoiceConverter";

    CProcess first;
    ASSERT_EQ(CProcess::Spawn(program, {program}, {}, first), SpawnResult::Started);
    const std::string activation = home.File("run/activate-MUTEX_TarvoTextVoiceConverter");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(activation); }, std::chrono::seconds(30)));

    CProcess second;
    ASSERT_EQ(CProcess::Spawn(program, {program}, {}, second), SpawnResult::Started);
    int code = -1;
    ASSERT_TRUE(second.WaitExit(30000, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(first.HasEnded());
    for (const char* name : {"Error.log", "pcm/a.pcm", "temp/b.tmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(data + "/" + name));
    }
    first.Kill();
}

}  // namespace
