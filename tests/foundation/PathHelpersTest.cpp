/*
 * Checks the path helpers with table-driven gtest cases: trailing-slash trimming and directory
 * normalizing, the running module's path and folder, file names and extensions, name appending by
 * mode, whole-file writes, sizes and deletes, and text reads in cp936 and UTF-16. Each table row
 * runs every related helper on the same input, so the helpers are checked against each other as
 * well as against fixed values. File cases work inside a CTempFolder. The last case uses a named
 * pipe and /dev/zero to show that text reads accept only regular files.
 */
#include "foundation/PathHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/StrConvert.h"
#include "tests/foundation/FoundationTestUtil.h"
#include "tests/support/ProcTestHelpers.h"
#include "tests/support/CTempFolder.h"

namespace {

using foundationtest::Wide;

// Each row checks three helpers on one input. TrimTrailingSlash and PathRemoveTrailingSlash drop
// exactly one trailing '/', so "/out//" keeps one and "/" becomes empty. PathNormalizeDir adds a
// '/' only when none ends the path, and leaves an empty path empty.
TEST(PathHelpers, TrailingSlashTable) {
    struct Row {
        std::wstring path;
        std::wstring trimmed;
        std::wstring normalized;
    };
    const Row rows[] = {
        {L"/out/", L"/out", L"/out/"},
        {L"/out//", L"/out/", L"/out//"},
        {L"/out/x", L"/out/x", L"/out/x/"},
        {L"", L"", L""},
        {L"/", L"", L"/"},
        {L"/out\\", L"/out\\", L"/out\\/"},  // a backslash is part of the name here
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.path));
        EXPECT_EQ(TrimTrailingSlash(row.path), row.trimmed);
        std::wstring inPlace = row.path;
        // PathRemoveTrailingSlash both edits its argument and returns the result, so the return
        // value and inPlace are compared with the same row.
        EXPECT_EQ(PathRemoveTrailingSlash(inPlace), row.trimmed);
        EXPECT_EQ(inPlace, row.trimmed);
        std::wstring normalized = row.path;
        PathNormalizeDir(normalized);
        EXPECT_EQ(normalized, row.normalized);
    }
}

TEST(PathHelpers, ModuleDirEndsInOneSlash) {
    // Both outputs start filled, so the later checks pass only if the calls overwrite them.
    std::wstring path = L"untouched";
    ASSERT_TRUE(GetModulePath(path));
    std::wstring dir = L"untouched";
    ASSERT_TRUE(GetModuleDir(dir));
    // The folder must end in exactly one '/', be a prefix of the module path, and be an existing
    // directory. The module path itself must name an existing non-directory.
    ASSERT_GE(dir.size(), 2u);
    EXPECT_EQ(dir.back(), L'/');
    EXPECT_NE(dir[dir.size() - 2], L'/');
    EXPECT_EQ(path.substr(0, dir.size()), dir);
    EXPECT_TRUE(PathIsDir(dir));
    EXPECT_TRUE(PathIsExist(path));
    EXPECT_FALSE(PathIsDir(path));
}

TEST(PathHelpers, NamesAndExtensions) {
    CTempFolder folder;
    ASSERT_TRUE(folder.WriteFile("song.mp3", "x"));
    const std::wstring dir = Wide(folder.Path());
    struct Row {
        std::wstring path;
        std::wstring name;
        std::wstring stem;
        std::wstring extension;
    };
    const Row rows[] = {
        {L"/m/song.mp3", L"song.mp3", L"song", L".mp3"},
        {L"/m.d/file", L"file", L"file", L""},
        {L"/m/.hidden", L".hidden", L".hidden", L""},
        {L"a.tar.gz", L"a.tar.gz", L"a.tar", L".gz"},
        {dir, Wide(folder.Path().substr(folder.Path().rfind('/') + 1)), L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.path));
        // The second argument of PathGetFileName selects the stem. True drops only the last
        // extension, so "a.tar.gz" gives "a.tar", and a leading dot as in ".hidden" does not start
        // an extension.
        EXPECT_EQ(PathGetFileName(row.path, false), row.name);
        if (!row.stem.empty()) {
            EXPECT_EQ(PathGetFileName(row.path, true), row.stem);
        }
        EXPECT_EQ(PathGetExtension(row.path), row.extension);
    }
}

TEST(PathHelpers, AppendNameModes) {
    struct Row {
        int mode;
        bool ok;
        std::wstring expected;
    };
    const Row rows[] = {
        {0, true, L"/m/_xsong.mp3"},
        {1, true, L"/m/song_x.mp3"},
        {2, true, L"/m/_xsong_x.mp3"},
        {3, false, L"PathAppendName->未知路径操作类型,3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        std::wstring out = L"stale";
        // Every call gets the same path with a trailing slash, which appears in no expected
        // result. Modes 0, 1 and 2 put "_x" before the name, before the extension, or both. Mode 3
        // returns false, and out then holds an error message naming the function and the mode.
        EXPECT_EQ(PathAppendName(L"/m/song.mp3/", row.mode, L"_x", out), row.ok);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(PathHelpers, WholeFiles) {
    CTempFolder folder;
    const std::wstring file = Wide(folder.File("\u4E2D.bin"));
    // A missing file and a directory both report size -1. Writing zero bytes or to an empty path
    // fails. A second write replaces the old contents, so the size is 2, not 6.
    EXPECT_EQ(GetFileSizeByName(file), -1);
    EXPECT_FALSE(WriteWholeFile(file, "", 0));
    EXPECT_FALSE(WriteWholeFile(L"", "abc", 3));
    ASSERT_TRUE(WriteWholeFile(file, "abcdef", 6));
    ASSERT_TRUE(WriteWholeFile(file, "xy", 2));  // emptied first
    EXPECT_EQ(GetFileSizeByName(file), 2);
    EXPECT_EQ(GetFileSizeByName(Wide(folder.Path())), -1);
    // Writing into a folder that does not exist fails rather than creating the folder.
    EXPECT_FALSE(WriteWholeFile(Wide(folder.File("missing/x")), "a", 1));

    // DeleteFileIfExists refuses a directory and returns true only when it removed a file, so a
    // second call on the same path is false.
    EXPECT_FALSE(DeleteFileIfExists(Wide(folder.Path())));
    EXPECT_TRUE(DeleteFileIfExists(file));
    EXPECT_FALSE(DeleteFileIfExists(file));
}

TEST(PathHelpers, ReadCp936AndUtf16Files) {
    CTempFolder folder;
    // The cp936 bytes are expected to come back as two characters followed by " ok".
    ASSERT_TRUE(folder.WriteFile("gbk.txt", "\xD6\xD0\xCE\xC4 ok"));
    // The UTF-16 file starts with a byte-order mark. Its expected text includes a character above
    // U+FFFF, stored as two 16-bit units that must come back as one wchar_t.
    ASSERT_TRUE(folder.WriteFile("u16.txt", std::string("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE", 8)));
    std::wstring text = L"stale";
    ASSERT_TRUE(ReadTextFileChs(Wide(folder.File("gbk.txt")), text));
    EXPECT_EQ(text, L"\u4E2D\u6587 ok");
    ASSERT_TRUE(ReadFileAsUtf16(Wide(folder.File("u16.txt")), text));
    EXPECT_EQ(text, L"\u4E2D\U0001F600");
    // A failed read of a missing file still clears the output, and an empty path fails.
    EXPECT_FALSE(ReadFileAsUtf16(Wide(folder.File("none.txt")), text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(ReadTextFileChs(L"", text));
}

// Text documents are regular files: a pipe never blocks the read, a device is
// never read without end.
TEST(PathHelpers, TextReadsTakeOnlyRegularFiles) {
    CTempFolder folder;
    // Each read goes through proctest::BoundedFifoRead with the pipe's path. Both readers must
    // return false and leave text empty.
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    const std::wstring fifo = Wide(folder.File("fifo"));
    std::wstring text = L"stale";
    EXPECT_FALSE(proctest::BoundedFifoRead<bool>(folder.File("fifo"), [&] { return ReadTextFileChs(fifo, text); }));
    EXPECT_FALSE(proctest::BoundedFifoRead<bool>(folder.File("fifo"), [&] { return ReadFileAsUtf16(fifo, text); }));
    EXPECT_TRUE(text.empty());
    // /dev/zero is a character device that never reaches end of file, so both readers must refuse
    // it.
    EXPECT_FALSE(ReadTextFileChs(L"/dev/zero", text));
    EXPECT_FALSE(ReadFileAsUtf16(L"/dev/zero", text));
}

}  // namespace
