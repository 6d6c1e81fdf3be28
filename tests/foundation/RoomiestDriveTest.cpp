/*
 * Checks FindRoomiestRoot, which picks from a list of mount points the root with the most free
 * space. Roots of a skipped file-system type or that do not exist are passed over, and when asked,
 * so are roots where no file can be made. Also checks that ListMountPoints on the running system
 * includes "/".
 */
#include "foundation/RoomiestDrive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "tests/support/CTempFolder.h"

namespace {

TEST(RoomiestDrive, SkipsTheTypeTheMissingAndWhereNothingCanBeMade) {
    CTempFolder folder;
    const std::wstring a = Utf82Unicode(folder.Path() + "/a");
    const std::wstring b = Utf82Unicode(folder.Path() + "/b");
    const std::wstring file = Utf82Unicode(folder.Path() + "/file");
    ASSERT_TRUE(folder.WriteFile("file", "x"));
    ASSERT_EQ(mkdir((folder.Path() + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/b").c_str(), 0700), 0);
    const std::wstring missing = Utf82Unicode(folder.Path() + "/missing");
    // All on one file system whose free room changes as others write: each row has one answer.
    struct Row {
        const char* name;
        std::vector<MountPoint> mounts;
        std::wstring skip;
        bool writable;
        std::wstring root;
    };
    // Each row has a single answer. A root whose type matches skip, or that does not exist, is
    // passed over. When writable is true, so is a root where a file cannot be made, such as a
    // regular file. With nothing left, or an empty list, the result is empty.
    const Row rows[] = {
        {"one", {{a, L"ext4"}}, L"", false, a},
        {"type skipped", {{a, L"tmpfs"}, {b, L"ext4"}}, L"tmpfs", false, b},
        {"missing root", {{missing, L"ext4"}, {b, L"ext4"}}, L"", false, b},
        {"a file takes no new file", {{file, L"ext4"}, {b, L"ext4"}}, L"", true, b},
        {"a file without the test", {{file, L"ext4"}}, L"", false, file},
        {"none", {{missing, L"ext4"}, {a, L"tmpfs"}}, L"tmpfs", false, L""},
        {"empty", {}, L"", true, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindRoomiestRoot(row.mounts, row.skip, row.writable), row.root);
    }
    // The written test leaves nothing behind.
    FindRoomiestRoot({{a, L"ext4"}}, L"", true);
    EXPECT_EQ(rmdir((folder.Path() + "/a").c_str()), 0);
}

TEST(RoomiestDrive, TheSystemListsItsRoot) {
    bool root = false;
    for (const MountPoint& mount : ListMountPoints())
        root = root || mount.root == L"/";
    EXPECT_TRUE(root);
}

}  // namespace
