/*
 * Checks ReadWholeFile and ReadToEnd. On success the output string is replaced by exactly the
 * file's bytes, NULs included. On failure the output keeps its old contents and errno gives the
 * reason: ENOENT, EISDIR, EFBIG over the size limit, or EBADF for a bad descriptor.
 */
#include "platform/win/ReadWholeFile.h"

#include <cerrno>
#include <limits>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win/UniqueFd.h"
#include "tests/support/CTempFolder.h"

namespace {

// The largest size_t, passed as "no size limit".
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// Bytes that cross several read chunks and do not end on a chunk boundary.
std::string LargeBytes() {
    // Three 64 KiB blocks plus 17 bytes, with each byte computed from its position.
    std::string bytes(3 * 65536 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 % 251);
    return bytes;
}

TEST(ReadWholeFile, Table) {
    const std::string withNuls("a\0b\0\0\xff\x01z", 8);
    struct Row {
        const char* name;
        bool exists;
        std::string contents;
        size_t maxBytes;
        bool ok;
        int error;  // errno on failure
    } rows[] = {
        {"missing file", false, "", kNoLimit, false, ENOENT},
        {"empty file", true, "", kNoLimit, true, 0},
        {"binary with NULs", true, withNuls, kNoLimit, true, 0},
        {"large file", true, LargeBytes(), kNoLimit, true, 0},
        {"exactly at the limit", true, "12345", 5, true, 0},
        {"one byte over the limit", true, "123456", 5, false, EFBIG},
        {"large file over the limit", true, LargeBytes(), 65536, false, EFBIG},
    };
    // With a limit of 5, a 5-byte file is read whole, while a 6-byte file fails with EFBIG and
    // leaves the buffer alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTempFolder folder;
        const std::string path = folder.File("f.bin");
        if (row.exists) {
            ASSERT_TRUE(folder.WriteFile("f.bin", row.contents));
        }
        // Seeded so the test can see that a failed read left the buffer untouched and a successful
        // one replaced it instead of appending.
        std::string bytes = "stale";
        errno = 0;
        EXPECT_EQ(ReadWholeFile(path, bytes, row.maxBytes), row.ok);
        if (row.ok) {
            EXPECT_TRUE(bytes == row.contents);
        } else {
            EXPECT_EQ(errno, row.error);
            EXPECT_EQ(bytes, "stale");
        }
    }
}

TEST(ReadWholeFile, FolderIsAReadError) {
    CTempFolder folder;
    std::string bytes = "stale";
    EXPECT_FALSE(ReadWholeFile(folder.Path(), bytes));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(bytes, "stale");
}

// For ReadToEnd the limit is a stopping point, not an error. It reads at most maxBytes and
// succeeds with that prefix, so 0 gives an empty string and 65537 takes one byte from the second
// block.
TEST(ReadToEnd, StopsAtTheLimitAndReplacesTheBuffer) {
    struct Row {
        size_t maxBytes;
        size_t expected;
    } rows[] = {{0, 0}, {3, 3}, {65536, 65536}, {65537, 65537}, {kNoLimit, LargeBytes().size()}};
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("f.bin", LargeBytes()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxBytes);
        // A fresh descriptor for each row, because reading moves the file offset.
        const CUniqueFd fd(open(folder.File("f.bin").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.IsValid());
        std::string bytes = "stale";
        EXPECT_TRUE(ReadToEnd(fd.Get(), bytes, row.maxBytes));
        EXPECT_TRUE(bytes == LargeBytes().substr(0, row.expected));
    }
}

TEST(ReadToEnd, ReadErrorIsReported) {
    std::string bytes;
    errno = 0;
    // -1 is never a valid descriptor, so the read fails with EBADF.
    EXPECT_FALSE(ReadToEnd(-1, bytes));
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
