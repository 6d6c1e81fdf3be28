/*
 * Checks that CCatchHelperDll reports each way loading the crash-catch library can fail through
 * the hooks' message box and never through an exit code, leaving no export interface behind. It
 * also checks that the library built into the program folder loads, hands out a dump-catch
 * manager, and can be unloaded and loaded again on the same object.
 */
#include "app/CCatchHelperDll.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/app/SideLibraryTestSupport.h"
#include "tests/support/CTempFolder.h"

namespace {

// The three rows follow the order of loading: no file at all in an empty folder, a library without
// the export function, and an export that returns null. Each row must give exactly one box.
TEST(CatchHelperDll, EachLoadFailureShowsItsBoxAndStartUpGoesOn) {
    CTempFolder empty;
    const std::string standIns = TestProgramFolder("catchhelper_standin");
    struct Row {
        std::string folder;
        const wchar_t* text;
    };
    const Row rows[] = {
        {empty.Path(), L"无法加载DLL,catchhelper.so"},
        {standIns + "/no_export", L"无法获取导出函数,getBLLDumpCatchMgrExportInterface"},
        {standIns + "/null_export", L"函数返回空,getBLLDumpCatchMgrExportInterface"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        RecordingSideLibraryHooks recorded;
        // The constructor loads from the given folder at once, so the box is already recorded when
        // it returns; the recording hooks only collect boxes and exit codes, they show nothing.
        CCatchHelperDll library(recorded.Hooks(), row.folder);
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].first, row.text);
        EXPECT_EQ(recorded.boxes[0].second, L"提示");
        EXPECT_TRUE(recorded.exitCodes.empty());  // never ends the program
        EXPECT_EQ(library.GetExportInterface(), nullptr);
    }
}

TEST(CatchHelperDll, OurOwnLibraryInTheProgramFolderHandsOutTheManager) {
    RecordingSideLibraryHooks recorded;
    CCatchHelperDll library(recorded.Hooks());
    EXPECT_EQ(library.GetLibraryPath(), GetProgramFolder() + "/catchhelper.so");
    ASSERT_NE(library.GetExportInterface(), nullptr);
    EXPECT_NE(library.GetExportInterface()->GetDumpCatchMgr(), nullptr);
    EXPECT_TRUE(recorded.boxes.empty());
    // After Unload the interface is null and FreeModule still reports success with nothing loaded;
    // Load then loads again from the same library path.
    library.Unload();
    EXPECT_EQ(library.GetExportInterface(), nullptr);
    EXPECT_TRUE(library.FreeModule());  // nothing loaded any more
    EXPECT_TRUE(library.Load());
    EXPECT_NE(library.GetExportInterface(), nullptr);
}

}  // namespace
