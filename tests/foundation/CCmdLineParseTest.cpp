/*
 * Checks that CCmdLineParse turns a command line into a table of lower-cased "/key" options with
 * their values, reads values back without their outer quotes, and writes the table out again as a
 * line that parses to the same table. Parse either takes a text or reuses the line stored by the
 * argc/argv constructor. GetValue and BuildCmdLine work on whatever table Parse or SetValue left.
 * A failed Parse clears the table and fills the error text; a good one leaves the error text
 * empty.
 */
#include "foundation/CCmdLineParse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;
using Options = std::map<std::wstring, std::wstring>;

}  // namespace

TEST(CCmdLineParse, ParseTable) {
    // Each row gives the option table Parse must produce. Keys are lower-cased, and a repeated key
    // keeps its last value. "/a=b=c" shows the split is at the last "=", giving key "/a=b". Blanks
    // before "=" are skipped, but a blank after it ends the value, so "/a= b" stores an empty
    // value. Stored values keep their quotes, and words without "/" and "=" are ignored.
    const struct {
        std::wstring text;
        Options expected;
    } rows[] = {
        {L"/A=1", {{L"/a", L"1"}}},
        {L"/a=1 /a=2", {{L"/a", L"2"}}},
        {L"/a=b=c", {{L"/a=b", L"c"}}},
        {L"/a =b", {{L"/a", L"b"}}},
        {L"/a= b", {{L"/a", L""}}},
        {L"/dir=\" my files \" /n=3", {{L"/dir", L"\" my files \""}, {L"/n", L"3"}}},
        {L"noise /x=1 more noise", {{L"/x", L"1"}}},
        {L"/UPDATE=\"C:/Tarvo Up/x.exe\" /Force=1", {{L"/update", L"\"C:/Tarvo Up/x.exe\""}, {L"/force", L"1"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.text));
        CCmdLineParse parser;
        EXPECT_TRUE(parser.Parse(row.text));
        EXPECT_EQ(parser.GetOptions(), row.expected);
        EXPECT_STREQ(parser.GetErrorText(), L"");
    }
}

TEST(CCmdLineParse, ParseFailuresEmptyTheTableAndSayWhy) {
    // Empty text, text with no option, and a key without the leading "/" all fail.
    const std::wstring rows[] = {L"", L"no options at all", L"a=b"};
    for (const auto& text : rows) {
        SCOPED_TRACE(Narrow(text));
        CCmdLineParse parser;
        // A value set before Parse shows that a failure clears the whole table, not only the new
        // entries.
        parser.SetValue(L"/old", L"1");
        EXPECT_FALSE(parser.Parse(text));
        EXPECT_TRUE(parser.GetOptions().empty());
        // The error text is a fixed message line, then CR LF, then the text that failed.
        EXPECT_EQ(std::wstring(parser.GetErrorText()), L"Err:无法解析命令行参数\r\n" + text);
    }
}

TEST(CCmdLineParse, GetValueTable) {
    CCmdLineParse parser;
    // Three quotes in a row for /e read back as an empty value, and /t wraps its value in tabs.
    // GetValue strips the outer quotes and the blanks and tabs at both ends, so /t reads as "x".
    ASSERT_TRUE(parser.Parse(L"/A=1 /q=\"  spaced out  \" /e=\"\"\" /t=\"\tx\t\""));
    parser.SetValue(L"/Upper", L"kept");
    const struct {
        std::wstring key;
        bool found;
        std::wstring expected;
    } rows[] = {
        {L"/A", true, L"1"},
        {L"/a", true, L"1"},
        {L"/q", true, L"spaced out"},
        {L"/e", true, L""},  // only quotes
        {L"/t", true, L"x"},
        {L"/Upper", false, L"unchanged"},  // SetValue keeps capitals, lookup lower-cases
        {L"/missing", false, L"unchanged"},
        {L"", false, L"unchanged"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.key));
        // A miss must leave the out value untouched, so each row starts from a marker.
        std::wstring value = L"unchanged";
        EXPECT_EQ(parser.GetValue(row.key, value), row.found);
        EXPECT_EQ(value, row.expected);
    }
}

TEST(CCmdLineParse, BuildCmdLineOrdersKeysAndQuotesOnce) {
    // BuildCmdLine sorts keys by code unit and puts each value in double quotes unless it is
    // already quoted. It escapes inner quotes with a backslash and doubles only the backslashes
    // that would otherwise sit before a quote. An empty table gives an empty line.
    const struct {
        Options set;
        std::wstring expected;
    } rows[] = {
        {{}, L""},
        {{{L"/b", L"2"}, {L"/a", L"1"}}, L"/a=\"1\" /b=\"2\""},
        {{{L"/path", L"\"/home/u/my file\""}}, L"/path=\"/home/u/my file\""},
        {{{L"/B", L"x"}, {L"/a", L"y"}}, L"/B=\"x\" /a=\"y\""},  // code-unit order: capitals first
        // Inner quotes cannot end the value early.
        {{{L"/title", L"say \"hi\" /evil=1"}}, L"/title=\"say \\\"hi\\\" /evil=1\""},
        // Backslashes before a quote or the end are doubled, others stay.
        {{{L"/p", L"a\\b\\"}}, L"/p=\"a\\b\\\\\""},
        {{{L"/p", L"a\\\"b"}}, L"/p=\"a\\\\\\\"b\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.expected));
        CCmdLineParse parser;
        for (const auto& [key, value] : row.set)
            parser.SetValue(key, value);
        // Starting from "stale" shows the output is replaced, not appended to.
        std::wstring out = L"stale";
        parser.BuildCmdLine(out);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(CCmdLineParse, StoredCommandLineSkipsTheProgram) {
    // The first argument is the program and is dropped. The rest are joined with single blanks and
    // kept as the text that Parse() with no argument reads.
    const char* narrow[] = {"/usr/bin/prog", "/a=1", "/b=\"x y\""};
    CCmdLineParse fromMain(3, narrow);
    EXPECT_EQ(fromMain.GetCommandLine(), L"/a=1 /b=\"x y\"");
    ASSERT_TRUE(fromMain.Parse());
    std::wstring value;
    EXPECT_TRUE(fromMain.GetValue(L"/b", value));
    EXPECT_EQ(value, L"x y");

    const wchar_t* wide[] = {L"prog"};
    // With only the program there is no stored text, so the argument-less Parse fails like an
    // empty line.
    CCmdLineParse alone(1, wide);
    EXPECT_EQ(alone.GetCommandLine(), L"");
    EXPECT_FALSE(alone.Parse());
}

// Whatever BuildCmdLine writes, Parse reads back as the same table: quotes,
// backslashes, blanks, "/" and "=" in a value never end it early or add an
// option.
TEST(CCmdLineParse, BuildThenParseRoundTrips) {
    // The values are chosen to trip a naive writer: quotes, option-like text, trailing and lone
    // backslashes, runs of blanks and a tab, non-ASCII text, and empty and "=" values.
    const std::wstring values[] = {
        L"say \"hi\" /evil=1",
        L"a=b",
        L"/x=1 /y=2",
        L"C:\\dir\\",
        L"a\\\\\"b",
        L"\\",
        L"\\\\\"",
        L"two  blanks\tand tab",
        L"中文 路径/文件.mp3",
        L"",
        L"=",
        L"\"\"inner\"\"",
        L"a \" b",
    };
    for (const std::wstring& value : values) {
        SCOPED_TRACE(Narrow(value));
        CCmdLineParse writer;
        writer.SetValue(L"/k", value);
        // A second key after /k shows that /k's value neither swallows the next option nor ends
        // before it.
        writer.SetValue(L"/z", L"last");
        std::wstring line;
        writer.BuildCmdLine(line);

        CCmdLineParse reader;
        ASSERT_TRUE(reader.Parse(line)) << Narrow(line);
        ASSERT_EQ(reader.GetOptions().size(), 2u) << Narrow(line);
        std::wstring got = L"unset";
        ASSERT_TRUE(reader.GetValue(L"/k", got));
        std::wstring expected;
        ASSERT_TRUE(writer.GetValue(L"/k", expected));  // the writer's own view: outer quotes and end blanks dropped
        EXPECT_EQ(got, expected);
        ASSERT_TRUE(reader.GetValue(L"/z", got));
        EXPECT_EQ(got, L"last");

        std::wstring again;
        reader.BuildCmdLine(again);
        // Rebuilding from the parsed table must give the very same line, so BuildCmdLine and Parse
        // agree in both directions.
        EXPECT_EQ(again, line);
    }
}
