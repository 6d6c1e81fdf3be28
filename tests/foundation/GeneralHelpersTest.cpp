/*
 * Table-driven checks of the wide-string helpers: trimming, splitting on any of several
 * separators, and replacing every match or only the first. They also cover ASCII-only case
 * changes, exception text, duration and clock texts, and cutting text into fixed-size pieces. Each
 * row runs under a SCOPED_TRACE naming its input, so a failure points at the row that broke.
 */
#include "foundation/GeneralHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;

TEST(GeneralHelpers, TrimTable) {
    struct Row {
        std::wstring text;
        std::wstring set;  // empty: TrimBlank
        std::wstring expected;
    };
    const Row rows[] = {
        {L"", L"", L""},
        {L" \tx \t", L"", L"x "},  // one kind at a time: the blank inside the tab survives
        {L"\t x", L"", L" x"},
        {L"\r\n x \r\n", L"", L" x \r"},
        {L"  \u4E2D  ", L"", L"\u4E2D"},
        {L"xxabxx", L"x", L"ab"},
        {L"xyx", L"xy", L""},
        {L"abc", L"", L"abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.text) + "|" + Narrow(row.set));
        EXPECT_EQ(row.set.empty() ? TrimBlank(row.text) : TrimChars(row.text, row.set), row.expected);
    }
    // An empty set of characters trims nothing.
    EXPECT_EQ(TrimChars(L" a ", L""), L" a ");
}

TEST(GeneralHelpers, SplitTable) {
    struct Row {
        std::wstring text;
        bool trim;
        std::vector<std::wstring> expected;
    };
    const Row rows[] = {
        {L"a,,b,", false, {L"a", L"", L"b"}},
        {L",a", false, {L"", L"a"}},
        {L"", false, {}},
        {L" a , b ", true, {L"a", L"b"}},
        {L" a , b ", false, {L" a ", L" b "}},
        {L"a;b,c", false, {L"a", L"b", L"c"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.text));
        // The list starts with an entry of its own to show that SplitString appends rather than
        // replaces. Empty fields at the start or middle are kept, but a trailing one is not, and
        // empty input adds nothing.
        std::vector<std::wstring> list{L"kept"};
        // Either ',' or ';' splits, and trim strips blanks around each piece.
        SplitString(row.text, L",;", list, row.trim);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(list, expected);
    }
}

TEST(GeneralHelpers, ReplaceTable) {
    struct Row {
        std::wstring text, search, replacement, expected;
    };
    // In abab the ba at index 1 becomes ab, giving aabb. An empty search string changes nothing,
    // and removing -- from ---- leaves nothing.
    const Row rows[] = {
        {L"aaa", L"a", L"aa", L"aaaaaa"},  // the inserted text is not searched again
        {L"abc", L"", L"x", L"abc"},      {L"a--b--c", L"--", L"-", L"a-b-c"},
        {L"----", L"--", L"", L""},       {L"\u4E2D\u6587\u4E2D", L"\u4E2D", L"x", L"x\u6587x"},
        {L"", L"a", L"b", L""},           {L"abab", L"ba", L"ab", L"aabb"},
        {L"xyz", L"q", L"r", L"xyz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.text) + "|" + Narrow(row.search) + "|" + Narrow(row.replacement));
        std::wstring inPlace = row.text;
        // ReplaceAll edits in place and returns its argument by reference; ReplaceAllCopy must
        // give the same result without touching its input.
        EXPECT_EQ(&ReplaceAll(inPlace, row.search, row.replacement), &inPlace);
        EXPECT_EQ(inPlace, row.expected);
        const std::wstring original = row.text;
        EXPECT_EQ(ReplaceAllCopy(original, row.search, row.replacement), row.expected);
        EXPECT_EQ(original, row.text) << "the second form leaves its input alone";
    }
    // ReplaceFirst changes only the first match and, like the others, leaves text alone for an
    // empty search string.
    EXPECT_EQ(ReplaceFirst(L"abab", L"ab", L"x"), L"xab");
    EXPECT_EQ(ReplaceFirst(L"abab", L"", L"x"), L"abab");
    EXPECT_EQ(ReplaceFirst(L"", L"a", L"x"), L"");
}

TEST(GeneralHelpers, AsciiCaseOnly) {
    wchar_t text[] = L"ABC.Mp3\u00C4z";
    // Only ASCII letters change case, so Ä and ä keep theirs; the result is the character count, 9
    // here, and a null pointer gives 0.
    EXPECT_EQ(StrLowerAscii(text), 9u);
    EXPECT_EQ(std::wstring(text), L"abc.mp3\u00C4z");
    std::wstring upper = L"docx\u00E4";
    EXPECT_EQ(StrUpperAscii(upper), 5u);
    EXPECT_EQ(upper, L"DOCX\u00E4");
    EXPECT_EQ(StrLowerAscii(static_cast<wchar_t*>(nullptr)), 0u);
}

TEST(GeneralHelpers, ExceptionTextIsUtf8) {
    // The bytes of what() are read as UTF-8 into wide text.
    EXPECT_EQ(GetExceptionText(std::runtime_error("\xE5\xA4\xB1\xE8\xB4\xA5 x")), L"\u5931\u8D25 x");
}

TEST(GeneralHelpers, TimeTexts) {
    EXPECT_EQ(FormatDuration(0), L"00-00-00.000");
    // FormatDuration takes milliseconds: 3723004 ms is 1 h, 2 min, 3 s and 4 ms, shown as
    // 01-02-03.004, and hours may run past two digits.
    EXPECT_EQ(FormatDuration(3723004), L"01-02-03.004");
    EXPECT_EQ(FormatDuration(100ull * 3600000), L"100-00-00.000");
    // FormatClockText takes seconds, so 3725 is 01:02:05; true spaces out the colons, and a
    // negative value gives the unknown text.
    EXPECT_EQ(FormatClockText(3725, false), L"01:02:05");
    EXPECT_EQ(FormatClockText(59, true), L"00 : 00 : 59");
    EXPECT_EQ(FormatClockText(-1, false), L"未知");
    // Only the length and two separator positions are checked, since the remaining characters
    // depend on the clock.
    const std::wstring now = GetDateTime();
    ASSERT_EQ(now.size(), 17u) << Narrow(now);
    EXPECT_EQ(now[8], L'#');
    EXPECT_EQ(now[11], L'-');
}

TEST(GeneralHelpers, FixedSizePieces) {
    // The last piece may be short; a size of 0 or empty text gives no pieces.
    EXPECT_EQ(SplitFixedSize(L"abcdefg", 3), (std::vector<std::wstring>{L"abc", L"def", L"g"}));
    EXPECT_TRUE(SplitFixedSize(L"abc", 0).empty());
    EXPECT_TRUE(SplitFixedSize(L"", 2).empty());
}

}  // namespace
