#include "app/CRovaRIExportMgr.h"

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/CTempFolder.h"

namespace {

// The stand-in library's call log, read through a handle of the test's own
// (so that it outlives the loader's).
class StandInLog {
public:
    // A second dlopen of the same file keeps the library loaded after the loader closes it, so the
    // calls made while unloading can still be read. When opening fails, both function pointers
    // stay null, and Ok reports that.
    StandInLog() : m_module(dlopen((std::string(TVC_ROVARI_STANDIN_DIR) + "/rovari.so").c_str(), RTLD_NOW)) {
        if (m_module) {
            m_read = reinterpret_cast<const char* (*)()>(dlsym(m_module, "RovariStandInLog"));
            m_clear = reinterpret_cast<void (*)()>(dlsym(m_module, "RovariStandInClearLog"));
        }
    }
    ~StandInLog() {
        if (m_module)
            dlclose(m_module);
    }
    bool Ok() const { return m_read && m_clear; }
    // Returns everything logged since the last Take and empties the log; Ok must hold first.
    std::string Take() {
        std::string log = m_read();
        m_clear();
        return log;
    }

private:
    void* m_module;
    const char* (*m_read)() = nullptr;
    void (*m_clear)() = nullptr;
};

// Records what the loader's failure path did instead of ending the process.
class FailureRecorder {
public:
    // Keeps the hooks it replaces and puts them back in its destructor, so code after the
    // recorder's scope sees the earlier behaviour. Each message is stored as a (text, title) pair.
    FailureRecorder() {
        m_old = CRovaRIExportMgr::SetFailureHooks(
            {[this](const std::wstring& text, const std::wstring& title) { messages.emplace_back(text, title); },
             [this](int code) { exitCodes.push_back(code); }});
    }
    ~FailureRecorder() { CRovaRIExportMgr::SetFailureHooks(std::move(m_old)); }

    std::vector<std::pair<std::wstring, std::wstring>> messages;
    std::vector<int> exitCodes;

private:
    CRovaRIExportMgr::FailureHooks m_old;
};

TEST(RovaRIExportMgr, LoadsTheLibraryByFullPathAndPassesTheTwoOperationsThrough) {
    StandInLog log;
    ASSERT_TRUE(log.Ok());
    // Empties whatever earlier tests left in the shared log.
    log.Take();
    FailureRecorder failures;
    {
        CRovaRIExportMgr mgr(TVC_ROVARI_STANDIN_DIR);
        EXPECT_EQ(CRovaRIExportMgr::GetInstance(), &mgr);
        EXPECT_EQ(mgr.GetLibraryPath(), std::string(TVC_ROVARI_STANDIN_DIR) + "/rovari.so");
        EXPECT_EQ(log.Take(), "");  // nothing before the first use
        IRovaRIExport* exported = mgr.GetExport();
        ASSERT_NE(exported, nullptr);
        EXPECT_EQ(mgr.GetExport(), exported);  // "GetExport" runs once
        EXPECT_EQ(log.Take(), "GetExport;");
        EXPECT_NE(mgr.GetSubObject(), nullptr);
        EXPECT_NE(mgr.GetUserData(), nullptr);  // the stand-in hands back the loader's holder
        EXPECT_EQ(log.Take(), "GetSubObject;GetUserData;");
    }
    // Unloading: the sub-object's eleventh operation, then "FreeExport" with the holder.
    EXPECT_EQ(log.Take(), "GetSubObject;Shutdown;FreeExport;");
    EXPECT_EQ(CRovaRIExportMgr::GetInstance(), nullptr);
    EXPECT_TRUE(failures.messages.empty());
}

TEST(RovaRIExportMgr, AnUnusedLoaderNeverOpensTheLibrary) {
    StandInLog log;
    ASSERT_TRUE(log.Ok());
    log.Take();
    { CRovaRIExportMgr mgr(TVC_ROVARI_STANDIN_DIR); }
    EXPECT_EQ(log.Take(), "");
}

// A folder with no library makes the first GetExport report the failure once, with text, title and
// exit code -1. All three getters return nullptr, and the two later calls add no second message.
TEST(RovaRIExportMgr, AMissingLibraryShowsTheMessageAndExitsWithMinusOne) {
    CTempFolder empty;
    FailureRecorder failures;
    CRovaRIExportMgr mgr(empty.Path());
    EXPECT_EQ(mgr.GetExport(), nullptr);
    EXPECT_EQ(mgr.GetSubObject(), nullptr);
    EXPECT_EQ(mgr.GetUserData(), nullptr);
    ASSERT_EQ(failures.messages.size(), 1u);
    EXPECT_EQ(failures.messages[0].first, L"can't load zirnly");
    EXPECT_EQ(failures.messages[0].second, L"Tip");
    EXPECT_EQ(failures.exitCodes, std::vector<int>{-1});
}

// Runs the real failure path in a child process; the "threadsafe" style re-executes the test
// binary for it. The exit code -1 shows up as 255, and the output carries the title, then the
// text.
TEST(RovaRIExportMgrDeathTest, AMissingLibraryEndsTheProcessWithTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTempFolder empty;
    const std::string folder = empty.Path();
    EXPECT_EXIT(
        {
            CRovaRIExportMgr mgr(folder);
            mgr.GetExport();
        },
        testing::ExitedWithCode(255), "Tip: can't load zirnly");
}

}  // namespace
