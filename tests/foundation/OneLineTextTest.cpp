/*
 * Checks OneLineText, which turns any text into a single line, and ReplyLineText, which does the
 * same for raw reply bytes after decoding them. Each run of control characters becomes one blank,
 * including zeros, C1 controls and the line and paragraph separators, and both ends are trimmed.
 * Ordinary characters are kept, such as the ideographic space and characters beyond the Basic
 * Multilingual Plane.
 */
#include "foundation/OneLineText.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/foundation/FoundationTestUtil.h"

namespace {

using foundationtest::Narrow;
using namespace std::string_literals;

TEST(OneLineText, ControlRunsBecomeOneBlank) {
    // A run collapses to one blank but a real blank beside it stays, which is why the fourth row
    // keeps two blanks.
    const struct {
        const char* name;
        std::wstring text;
        std::wstring line;
    } rows[] = {
        {"plain", L"token invalid.", L"token invalid."},
        {"empty", L"", L""},
        {"line ends", L"first\r\nsecond\nthird\rfourth", L"first second third fourth"},
        {"a run of several kinds", L"a\r\n\t\x1B\x7F b", L"a  b"},
        {"zero characters", L"a\0b\0\0c"s, L"a b c"},
        {"C1 controls and separators", L"a\u0085b\u2028c\u2029d\u009Be", L"a b c d e"},
        {"ends trimmed", L"\r\n  x y \t", L"x y"},
        {"only controls", L"\r\n\0"s, L""},
        {"text beyond the Basic Multilingual Plane kept", L"\u4E2D\U00020000\u3000", L"\u4E2D\U00020000\u3000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OneLineText(row.text), row.line) << Narrow(OneLineText(row.text));
    }
}

TEST(OneLineText, RepliesAreReadWholeInTheirEncoding) {
    const struct {
        const char* name;
        std::string bytes;
        std::wstring line;
    } rows[] = {
        {"UTF-8 past a zero byte", "{\"err_no\":502,\r\n\"err_msg\":\"\xE5\xA4\xB1\xE8\xB4\xA5\"}\0\r\nafter\r\n"s,
         L"{\"err_no\":502, \"err_msg\":\"\u5931\u8D25\"} after"},
        {"ANSI page", "<title>\xCA\xA7\xB0\xDC</title>\r\n\0tail"s, L"<title>\u5931\u8D25</title> tail"},
        {"ANSI with a four-byte character", "\x81\x39\xEE\x39\n\xD6\xD0", L"\u3400 \u4E2D"},
        {"empty", "", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReplyLineText(row.bytes), row.line) << Narrow(ReplyLineText(row.bytes));
    }
}

}  // namespace
