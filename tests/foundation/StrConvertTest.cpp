/*
 * Checks the text conversions between UTF-8, wide text, ANSI and UTF-16LE bytes. Each row goes
 * through every entry point for its pair of encodings. Outputs are preset to stale text, so a row
 * passes only if the call overwrites them. Bad input becomes U+FFFD when read and '?' when written
 * as ANSI, and the calls still report success. ANSI is written as CP936 but read as GB18030, and
 * one test compares that reading against platform::Cp936ToWide for every single byte and byte
 * pair. Most conversions stop at the first zero, but the UTF-16LE byte helpers keep it.
 */
#include "foundation/StrConvert.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/UnicodeCodec.h"

using namespace std::string_literals;

namespace {

// One row holds a name for SCOPED_TRACE, the UTF-8 bytes, and the wide text all three UTF-8
// readers must give.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

TEST(StrConvert, Utf8ToWideTable) {
    // Rows holding a zero use the s suffix so the std::string keeps it. A cut sequence, an encoded
    // surrogate and a code above U+10FFFF each become one U+FFFD. The overlong pair gives two, and
    // the five-byte lead gives one per byte.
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
        // The out-parameter form, the returning form and Utf8ToWStr must all agree on each row.
        EXPECT_TRUE(Utf82Unicode(c.utf8, out));
        EXPECT_EQ(out, c.wide);
        EXPECT_EQ(Utf82Unicode(c.utf8), c.wide);
        EXPECT_EQ(Utf8ToWStr(c.utf8), c.wide);
    }
}

// The halves of a surrogate pair are not joined. Each surrogate unit, lone or paired, and any
// value above U+10FFFF is written as the three bytes of U+FFFD.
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
    // Text CP936 can hold survives the round trip. The UTF-8 helpers give the same bytes as going
    // through wide text.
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
    // An unmappable character, an emoji or a lone surrogate becomes '?'. The call still reports
    // success and leaves the error text as it was.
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
    // When reading ANSI, a cut or invalid lead byte becomes U+FFFD, and the ASCII after it
    // survives.
    for (const auto& c : fromAnsi) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Acsi2WideByte(c.ansi), c.wide);
    }
}

// ANSI text is read as GB18030: its four-byte characters arrive whole, and what CP936 reads
// reads the same (the single byte 0x80, which GB18030 lacks, stays CP936's euro sign).
TEST(StrConvert, AnsiReadsAsGb18030Table) {
    // In a four-byte sequence that is no character, each non-ASCII byte becomes U+FFFD and the
    // digit bytes pass through as ASCII. A lead byte and digit without a second lead are treated
    // the same way. In the cut row, "\x81\x39\xEE" gives U+FFFD, 9, U+FFFD.
    const struct {
        const char* name;
        std::string ansi;
        std::wstring wide;
    } rows[] = {
        {"four-byte character of the BMP", "\x81\x39\xEE\x39", L"\u3400"},
        {"first four-byte code", "\x81\x30\x81\x30", L"\u0080"},
        {"last BMP code", "\x84\x31\xA4\x39", L"\uFFFF"},
        {"first supplementary code", "\x90\x30\x81\x30", L"\U00010000"},
        {"CJK extension B", "\x95\x32\x82\x36", L"\U00020000"},
        {"last code", "\xE3\x32\x9A\x35", L"\U0010FFFF"},
        {"mixed with two-byte text and ASCII",
         "a\xD6\xD0\x81\x39\xEE\x39"
         "b",
         L"a\u4E2D\u3400b"},
        {"euro sign of CP936", "\x80", L"\u20AC"},
        {"euro sign of GB18030", "\xA2\xE3", L"\u20AC"},
        {"user-defined area CP936 lacks", "\xAA\xA1", L"\uE000"},
        {"beyond the last code", "\xE3\x32\x9A\x36",
         L"\uFFFD"
         "2"
         L"\uFFFD"
         "6"},
        {"unassigned four-byte code", "\x84\x31\xA5\x30",
         L"\uFFFD"
         "1"
         L"\uFFFD"
         "0"},
        {"four-byte code cut short", "\x81\x39\xEE",
         L"\uFFFD"
         "9"
         L"\uFFFD"},
        {"lead byte and digit only", "\x81\x39",
         L"\uFFFD"
         "9"},
        {"lead byte, digit, no second lead",
         "\x81\x39"
         "a9",
         L"\uFFFD"
         "9a9"},
        {"0xFF",
         "\xFF"
         "b",
         L"\uFFFD"
         "b"},
        {"stops at zero", "\x81\x39\xEE\x39\0\x81\x39\xEE\x39"s, L"\u3400"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::wstring out = L"stale";
        std::wstring error = L"untouched";
        EXPECT_TRUE(Acsi2WideByte(row.ansi, out, &error));
        EXPECT_EQ(out, row.wide);
        EXPECT_EQ(error, L"untouched");
        // Acsi2Utf8 must read the same way, so its bytes equal the expected wide text converted to
        // UTF-8.
        EXPECT_EQ(Acsi2Utf8(row.ansi), Unicode2Utf8(row.wide));
    }
    // Writing stays CP936: a character it cannot hold becomes '?'.
    EXPECT_EQ(WideByte2Acsi(L"\u3400\u4E2D"), "?\xD6\xD0");
}

// Every one- and two-byte sequence that CP936 (glibc's, as Windows' code page 936) reads gives
// the same character when ANSI text is read, in the middle of a text as well.
TEST(StrConvert, EverythingCp936ReadsReadsTheSame) {
    // Sequences separated by blanks, which no sequence contains: what one sequence gives never
    // runs into the next.
    auto compareRow = [](const std::vector<std::string>& sequences) {
        // Each sequence is followed by a blank. The row then decodes in one call, yet each
        // sequence is still found between blanks.
        std::string text;
        for (const std::string& sequence : sequences)
            text += sequence + " ";
        const std::wstring cp936 = platform::Cp936ToWide(text);
        const std::wstring read = Acsi2WideByte(text);
        size_t at936 = 0, atRead = 0, compared = 0;
        for (const std::string& sequence : sequences) {
            const size_t end936 = cp936.find(L' ', at936);
            const size_t endRead = read.find(L' ', atRead);
            // A missing blank means some sequence swallowed its separator. After that the two
            // positions no longer line up, so the row ends here.
            if (end936 == std::wstring::npos || endRead == std::wstring::npos) {
                ADD_FAILURE() << "lost the blank after " << testing::PrintToString(sequence);
                return compared;
            }
            const std::wstring by936 = cp936.substr(at936, end936 - at936);
            // Sequences CP936 cannot read give U+FFFD and are skipped, and only the compared ones
            // add to the total.
            if (by936.find(L'\uFFFD') == std::wstring::npos) {
                EXPECT_EQ(by936, read.substr(atRead, endRead - atRead)) << testing::PrintToString(sequence);
                ++compared;
            }
            at936 = end936 + 1;
            atRead = endRead + 1;
        }
        return compared;
    };
    size_t compared = 0;
    std::vector<std::string> singles;
    // The zero byte is left out because conversion stops there, and the blank because it separates
    // the sequences.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        if (byte != ' ')
            singles.push_back(std::string(1, static_cast<char>(byte)));
    }
    compared += compareRow(singles);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        std::vector<std::string> pairs;
        // Trail bytes start at 0x21, so no pair holds the blank or a control byte.
        for (int trail = 0x21; trail <= 0xFF; ++trail)
            pairs.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        compared += compareRow(pairs);
    }
    // ASCII but the zero byte and the blank, 0x80, and the 21791 pairs glibc's CP936 reads.
    EXPECT_EQ(compared, 126u + 1u + 21791u);
}

TEST(StrConvert, Utf8ToAnsiWithUnmappableSucceeds) {
    std::string out;
    std::wstring error;
    // The unmappable letter becomes '?' without counting as an error. The call succeeds and leaves
    // the error text empty.
    EXPECT_TRUE(
        Utf82Acsi("\xE0\xB8\x81"
                  "x",
                  out, &error));  // Thai letter
    EXPECT_EQ(out, "?x");
    EXPECT_TRUE(error.empty());
}

TEST(StrConvert, Unicode2UnicodeCopiesUpToZero) {
    // Unicode2Unicode copies wide text only up to its first zero.
    EXPECT_EQ(Unicode2Unicode(L"ab\0c"s), L"ab");
    EXPECT_EQ(Unicode2Unicode(L"\u4E2D"), L"\u4E2D");
}

// Unlike the other readers, the UTF-16LE reader keeps a zero unit. Surrogate pairs join into one
// character, a lone or cut surrogate becomes U+FFFD, and an odd last byte is dropped.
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
    // Writing splits a character above U+FFFF into a little-endian surrogate pair and also writes
    // a zero unit.
    EXPECT_EQ(WideToUtf16LeBytes(L"a\U0001F600\u4E2D"), "a\0\x3D\xD8\x00\xDE\x2D\x4E"s);
    EXPECT_EQ(WideToUtf16LeBytes(L"a\0z"s), "a\0\0\0z\0"s);
}

}  // namespace
