/*
 * Checks CBLLAdvertiseMgrLoader against prepared library folders. A folder that lacks the library,
 * or whose library lacks an export, must show exactly one box through the recorded hooks and ask
 * for exit code 0. A complete folder loads adv.so by full path, hands out a manager and releases
 * it when the loader is destroyed. With no hooks, the box text goes to standard error. The call
 * log is read through AdvLog, so the order of get and release can be checked.
 */
#include "app/CBLLAdvertiseMgrLoader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/SideLibraryTestSupport.h"
#include "tests/support/CTempFolder.h"

namespace {

const std::string kStandIns = TestProgramFolder("adv_standin");

// The stand-in's call log, through a handle of the test's own.
class AdvLog {
public:
    AdvLog() : m_library(kStandIns + "/full/adv.so") {}
    bool Ok() const { return m_library.Get<const char* (*)()>("AdvStandInLog") != nullptr; }
    // Reading clears the log, so each Take sees only the calls made since the previous one; the
    // empty result expected right after construction depends on this.
    std::string Take() {
        std::string log = m_library.Get<const char* (*)()>("AdvStandInLog")();
        m_library.Get<void (*)()>("AdvStandInClearLog")();
        return log;
    }

private:
    StandInLibrary m_library;
};

TEST(AdvertiseMgrLoader, EachMissingPieceShowsItsBoxAndEndsTheProgramWithZero) {
    CTempFolder empty;
    struct Row {
        std::string folder;
        const wchar_t* text;
    };
    // The first folder has no library at all. The other four each lack an export, and all four
    // expect the same text, whichever export is missing.
    const Row rows[] = {
        {empty.Path(), L"error:can't load adv,please reinstall"},
        {kStandIns + "/no_get", L"error:can't get adv function,,please reinstall"},
        {kStandIns + "/no_get2", L"error:can't get adv function,,please reinstall"},
        {kStandIns + "/no_release", L"error:can't get adv function,,please reinstall"},
        {kStandIns + "/no_release2", L"error:can't get adv function,,please reinstall"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        // The recorded hooks note the box and exit code and return, so the loop goes on and the
        // loader can still be inspected afterwards.
        RecordingSideLibraryHooks recorded;
        CBLLAdvertiseMgrLoader loader(recorded.Hooks(), row.folder);
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].first, row.text);
        EXPECT_EQ(recorded.boxes[0].second, L"提示");
        EXPECT_EQ(recorded.exitCodes, std::vector<int>{0});
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_EQ(loader.GetManager(), nullptr);
    }
}

TEST(AdvertiseMgrLoader, LoadsByFullPathAndReleasesTheManagerBeforeUnloading) {
    AdvLog log;
    ASSERT_TRUE(log.Ok());
    // Drops whatever earlier tests left in the log, so the checks below see only this loader's
    // calls.
    log.Take();
    RecordingSideLibraryHooks recorded;
    {
        CBLLAdvertiseMgrLoader loader(recorded.Hooks(), kStandIns + "/full");
        EXPECT_EQ(loader.GetLibraryPath(), kStandIns + "/full/adv.so");
        EXPECT_TRUE(loader.IsLoaded());
        EXPECT_EQ(log.Take(), "");  // the second pair is looked up, never called
        EXPECT_NE(loader.GetManager(), nullptr);
        // The manager is fetched on the first GetManager, not at construction, since the log was
        // still empty before it.
        EXPECT_EQ(log.Take(), "get;");
    }
    // Leaving the block destroys the loader, and the release call shows up only then.
    EXPECT_EQ(log.Take(), "release;");
    EXPECT_TRUE(recorded.boxes.empty());
    EXPECT_TRUE(recorded.exitCodes.empty());
}

TEST(AdvertiseMgrLoader, OurOwnLibraryInTheProgramFolderHasEveryExport) {
    RecordingSideLibraryHooks recorded;
    // With no folder given, the program folder is used, so this passes only when the adv.so built
    // beside the tests has every export.
    CBLLAdvertiseMgrLoader loader(recorded.Hooks());
    EXPECT_EQ(loader.GetLibraryPath(), GetProgramFolder() + "/adv.so");
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_NE(loader.GetManager(), nullptr);
    EXPECT_TRUE(recorded.boxes.empty());
}

TEST(AdvertiseMgrLoaderDeathTest, WithoutHooksTheBoxGoesToStandardErrorAndTheProgramEndsWithZero) {
    // The threadsafe style runs the test again in a fresh child process, so the exit happens there
    // and not in this runner.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTempFolder empty;
    const std::string folder = empty.Path();
    EXPECT_EXIT({ CBLLAdvertiseMgrLoader loader({}, folder); }, testing::ExitedWithCode(0),
                "提示: error:can't load adv,please reinstall");
}

}  // namespace
