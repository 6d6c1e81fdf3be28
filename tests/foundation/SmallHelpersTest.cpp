/*
 * Checks the small helpers against tables of inputs and expected outputs. The areas covered are
 * trimming, whitespace and quote handling, a running counter, fitting an image into a box, and
 * duration and time texts. It also covers helpers that only report success or empty text, and the
 * file helpers that write logs, move files and probe folders. Every file the tests make lives
 * inside a CTempFolder. The one test that changes the current directory restores it before
 * anything can end the test early.
 */
#include "foundation/SmallHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Exists;
using foundationtest::Narrow;
using foundationtest::ReadBytes;
using foundationtest::Wide;

TEST(SmallHelpers, TextTable) {
    // One kind at a time: the CR stands inside the final LF when the CR pass runs.
    EXPECT_EQ(TrimBlank(std::string(" \t中 x\r\n")), "中 x\r");
    // TrimChars strips the set's characters from both ends only, and an empty set leaves the text
    // as it is.
    EXPECT_EQ(TrimChars(std::string("--a-b--"), "-"), "a-b");
    EXPECT_EQ(TrimChars(std::string("ab"), ""), "ab");
    // The ideographic space U+3000 does not count as whitespace, and empty text has none.
    const struct {
        std::wstring text;
        bool whitespace;
    } spaces[] = {{L"a b", true}, {L"a\tb", true}, {L"a\r", true}, {L"\n", true}, {L"a\u3000b", false}, {L"", false}};
    for (const auto& row : spaces) {
        SCOPED_TRACE(Narrow(row.text));
        EXPECT_EQ(HasWhitespace(row.text), row.whitespace);
    }
    // StripQuotedText keeps what lies between the first pair of quotes and drops the rest. A
    // leading quote with nothing quoted empties the text and reports false. Text with no quote
    // stays unchanged.
    const struct {
        std::wstring text;
        bool ok;
        std::wstring after;
    } quotes[] = {
        {L"\"C:/a b\" /x", true, L"C:/a b"}, {L"\"x\"", true, L"x"}, {L"\"\"", false, L""},
        {L"no quote", false, L"no quote"},   {L"", false, L""},      {L"\"", false, L""},
    };
    for (const auto& row : quotes) {
        SCOPED_TRACE(Narrow(row.text));
        std::wstring text = row.text;
        EXPECT_EQ(StripQuotedText(text), row.ok);
        EXPECT_EQ(text, row.after);
    }
    // The counter's starting value depends on earlier calls, so only the step of one between two
    // calls is checked.
    const int first = std::stoi(GetCounterText());
    EXPECT_EQ(std::stoi(GetCounterText()), first + 1);
}

// Sizes shrink to fit 395 by 295, keeping their shape and cutting down to whole pixels. For
// 800x100 the scale is 395/800, so the height is 49.375, giving 49. For 100x800 it is 295/800, so
// the width is 36.875, giving 36. Sizes that fit stay, and a zero width leaves both unchanged.
TEST(SmallHelpers, FitImageSizeTable) {
    const struct {
        int w, h, fitW, fitH;
    } rows[] = {
        {100, 100, 100, 100}, {395, 295, 395, 295}, {790, 590, 395, 295},
        {800, 100, 395, 49},  {100, 800, 36, 295},  {0, 500, 0, 500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        int w = row.w, h = row.h;
        FitImageSize(w, h);
        EXPECT_EQ(w, row.fitW);
        EXPECT_EQ(h, row.fitH);
    }
}

TEST(SmallHelpers, TimeTexts) {
    // The difference is 61001 ms, which is one minute, one second and one millisecond, and either
    // argument order gives it.
    EXPECT_EQ(FormatTickDifference(1000, 62001), L"00-01-01.001");
    EXPECT_EQ(FormatTickDifference(62001, 1000), L"00-01-01.001");
    // 3723004 ms is 3600000 + 120000 + 3000 + 4, that is one hour, two minutes, three seconds and
    // four milliseconds.
    EXPECT_EQ(FormatDurationA(3723004), "01-02-03.004");
    EXPECT_EQ(FormatTickDifferenceA(5, 5), "00-00-00.000");
    // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 in UTC+8.
    EXPECT_EQ(FormatUtc8Time(1700000000), L"2023-11-15-06-13-20");
    EXPECT_EQ(FormatUtcDate(1700000000), L"2023 / 11 / 14");
    // The stamp packs the same fields as the texts into one number, two digits each, from the
    // year's last two digits down to the seconds.
    EXPECT_EQ(UtcTimeStamp(1700000000), 231114221320);
    EXPECT_EQ(FormatUtc8Time(-1), L"");
}

// The setup helpers must return true and the query helpers empty text.
TEST(SmallHelpers, StubsTable) {
    const struct {
        const char* name;
        bool (*call)();
    } trueStubs[] = {{"InitGeneralHelpers", &InitGeneralHelpers}, {"ReleaseGeneralHelpers", &ReleaseGeneralHelpers}};
    for (const auto& row : trueStubs) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.call());
    }
    const struct {
        const char* name;
        std::wstring (*call)();
    } emptyStubs[] = {{"GetLogFileFolder", &GetLogFileFolder}, {"GetGeneralHelpersError", &GetGeneralHelpersError}};
    for (const auto& row : emptyStubs) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(), L"");
    }
}

// The log file without a folder goes to the log file's folder, the current one.
TEST(SmallHelpers, LogFileGoesToTheCurrentFolder) {
    CTempFolder folder;
    // With a null buffer getcwd allocates the path, hence the free below.
    char* previous = getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    // The length is passed so the zero byte inside the literal and the bytes after it are written
    // too.
    const std::wstring log = WriteLogFile(std::string_view("bytes\0kept", 10));
    // The directory is restored before any ASSERT, which would return early and leave the process
    // in the temporary folder.
    EXPECT_EQ(chdir(previous), 0);
    free(previous);
    ASSERT_FALSE(log.empty());
    // The returned name has no folder part, so it is read back relative to the temporary folder.
    EXPECT_EQ(log.size(), 18u) << "a name of the current folder: " << Narrow(log);
    EXPECT_EQ(ReadBytes(folder.File(Narrow(log))), std::string("bytes\0kept", 10));
}

TEST(SmallHelpers, FilesAndFolders) {
    CTempFolder folder;
    // Given a folder, the result is a full path ending in .log, and a folder that does not exist
    // gives empty text.
    const std::wstring log = WriteLogFile(Wide(folder.Path()), "line\n");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ReadBytes(Narrow(log)), "line\n");
    EXPECT_TRUE(log.ends_with(L".log"));
    EXPECT_EQ(WriteLogFile(Wide(folder.File("missing")), "x"), L"");

    ASSERT_TRUE(folder.WriteFile("a.txt", "new"));
    ASSERT_TRUE(folder.WriteFile("b.txt", "old"));
    // A move onto an existing file replaces its contents and removes the source. A missing source
    // or a move onto itself fails and leaves the file intact.
    EXPECT_TRUE(MoveFileByCopy(Wide(folder.File("a.txt")), Wide(folder.File("b.txt"))));
    EXPECT_EQ(ReadBytes(folder.File("b.txt")), "new");
    EXPECT_FALSE(Exists(folder.File("a.txt")));
    EXPECT_FALSE(MoveFileByCopy(Wide(folder.File("missing")), Wide(folder.File("c.txt"))));
    EXPECT_FALSE(MoveFileByCopy(Wide(folder.File("b.txt")), Wide(folder.File("b.txt")))) << "onto itself";
    EXPECT_EQ(ReadBytes(folder.File("b.txt")), "new");

    EXPECT_TRUE(IsFolderWritable(Wide(folder.Path())));
    EXPECT_FALSE(IsFolderWritable(Wide(folder.File("missing"))));
    // Mode 0500 lets the owner read and enter but not write. Root passes permission checks anyway,
    // so the check is skipped for it.
    ASSERT_EQ(mkdir(folder.File("ro").c_str(), 0500), 0);
    if (geteuid() != 0)
        EXPECT_FALSE(IsFolderWritable(Wide(folder.File("ro"))));
    // The free share lies above 0 and at most 1, and a missing path gives exactly 0.
    const double share = GetDiskFreeShare(Wide(folder.Path()));
    EXPECT_GT(share, 0.0);
    EXPECT_LE(share, 1.0);
    EXPECT_EQ(GetDiskFreeShare(Wide(folder.File("missing"))), 0.0);
}

}  // namespace
