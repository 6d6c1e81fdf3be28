/*
 * Checks the file-query helpers against real files made in a temporary folder. It covers which
 * kinds of entry count as plain or read-only, and whether an exclusive open notices a lock held
 * through another descriptor. It also covers that renaming refuses to overwrite or leave its
 * folder, and how a free numbered name is chosen. Fixtures are built with POSIX calls rather than
 * the code under test, so each expectation rests on the filesystem itself. Paths are made in UTF-8
 * and widened before each call, since the helpers take wide text.
 */
#include "foundation/FileQueries.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;
using foundationtest::ReadBytes;
using foundationtest::Wide;

TEST(FileQueries, KindsOfFileTable) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("plain.txt", "x"));
    ASSERT_TRUE(folder.WriteFile("ro.txt", "x"));
    // Mode 0444 clears every write bit, which is the only thing setting this row apart from
    // plain.txt.
    ASSERT_EQ(chmod(folder.File("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.File("dir").c_str(), 0700), 0);
    // The link points at a plain file and its row expects plain, so the query judges the link's
    // target rather than the link itself.
    ASSERT_EQ(symlink(folder.File("plain.txt").c_str(), folder.File("link").c_str()), 0);
    const struct {
        const char* name;
        bool plain, readOnly;
    } rows[] = {
        {"plain.txt", true, false}, {"ro.txt", true, true}, {"fifo", false, false},
        {"dir", false, false},      {"link", true, false},  {"missing", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring path = Wide(folder.File(row.name));
        EXPECT_EQ(IsPlainFile(path), row.plain);
        EXPECT_EQ(IsReadOnlyFile(path), row.readOnly);
    }
    // /dev/null exists but is a device, so existing is not enough to count as plain; an empty path
    // gives false rather than failing.
    EXPECT_FALSE(IsPlainFile(L"/dev/null"));
    EXPECT_FALSE(IsPlainFile(L""));
}

TEST(FileQueries, ExclusiveOpenSeesAnotherHoldersLock) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.bin", "x"));
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    const std::wstring path = Wide(folder.File("a.bin"));
    EXPECT_TRUE(CanOpenExclusive(path));
    EXPECT_TRUE(CanOpenExclusiveRead(path));
    const int holder = open(folder.File("a.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A shared flock on a separate descriptor makes both checks false, so even a reader's lock
    // counts as another holder.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    EXPECT_FALSE(CanOpenExclusive(path));
    EXPECT_FALSE(CanOpenExclusiveRead(path));
    // Closing the descriptor drops its flock and the check succeeds again, which also shows the
    // earlier checks left no lock of their own behind.
    close(holder);
    EXPECT_TRUE(CanOpenExclusive(path));
    EXPECT_FALSE(CanOpenExclusive(Wide(folder.File("missing"))));
    // The fifo has no writer, so a plain open for reading would wait; the check has to answer
    // false instead of hanging the test.
    EXPECT_FALSE(CanOpenExclusiveRead(Wide(folder.File("fifo")))) << "a pipe is no file, and must not block";
}

TEST(FileQueries, RenameNeverReplacesAndStaysInTheFolder) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.mp3", "voice"));
    ASSERT_TRUE(folder.WriteFile("taken.mp3", "keep me"));
    const std::wstring path = Wide(folder.File("a.mp3"));
    std::wstring newPath = L"unset";
    // taken.mp3 exists, so the rename fails and both files keep their bytes; the new name is given
    // without extension and the old one is kept.
    EXPECT_FALSE(RenameFile(path, L"taken", newPath));
    EXPECT_EQ(ReadBytes(folder.File("taken.mp3")), "keep me");
    EXPECT_EQ(ReadBytes(folder.File("a.mp3")), "voice");
    // A name that climbs out of the folder with ../ is refused, as is a source that does not
    // exist.
    EXPECT_FALSE(RenameFile(path, L"../out"));
    EXPECT_FALSE(RenameFile(Wide(folder.File("missing.mp3")), L"b"));

    // A non-ASCII name is written to disk as UTF-8, newPath receives the full new path with .mp3
    // added, and the old name is gone.
    EXPECT_TRUE(RenameFile(path, L"歌", newPath));
    EXPECT_EQ(newPath, Wide(folder.File("歌.mp3")));
    EXPECT_EQ(ReadBytes(folder.File("歌.mp3")), "voice");
    EXPECT_NE(access(folder.File("a.mp3").c_str(), F_OK), 0);
}

TEST(FileQueries, UniqueNameInFolder) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("a.txt", "x"));
    // The first candidate is numbered (2), inserted before the extension with a blank: a.txt gives
    // a (2).txt.
    EXPECT_EQ(GetUniqueNameInFolder(Wide(folder.File("a.txt"))), Wide(folder.File("a (2).txt")));
    ASSERT_TRUE(folder.WriteFile("a (2).txt", "x"));
    // With (2) taken the count moves on to (3); the helper only checks names and creates nothing.
    EXPECT_EQ(GetUniqueNameInFolder(Wide(folder.File("a.txt"))), Wide(folder.File("a (3).txt")));
    EXPECT_NE(access(folder.File("a (3).txt").c_str(), F_OK), 0) << "nothing is created";
    ASSERT_TRUE(folder.WriteFile("noext", "x"));
    // Without an extension the number goes at the very end.
    EXPECT_EQ(GetUniqueNameInFolder(Wide(folder.File("noext"))), Wide(folder.File("noext (2)")));
    // A source that does not exist yields an empty string rather than a candidate.
    EXPECT_EQ(GetUniqueNameInFolder(Wide(folder.File("missing.txt"))), L"");
}

}  // namespace
