/*
 * Checks the file copy, move and delete helpers against a CTempFolder. Copy and move create
 * missing target folders. On a name clash they either replace the target, or, with rename set,
 * write under a numbered name and keep the old file. Deleting for good removes a whole tree
 * without following links out of it. Moving to the trash writes the file and a matching info entry
 * under XDG_DATA_HOME, which the test points at a temporary folder.
 */
#include "foundation/ShellFileOps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CScopedEnv.h"

namespace {

using foundationtest::Exists;
using foundationtest::IsDir;
using foundationtest::ReadBytes;
using foundationtest::Wide;

TEST(ShellFileOps, CopyAndMoveTable) {
    const struct {
        const char* name;
        bool move, rename, targetExists;
        const char* writtenAs;  // where the source's bytes end up
        const char* oldTarget;  // what the old target then holds ("" when replaced)
    } rows[] = {
        {"copy into a new folder", false, false, false, "out/new/a.txt", ""},
        {"copy replaces", false, false, true, "out/new/a.txt", ""},
        {"copy renames", false, true, true, "out/new/a (2).txt", "old"},
        {"move into a new folder", true, false, false, "out/new/a.txt", ""},
        {"move renames", true, true, true, "out/new/a (2).txt", "old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        ASSERT_TRUE(folder.WriteFile("a.txt", "source"));
        if (row.targetExists) {
            // When targetExists is set, out and out/new already exist and out/new/a.txt holds
            // "old"; otherwise the helper must create both folders.
            ASSERT_TRUE(IsDir(folder.Path()) && mkdir(folder.File("out").c_str(), 0700) == 0);
            ASSERT_EQ(mkdir(folder.File("out/new").c_str(), 0700), 0);
            ASSERT_TRUE(folder.WriteFile("out/new/a.txt", "old"));
        }
        const std::wstring source = Wide(folder.File("a.txt")), target = Wide(folder.File("out/new/a.txt"));
        // A move removes the source and a copy leaves it, which the check after the loop body
        // confirms.
        EXPECT_TRUE(row.move ? ShellMoveFile(source, target, row.rename) : ShellCopyFile(source, target, row.rename));
        EXPECT_EQ(ReadBytes(folder.File(row.writtenAs)), "source");
        if (*row.oldTarget)
            EXPECT_EQ(ReadBytes(folder.File("out/new/a.txt")), row.oldTarget);
        EXPECT_EQ(Exists(folder.File("a.txt")), !row.move);
    }
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.txt", "x"));
    // Copying a file onto itself fails and leaves its contents intact; moving a missing source
    // also fails.
    EXPECT_FALSE(ShellCopyFile(Wide(folder.File("a.txt")), Wide(folder.File("a.txt")), false)) << "onto itself";
    EXPECT_EQ(ReadBytes(folder.File("a.txt")), "x");
    EXPECT_FALSE(ShellMoveFile(Wide(folder.File("missing")), Wide(folder.File("b")), false));
}

TEST(ShellFileOps, DeleteForGoodAndToTheTrash) {
    CTempFolder home;
    CScopedEnv dataHome("XDG_DATA_HOME", home.File("share"));
    CTempFolder folder;
    CTempFolder outside;
    ASSERT_TRUE(outside.WriteFile("keep.txt", "keep"));
    ASSERT_EQ(mkdir(folder.File("tree").c_str(), 0700), 0);
    ASSERT_TRUE(folder.WriteFile("tree/a.txt", "x"));
    // The link inside the tree points at another temp folder. Deleting the tree must remove the
    // link, not the files it reaches.
    ASSERT_EQ(symlink(outside.Path().c_str(), folder.File("tree/link").c_str()), 0);
    EXPECT_TRUE(ShellDeleteFile(Wide(folder.File("tree"))));
    EXPECT_FALSE(Exists(folder.File("tree")));
    EXPECT_EQ(ReadBytes(outside.File("keep.txt")), "keep");
    // A second delete of a path that is already gone fails.
    EXPECT_FALSE(ShellDeleteFile(Wide(folder.File("tree"))));

    ASSERT_TRUE(folder.WriteFile("歌 1.mp3", "one"));
    // With false, ShellDeletePath moves the file into share/Trash/files and writes
    // share/Trash/info/<name>.trashinfo. That entry's Path line holds the original path
    // percent-encoded, followed by a DeletionDate line.
    EXPECT_TRUE(ShellDeletePath(Wide(folder.File("歌 1.mp3")), false));
    EXPECT_FALSE(Exists(folder.File("歌 1.mp3")));
    EXPECT_EQ(ReadBytes(home.File("share/Trash/files/歌 1.mp3")), "one");
    const std::string info = ReadBytes(home.File("share/Trash/info/歌 1.mp3.trashinfo"));
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(info.find("%E6%AD%8C%201.mp3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    // A second file of that name takes the next trash name.
    ASSERT_TRUE(folder.WriteFile("歌 1.mp3", "two"));
    // The same name already in the trash leads to ".2" being appended to the trash name.
    EXPECT_TRUE(ShellDeletePath(Wide(folder.File("歌 1.mp3")), false));
    EXPECT_EQ(ReadBytes(home.File("share/Trash/files/歌 1.mp3.2")), "two");

    ASSERT_TRUE(folder.WriteFile("b.txt", "x"));
    // With true, the file is deleted for good and nothing appears in the trash.
    EXPECT_TRUE(ShellDeletePath(Wide(folder.File("b.txt")), true));
    EXPECT_FALSE(Exists(home.File("share/Trash/files/b.txt")));
}

}  // namespace
