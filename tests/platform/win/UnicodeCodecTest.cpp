/*
 * Tests the text conversions between wide strings and UTF-8, UTF-16 in either byte order, and code
 * page 936. Each case is a table of inputs with expected outputs, or a round trip. Malformed input
 * never fails a call: the decoders put U+FFFD in place of bad units and keep going. IsValidUtf8
 * reports validity separately from decoding.
 */
#include "platform/win/UnicodeCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ByteOrder;

// The test is table-driven, and SCOPED_TRACE tags any failure with the row's name, so one bad row
// does not hide the others.
TEST(UnicodeCodec, Utf8DecodeTable) {
    struct Row {
        const char* name;
        std::string bytes;
        std::wstring expected;
    };
    // The expected counts fix the replacement policy. The two-byte overlong row yields one U+FFFD
    // per byte, while the surrogate, above-range and truncated rows each collapse to a single
    // U+FFFD.
    const Row rows[] = {
        {"empty", "", L""},
        {"ascii", "abc", L"abc"},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", L"\u4E2D\u6587"},
        {"emoji", "\xF0\x9F\x98\x80", L"\U0001F600"},
        {"lone continuation",
         "a\x80"
         "b",
         L"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"surrogate encoded", "\xED\xA0\x80", L"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
        {"cut at end", "a\xE4\xB8", L"a\uFFFD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::Utf8ToWide(row.bytes), row.expected);
    }
}

// Validity is judged on the bytes alone. An encoded U+FFFD is valid, while a stray trailing byte
// or an unfinished sequence makes the whole text invalid.
TEST(UnicodeCodec, Utf8ValidityTable) {
    struct Row {
        std::string bytes;
        bool valid;
    };
    const Row rows[] = {
        {"", true},
        {"plain", true},
        {"\xEF\xBF\xBD", true},  // a spelt-out replacement character is valid
        {"\xF0\x9F\x98\x80", true},
        {"\xD6\xD0\xCE\xC4", false},  // GBK
        {"\xEF\xBF\xBD\xFF", false},
        {"abc\xE4", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(platform::IsValidUtf8(row.bytes), row.valid);
    }
}

// The sample text mixes characters that need one, two, three and four UTF-8 bytes, so every
// encoding length is round-tripped.
TEST(UnicodeCodec, Utf8RoundTripAndInvalidUnits) {
    const std::wstring text = L"a\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(platform::Utf8ToWide(platform::WideToUtf8(text)), text);
    // A lone high surrogate unit is not dropped and does not fail the call: it is written as the
    // three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(platform::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

// The 8-byte expectations are built with an explicit length because they hold NUL bytes. U+1F600
// becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, high = 0xD800 + (0xF600 >> 10) = 0xD83D,
// low = 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
TEST(UnicodeCodec, Utf16SurrogatePairsBothOrders) {
    const std::wstring text = L"A\u4E2D\U0001F600";
    const std::string le = platform::WideToUtf16(text, ByteOrder::LittleEndian);
    EXPECT_EQ(le, std::string("A\0\x2D\x4E\x3D\xD8\x00\xDE", 8));
    const std::string be = platform::WideToUtf16(text, ByteOrder::BigEndian);
    EXPECT_EQ(be, std::string("\0A\x4E\x2D\xD8\x3D\xDE\x00", 8));
    EXPECT_EQ(platform::Utf16ToWide(le, ByteOrder::LittleEndian), text);
    EXPECT_EQ(platform::Utf16ToWide(be, ByteOrder::BigEndian), text);
}

TEST(UnicodeCodec, Utf16LoneSurrogateAndOddByte) {
    // A high surrogate followed by a plain letter, then a stray low surrogate, then half a unit.
    const std::string bytes(
        "\x3D\xD8"
        "A\0"
        "\x00\xDE"
        "Z",
        7);
    // The unpaired high surrogate gives one U+FFFD and does not swallow the 'A' after it. The
    // stray low surrogate gives another. The odd final byte produces nothing at all.
    EXPECT_EQ(platform::Utf16ToWide(bytes, ByteOrder::LittleEndian), L"\uFFFDA\uFFFD");
}

TEST(UnicodeCodec, Cp936RoundTripAndUnmappable) {
    const std::wstring chinese = L"\u4E2D\u6587\u8BED\u97F3 abc";
    const std::string gbk = platform::WideToCp936(chinese);
    // Only the bytes of the first two characters are pinned; the round trip on the next line
    // covers the rest.
    EXPECT_EQ(gbk.substr(0, 4), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(platform::Cp936ToWide(gbk), chinese);
    // An emoji is not in the code page: it becomes '?' and the rest survives.
    EXPECT_EQ(platform::WideToCp936(L"a\U0001F600b"), "a?b");
    // A byte that starts no GBK character decodes as the replacement character.
    EXPECT_EQ(platform::Cp936ToWide("a\xFF"
                                    "b"),
              L"a\uFFFDb");
    // A lead byte cut off at the end of the input decodes to a single U+FFFD.
    EXPECT_EQ(platform::Cp936ToWide("a\xD6"), L"a\uFFFD");
}

}  // namespace
