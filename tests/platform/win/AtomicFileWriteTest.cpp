/*
 * Tests WriteFileAtomically inside temporary folders. It covers each mode on a present and a
 * missing file, the contents and permission bits afterwards, and errno when the write is refused.
 * It also checks that no temporary entry is left behind, that a symbolic link is written through
 * and kept, and that a missing parent folder fails with ENOENT.
 */
#include "platform/win/AtomicFileWrite.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/CTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Counts every entry, files and folders alike, so a leftover temporary file pushes the count above
// the expected one.
size_t EntriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicFileWrite, ModesOnAnExistingAndAMissingFile) {
    struct Row {
        const char* name;
        bool exists;
        AtomicWriteMode how;
        bool ok;
        const char* contents;  // afterwards
    } rows[] = {
        {"replace existing", true, AtomicWriteMode::Replace, true, "new"},
        {"replace missing", false, AtomicWriteMode::Replace, true, "new"},
        {"create missing", false, AtomicWriteMode::CreateNew, true, "new"},
        {"create existing", true, AtomicWriteMode::CreateNew, false, "old contents"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        if (row.exists)
            ASSERT_TRUE(folder.WriteFile("f.ini", "old contents"));
        // Cleared so that the check after a refusal sees only the value this call set.
        errno = 0;
        EXPECT_EQ(WriteFileAtomically(folder.File("f.ini"), "new", 0640, row.how), row.ok);
        if (!row.ok)
            EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadFileBytes(folder.File("f.ini")), row.contents);
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary file stays";
        if (row.ok) {
            struct stat info {};
            ASSERT_EQ(stat(folder.File("f.ini").c_str(), &info), 0);
            // Compares only the permission bits, masking out the file-type bits.
            EXPECT_EQ(info.st_mode & 0777, 0640u);
        }
    }
}

TEST(AtomicFileWrite, WritesThroughALinkAndKeepsIt) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("target.ini", "old"));
    ASSERT_EQ(symlink(folder.File("target.ini").c_str(), folder.File("link.ini").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(folder.File("link.ini"), "through"));
    EXPECT_TRUE(fs::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(ReadFileBytes(folder.File("target.ini")), "through");
}

TEST(AtomicFileWrite, MissingFolderFailsWithItsReason) {
    CTempFolder folder;
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(folder.File("none/f.ini"), "x"));
    EXPECT_EQ(errno, ENOENT);
    // Zero entries: the failed write did not even leave a temporary file.
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
}

}  // namespace
