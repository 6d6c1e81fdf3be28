/*
 * Checks CFileReadWriteBytes, which reads a whole regular file into a buffer it keeps and writes
 * byte strings by replacing or appending. ReadAll keeps the first successful reading, adds a zero
 * byte after it, and returns that buffer on later calls. Failed readings keep nothing. Write
 * records the last path and adds up the bytes written until Reset.
 */
#include "foundation/CFileReadWriteBytes.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "foundation/StrConvert.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/ProcTestHelpers.h"

namespace {

class FileBytes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }

    std::wstring WidePath(const std::string& name) const { return Utf82Unicode(m_dir.File(name)); }
    std::string Content(const std::string& name) const { return foundationtest::ReadBytes(m_dir.File(name)); }

    CTempFolder m_dir;
};

TEST_F(FileBytes, EmptyFileReadsAsOneZeroByte) {
    ASSERT_TRUE(m_dir.WriteFile("empty", ""));
    CFileReadWriteBytes file;
    // An empty file still gives a buffer, holding only the added zero byte.
    const char* data = file.ReadAll(WidePath("empty"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], '\0');
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(FileBytes, FirstReadIsKept) {
    // The embedded zero shows that the size, not the first zero byte, marks the end.
    ASSERT_TRUE(m_dir.WriteFile("a", std::string("ab\0c", 4)));
    ASSERT_TRUE(m_dir.WriteFile("b", "other"));
    CFileReadWriteBytes file;
    const char* first = file.ReadAll(WidePath("a"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first, file.GetSize()), std::string("ab\0c", 4));
    EXPECT_EQ(first[4], '\0');
    // Once a file is read, later calls ignore the path and return the first buffer and size.
    EXPECT_EQ(file.ReadAll(WidePath("b")), first);
    EXPECT_EQ(file.GetSize(), 4u);

    file.Reset();
    EXPECT_EQ(file.GetSize(), 0u);
    // After Reset the size reads 0, yet ReadAll still returns the first pointer.
    EXPECT_EQ(file.ReadAll(WidePath("b")), first);
}

TEST_F(FileBytes, FailedReadKeepsNothing) {
    CFileReadWriteBytes file;
    EXPECT_EQ(file.ReadAll(WidePath("missing")), nullptr);
    // Neither a missing file nor a folder counts as a reading, so the later file is still read.
    EXPECT_EQ(file.ReadAll(Utf82Unicode(m_dir.Path())), nullptr);  // a folder
    EXPECT_EQ(file.GetSize(), 0u);
    ASSERT_TRUE(m_dir.WriteFile("late", "xyz"));
    const char* data = file.ReadAll(WidePath("late"));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data, "xyz");
}

TEST_F(FileBytes, OnlyRegularFilesAreRead) {
    const std::string fifo = m_dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null"), m_dir.Path()}) {
        SCOPED_TRACE(path);
        CFileReadWriteBytes file;
        const std::wstring wide = Utf82Unicode(path);
        // A fifo, a character device and a folder are all refused. ReadAll runs inside the helper
        // given the fifo's path, so that opening the pipe cannot stall the test without bound.
        EXPECT_EQ(proctest::BoundedFifoRead<const char*>(fifo, [&] { return file.ReadAll(wide); }), nullptr);
        EXPECT_EQ(file.GetSize(), 0u);
    }
}

TEST_F(FileBytes, WriteReplaceAppendAndEmpty) {
    std::string big(10000, '\0');
    // i % 251 gives every byte value from 0 to 250, zeros included, so any text handling of the
    // bytes would show up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i % 251);
    CFileReadWriteBytes file;
    ASSERT_TRUE(file.Write(WidePath("out"), big, WriteMode::Replace));
    EXPECT_EQ(Content("out"), big);
    EXPECT_EQ(file.GetPath(), WidePath("out"));
    EXPECT_EQ(file.GetBytesWritten(), 10000u);

    ASSERT_TRUE(file.Write(WidePath("out"), "tail", WriteMode::Append));
    EXPECT_EQ(Content("out"), big + "tail");
    // The count adds up across calls: 10000 plus 4.
    EXPECT_EQ(file.GetBytesWritten(), 10004u);

    // A null buffer with zero length still makes an empty file.
    ASSERT_TRUE(file.Write(WidePath("other"), nullptr, 0, WriteMode::Replace));
    ASSERT_TRUE(file.Write(WidePath("out"), "", WriteMode::Replace));
    EXPECT_EQ(Content("out"), "");
    EXPECT_EQ(file.GetPath(), WidePath("out"));
    // Zero-length writes add nothing to the count, while the path follows the last write.
    EXPECT_EQ(file.GetBytesWritten(), 10004u);
    EXPECT_EQ(Content("other"), "");

    // A missing folder makes the write fail.
    EXPECT_FALSE(file.Write(WidePath("missing-folder/x"), "abc", WriteMode::Replace));
    file.Reset();
    // Reset zeroes the running count.
    EXPECT_EQ(file.GetBytesWritten(), 0u);
}

}  // namespace
