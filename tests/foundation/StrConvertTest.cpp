#include "foundation/StrConvert.h"

#include <string>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

TEST(StrConvert, Utf8ToWideTable) {
    const Utf8Case cases[] = {
        {"empty", "", L""},
        {"ascii", "abc", L"abc"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},
        {"emoji is one unit",
         "a\xF0\x9F\x98\x80"
         "b",
         L"a\U0001F600b"},
        {"stops at zero", "ab\0cd"s, L"ab"},
        {"lone continuation",
         "a\x80"
         "b",
         L"a\uFFFDb"},
        {"truncated at end", "a\xE4\xB8", L"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8z", L"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate",
         "\xED\xA0\x80"
         "b",
         L"\uFFFDb"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring out = L"stale";
        EXPECT_TRUE(Utf82Unicode(c.utf8, out));
        EXPECT_EQ(out, c.wide);
        EXPECT_EQ(Utf82Unicode(c.utf8), c.wide);
        EXPECT_EQ(Utf8ToWStr(c.utf8), c.wide);
    }
}

TEST(StrConvert, WideToUtf8Table) {
    const struct {
        const char* name;
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {"empty", L"", ""},
        {"mixed", L"a\u00E9\u4E2D\U0001F600", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"stops at zero", L"ab\0cd"s, "ab"},
        {"surrogate units", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"lone high surrogate", std::wstring{L'x', wchar_t(0xD83D)}, "x\xEF\xBF\xBD"},
        {"lone low surrogate", std::wstring{wchar_t(0xDE00), L'y'},
         "\xEF\xBF\xBD"
         "y"},
        {"beyond unicode", std::wstring{wchar_t(0x110000)}, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        EXPECT_TRUE(Unicode2Utf8(c.wide, out));
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(WStrToUtf8(c.wide), c.utf8);
    }
}

TEST(StrConvert, AnsiIsCp936) {
    const std::wstring chinese = L"\u6587\u5B57\u8F6C\u8BED\u97F3abc";  // 文字转语音abc
    const std::string gbk =
        "\xCE\xC4\xD7\xD6\xD7\xAA\xD3\xEF\xD2\xF4"
        "abc";
    std::string narrow = "stale";
    ASSERT_TRUE(WideByte2Acsi(chinese, narrow));
    EXPECT_EQ(narrow, gbk);
    std::wstring back = L"stale";
    ASSERT_TRUE(Acsi2WideByte(narrow, back));
    EXPECT_EQ(back, chinese);
    EXPECT_EQ(Utf82Acsi(Unicode2Utf8(chinese)), gbk);
    EXPECT_EQ(Acsi2Utf8(gbk), Unicode2Utf8(chinese));
}

TEST(StrConvert, AnsiEdgeTable) {
    const struct {
        const char* name;
        std::wstring wide;
        std::string ansi;
    } toAnsi[] = {
        {"empty", L"", ""},
        {"unmappable becomes ?", L"a\u0E01b", "a?b"},
        {"emoji becomes ?", L"\U0001F600", "?"},
        {"lone surrogate becomes ?", std::wstring{wchar_t(0xD800), L'z'}, "?z"},
        {"stops at zero", L"ab\0c"s, "ab"},
    };
    for (const auto& c : toAnsi) {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        std::wstring error = L"untouched";
        EXPECT_TRUE(WideByte2Acsi(c.wide, out, &error));
        EXPECT_EQ(out, c.ansi);
        EXPECT_EQ(error, L"untouched");
    }
    const struct {
        const char* name;
        std::string ansi;
        std::wstring wide;
    } fromAnsi[] = {
        {"cut lead byte at end", "a\xD6", L"a\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "b",
         L"\uFFFDb"},
        {"stops at zero", "\xD6\xD0\0\xD6\xD0"s, L"\u4E2D"},
    };
    for (const auto& c : fromAnsi) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Acsi2WideByte(c.ansi), c.wide);
    }
}

TEST(StrConvert, Utf8ToAnsiWithUnmappableSucceeds) {
    std::string out;
    std::wstring error;
    EXPECT_TRUE(
        Utf82Acsi("\xE0\xB8\x81"
                  "x",
                  out, &error));  // Thai letter
    EXPECT_EQ(out, "?x");
    EXPECT_TRUE(error.empty());
}

TEST(StrConvert, Unicode2UnicodeCopiesUpToZero) {
    EXPECT_EQ(Unicode2Unicode(L"ab\0c"s), L"ab");
    EXPECT_EQ(Unicode2Unicode(L"\u4E2D"), L"\u4E2D");
}

TEST(StrConvert, Utf16LeBorders) {
    const struct {
        const char* name;
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"empty", "", L""},
        {"surrogate pair joins", "a\0\x3D\xD8\x00\xDE\x2D\x4E"s, L"a\U0001F600\u4E2D"},
        {"zero unit kept", "a\0\0\0z\0"s, L"a\0z"s},
        {"lone low surrogate", "\x00\xDCy\0"s, L"\uFFFDy"},
        {"high surrogate at the end", "x\0\x3D\xD8"s, L"x\uFFFD"},
        {"odd last byte dropped", "a\0x"s, L"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16LeBytesToWide(c.bytes), c.wide);
    }
    EXPECT_EQ(WideToUtf16LeBytes(L"a\U0001F600\u4E2D"), "a\0\x3D\xD8\x00\xDE\x2D\x4E"s);
    EXPECT_EQ(WideToUtf16LeBytes(L"a\0z"s), "a\0\0\0z\0"s);
}

}  // namespace
