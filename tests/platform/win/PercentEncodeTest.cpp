/*
 * Checks platform::PercentEncode: ASCII letters, digits and -._~ pass through, bytes listed in
 * keep stay as they are, and every other byte, including NUL and high bytes, becomes % followed by
 * two upper-case hex digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/PercentEncode.h"

namespace {

TEST(PercentEncodeTest, OnlyUnreservedAndKeptCharactersStay) {
    struct Case {
        std::string text;
        std::string keep;
        std::string expected;
    };
    const Case cases[] = {
        {"AZaz09-._~", "", "AZaz09-._~"},
        {"a b+c/d?e=f&g%", "", "a%20b%2Bc%2Fd%3Fe%3Df%26g%25"},
        {"/tmp/work dir/profile", "/", "/tmp/work%20dir/profile"},
        {"\xE4\xBD\xA0\xFF", "", "%E4%BD%A0%FF"},
        {std::string("a\0b", 3), "", "a%00b"},
        {"", "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, platform::PercentEncode(c.text, c.keep));
    }
}

}  // namespace
