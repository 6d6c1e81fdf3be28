/*
 * Checks the folder helpers on a real filesystem: current and temporary folders, folder chains,
 * recursive deletion, disk space and the product folders. TMPDIR and XDG_DATA_HOME are set through
 * CScopedEnv, which restores the old setting when it leaves scope, so each row or test sees only
 * its own value. Expected folder texts end in a slash wherever the helpers return one. What exists
 * afterwards is checked with stat and lstat directly rather than with the code under test.
 */
#include "foundation/FolderHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CScopedEnv.h"

namespace {

using foundationtest::Exists;
using foundationtest::IsDir;
using foundationtest::Narrow;
using foundationtest::Wide;

TEST(FolderHelpers, CurrentAndTemporaryFolders) {
    std::wstring current = L"unchanged";
    ASSERT_TRUE(GetCurrentDir(current));
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    // GetCurrentDir reports the same folder as getcwd, with a trailing slash added.
    EXPECT_EQ(current, Wide(std::string(buffer) + "/"));

    CTempFolder folder;
    ASSERT_EQ(mkdir(folder.File("real").c_str(), 0700), 0);
    ASSERT_EQ(symlink(folder.File("real").c_str(), folder.File("alias").c_str()), 0);
    // A TMPDIR that is a link resolves to the real folder, and one that does not exist gives an
    // empty result rather than a fallback. An unset or empty TMPDIR falls back to /tmp/.
    const struct {
        std::optional<std::string> tmpdir;
        std::wstring dir;
    } rows[] = {
        {folder.File("alias"), Wide(folder.File("real") + "/")},  // the real path
        {folder.File("missing"), L""},
        {std::nullopt, L"/tmp/"},
        {std::string(), L"/tmp/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tmpdir.value_or("(unset)"));
        // The setting lasts only for this pass of the loop, so rows do not leak into each other.
        CScopedEnv tmp("TMPDIR", row.tmpdir);
        EXPECT_EQ(GetTempDir(), row.dir);
    }
}

TEST(FolderHelpers, MakeDirsMakesOnlyWhatEndsInASlash) {
    CTempFolder folder;
    // Only parts ending in a slash become folders: a/b/ makes both a and b, while c/d makes c and
    // leaves d as an uncreated file name.
    EXPECT_TRUE(MakeDirs(Wide(folder.File("a/b/"))));
    EXPECT_TRUE(IsDir(folder.File("a/b")));
    EXPECT_TRUE(MakeDirs(Wide(folder.File("c/d"))));
    EXPECT_TRUE(IsDir(folder.File("c")));
    EXPECT_FALSE(Exists(folder.File("c/d")));
    ASSERT_TRUE(folder.WriteFile("file", "x"));
    // A plain file where a folder is needed makes the call fail.
    EXPECT_FALSE(MakeDirs(Wide(folder.File("file/sub/"))));
}

TEST(FolderHelpers, DeleteDirectoryNeverFollowsLinks) {
    CTempFolder outside;
    ASSERT_TRUE(outside.WriteFile("precious.txt", "keep"));
    CTempFolder folder;
    ASSERT_EQ(mkdir(folder.File("tree").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.File("tree/sub").c_str(), 0700), 0);
    ASSERT_TRUE(folder.WriteFile("tree/a.txt", "x"));
    ASSERT_TRUE(folder.WriteFile("tree/sub/b.txt", "x"));
    ASSERT_EQ(symlink(outside.Path().c_str(), folder.File("tree/linkdir").c_str()), 0);
    // One link points at a whole outside folder and one at an outside file; deletion may remove
    // the links but must not reach their targets.
    ASSERT_EQ(symlink(outside.File("precious.txt").c_str(), folder.File("tree/sub/linkfile").c_str()), 0);

    // Without removing subfolders the files go, the folders stay.
    EXPECT_FALSE(DeleteDirectory(Wide(folder.File("tree")), false));
    // The call returned false yet removed files in nested folders too, so the flag decides only
    // whether folders go.
    EXPECT_FALSE(Exists(folder.File("tree/a.txt")));
    EXPECT_FALSE(Exists(folder.File("tree/sub/b.txt")));
    EXPECT_TRUE(IsDir(folder.File("tree/sub")));

    // With subfolders included the whole tree goes, and a trailing slash on the path is accepted.
    EXPECT_TRUE(DeleteDirectory(Wide(folder.File("tree/")), true));
    EXPECT_FALSE(Exists(folder.File("tree")));
    EXPECT_EQ(ReadFileBytes(outside.File("precious.txt")), "keep") << "links are removed, not followed";
    // A folder already gone, or an empty path, reports false.
    EXPECT_FALSE(DeleteDirectory(Wide(folder.File("tree")), true));
    EXPECT_FALSE(DeleteDirectory(L"", true));
}

TEST(FolderHelpers, DiskSpaceOfAFolder) {
    CTempFolder folder;
    uint64_t freeBytes = 0, totalBytes = 0;
    std::wstring error;
    ASSERT_TRUE(GetDiskSpace(Wide(folder.Path()), freeBytes, totalBytes, error)) << Narrow(error);
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_TRUE(HasDiskSpace(Wide(folder.Path()), 1, 0));
    // Free space never exceeds the total, so asking for one byte more than the total must fail.
    EXPECT_FALSE(HasDiskSpace(Wide(folder.Path()), totalBytes + 1, 0));

    // Failures fill error with a fixed prefix; for a missing folder the message also carries the
    // path and a trailing code after a comma.
    EXPECT_FALSE(GetDiskSpace(L"", freeBytes, totalBytes, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,");
    const std::wstring missing = Wide(folder.File("missing"));
    EXPECT_FALSE(GetDiskSpace(missing, freeBytes, totalBytes, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,无法获取磁盘容量," + missing + L",2");
    // A folder whose space cannot be read has no space, even when zero bytes are asked for.
    EXPECT_FALSE(HasDiskSpace(missing, 0, 0));
}

}  // namespace

namespace {

TEST(FolderHelpers, RecursiveCreationCodes) {
    CTempFolder folder;
    // CreateDirectoryRecursive returns 0 on success, including when the folder already exists, and
    // takes narrow or wide paths. An empty path gives 22 and a file in the way gives -1, so the
    // two failures can be told apart.
    EXPECT_EQ(CreateDirectoryRecursive(Wide(folder.File("a/b/c/"))), 0);
    EXPECT_TRUE(IsDir(folder.File("a/b/c")));
    EXPECT_EQ(CreateDirectoryRecursive(folder.File("a/b/c")), 0) << "already there";
    EXPECT_EQ(CreateDirectoryRecursive(std::wstring()), 22);
    ASSERT_TRUE(folder.WriteFile("file", "x"));
    EXPECT_EQ(CreateDirectoryRecursive(Wide(folder.File("file/sub"))), -1);
    // With true the last part, song.mp3, is not created; only the folders above it are.
    EXPECT_EQ(CreateDirectoryTree(Wide(folder.File("d/e/song.mp3")), true), 0);
    EXPECT_TRUE(IsDir(folder.File("d/e")));
    EXPECT_FALSE(Exists(folder.File("d/e/song.mp3")));
    EXPECT_EQ(CreateDirectoryTree(Wide(folder.File("file/x")), false), -1);
}

TEST(FolderHelpers, ProductFoldersUnderTheUsersFolders) {
    CTempFolder home;
    CScopedEnv dataHome("XDG_DATA_HOME", home.File("share"));
    CScopedEnv tmp("TMPDIR", home.Path());
    // XDG_DATA_HOME is used as it is for the local app data folder, and the Dir form adds a slash.
    EXPECT_EQ(GetLocalAppDataFolder(), Wide(home.File("share")));
    EXPECT_EQ(GetLocalAppDataDir(), Wide(home.File("share") + "/"));
    // The product folder under the data folder is only computed, while the temporary product
    // folder is created on the spot.
    EXPECT_EQ(GetLocalAppDataProductFolder(), Wide(home.File("share/TarvoTextVoiceConverter/")));
    EXPECT_FALSE(Exists(home.File("share/TarvoTextVoiceConverter"))) << "not created";
    char real[4096];
    // realpath is needed because the temporary folder's own path may pass through a link, and
    // GetTempDir resolves links.
    ASSERT_NE(realpath(home.Path().c_str(), real), nullptr);
    EXPECT_EQ(GetTempProductFolder(), Wide(std::string(real) + "/TarvoTextVoiceConverter/"));
    EXPECT_TRUE(IsDir(home.File("TarvoTextVoiceConverter")));
}

}  // namespace
