/*
 * Checks CRegEx in its wide (CRegExW) and narrow (CRegExA) forms, where fetchAll, fetch and
 * FetchGroup take the pattern and text on each call. The tables show how repeated searches move
 * forward and how optional or missing groups come out. They also show that empty arguments fall
 * back to defaults set earlier, and that a bad pattern becomes error text with a
 * boost::bad_expression prefix instead of an exception.
 */
#include "foundation/CRegEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Matches a switch such as /name, then = and either a double-quoted value taken lazily up to the
// next quote or a run of non-space characters, so a quoted value may contain spaces.
const std::wstring kOptionPattern = L"(/\\S+)\\s*=(\".+?\"|\\S*)";

using Matches = std::vector<std::vector<std::wstring>>;

}  // namespace

TEST(CRegEx, FetchAllReturnsEveryMatchWithItsGroups) {
    const struct {
        std::wstring pattern;
        std::wstring text;
        Matches expected;
    } rows[] = {
        {kOptionPattern,
         L"/a=1 /path=\"C:/my files/x\"",
         {{L"/a=1", L"/a", L"1"}, {L"/path=\"C:/my files/x\"", L"/path", L"\"C:/my files/x\""}}},
        // An optional group that took no part is an empty string in its place.
        {L"(a)(b)?", L"ab a", {{L"ab", L"a", L"b"}, {L"a", L"a", L""}}},
        // Each search starts where the last match ended and sees it as the start.
        {L"^x", L"xxx", {{L"x"}, {L"x"}, {L"x"}}},
        // Empty matches move on by one character instead of repeating forever.
        {L"a*", L"baab", {{L""}, {L"aa"}, {L""}, {L""}}},
    };
    // Each row uses a fresh object and an output seeded with a stale entry, so the equality check
    // also shows fetchAll replaces the old contents. For a* on baab the four matches are empty
    // before b, aa, empty at the second b, and empty at the end.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
        CRegExW re;
        Matches out = {{L"stale"}};
        // fetchAll returns true exactly when the row expects at least one match.
        EXPECT_EQ(re.fetchAll(out, row.pattern, row.text), !row.expected.empty());
        EXPECT_EQ(out, row.expected);
        EXPECT_STREQ(re.GetErrorText(), L"");
    }
}

TEST(CRegEx, FetchAllWithoutMatchIsFalseAndEmpty) {
    CRegExW re;
    Matches out = {{L"stale"}};
    EXPECT_FALSE(re.fetchAll(out, L"z+", L"abc"));
    // A search that simply finds nothing clears the output, unlike the empty-input case below.
    EXPECT_TRUE(out.empty());
}

TEST(CRegEx, EmptyInputsFailWithoutErrorAndLeaveTheOutput) {
    CRegExW re;
    Matches out = {{L"stale"}};
    EXPECT_FALSE(re.fetchAll(out, L"", L"text"));
    EXPECT_FALSE(re.fetchAll(out, L"a", L""));
    // An empty pattern or empty text makes the call return false before out is touched, and no
    // error text is set.
    EXPECT_EQ(out, Matches{{L"stale"}});
    EXPECT_STREQ(re.GetErrorText(), L"");

    CRegExA narrow;
    std::vector<std::string> groups = {"stale"};
    EXPECT_FALSE(narrow.fetch(groups, "", "text"));
    EXPECT_EQ(groups, std::vector<std::string>{"stale"});
    // FetchGroup answers the same empty-input case with an empty string.
    EXPECT_EQ(narrow.FetchGroup("a", "", 0, ""), "");

    // Defaults stand in for empty arguments.
    narrow.SetDefaultPattern("(b+)");
    narrow.SetDefaultText("abbc");
    // With both arguments empty, FetchGroup uses the defaults: (b+) on abbc gives group 1 = bb.
    EXPECT_EQ(narrow.FetchGroup("", "", 1, ""), "bb");
}

TEST(CRegEx, InvalidPatternBecomesErrorText) {
    CRegExW re;
    Matches out;
    EXPECT_FALSE(re.fetchAll(out, L"(unclosed", L"text"));
    // Only the fixed prefix is checked, because the library's own message follows it.
    EXPECT_EQ(std::wstring(re.GetErrorText()).rfind(L"fetch boost::bad_expression ", 0), 0u) << re.GetErrorText();

    CRegExA narrow;
    std::vector<std::string> groups;
    EXPECT_FALSE(narrow.fetch(groups, "[z-a]", "text"));
    EXPECT_EQ(std::wstring(narrow.GetErrorText()).rfind(L"fetch boost::bad_expression ", 0), 0u);
    // FetchGroup reports a pattern that fails to compile by returning an empty string.
    EXPECT_EQ(narrow.FetchGroup("(", "text", 0, ""), "");

    // A later success leaves the earlier error text alone.
    EXPECT_TRUE(narrow.fetch(groups, "t", "text"));
    // Error text is not cleared by success, so it must be checked right after the call that may
    // fail.
    EXPECT_NE(std::wstring(narrow.GetErrorText()), L"");
}

TEST(CRegEx, FetchGroupPicksOrJoinsGroups) {
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=voice.mp3\r\n";
    const struct {
        std::string pattern;
        std::string text;
        int group;
        std::string expected;
    } rows[] = {
        {"Content-Disposition:.+?filename=([^\\s]+)", header, 1, "voice.mp3"},
        {"(\\w+)-(\\w+)", "x key-value y", -1, "key-value|key|value"},
        {"(\\w+)-(\\w+)", "x key-value y", 0, "key-value"},
        {"(\\w+)-(\\w+)", "x key-value y", 2, "value"},
        {"(\\w+)-(\\w+)", "x key-value y", 3, ""},
        {"(\\w+)-(\\w+)", "x key-value y", -2, ""},
        {"(\\w+)-(\\w+)", "no dash here", 0, ""},
    };
    // Group -1 joins the whole match and every group with the separator. A group past the last
    // one, a number below -1, or a text with no match each yield an empty string.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern + " group " + std::to_string(row.group));
        CRegExA re;
        EXPECT_EQ(re.FetchGroup(row.pattern, row.text, row.group, "|"), row.expected);
    }
}

TEST(CRegEx, FetchTakesTheFirstMatchAndCutsThePatternAtNul) {
    CRegExA re;
    std::vector<std::string> groups;
    // The length 8 keeps the NUL inside the std::string, yet only (a+) is used. The first match in
    // caab gives aa as both the whole match and group 1.
    ASSERT_TRUE(re.fetch(groups, std::string("(a+)\0(b)", 8), "caab aaa"));
    EXPECT_EQ(groups, (std::vector<std::string>{"aa", "aa"}));
}
