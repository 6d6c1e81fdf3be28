/*
 * Drives the URL escaping helpers through tables of input and expected output. UrlEncode,
 * FormUrlEncode and NormalizeUrl share one signature, so RunTable takes any of them by pointer and
 * labels each failing row with the function, the input and the mode. The decoders, Rfc3986Encode,
 * query building and IsUtf8 get their own tables or direct checks.
 */
#include "foundation/UrlCode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

struct EncodeCase {
    std::string input;
    bool urlMode;
    std::string expected;
};

void RunTable(const char* what, std::string (*encode)(std::string_view, bool), const std::vector<EncodeCase>& cases) {
    for (const auto& c : cases) {
        // Each case runs under its own trace, so a failure names the function, the input and the
        // urlMode it used.
        SCOPED_TRACE(std::string(what) + " of \"" + c.input + "\" urlMode=" + (c.urlMode ? "1" : "0"));
        EXPECT_EQ(encode(c.input, c.urlMode), c.expected);
    }
}

// With urlMode on, reserved characters such as ':', '?', '&', '=' and '/' stay as they are; with
// it off they are escaped. A well-formed escape such as %2b survives only in urlMode, while
// outside it every '%' becomes %25; a '%' without two hex digits after it is escaped in both
// modes.
TEST(UrlCode, UrlEncodeTable) {
    // UrlEncode escapes '~' and keeps '*'; FormUrlEncode does the reverse. The s suffix on the
    // last row keeps its embedded NUL, which a plain literal would end at.
    RunTable("UrlEncode", &UrlEncode,
             {
                 {"", false, ""},
                 {"a b+c", false, "a%20b%2Bc"},
                 {"a b+c", true, "a%20b%2Bc"},
                 {"a/b", false, "a%2Fb"},
                 {"a/b", true, "a/b"},
                 {"a:b?c&d=e", true, "a:b?c&d=e"},
                 {"a:b?c&d=e", false, "a%3Ab%3Fc%26d%3De"},
                 {"%2b", true, "%2b"},
                 {"%41", false, "%2541"},
                 {"50%", true, "50%25"},
                 {"%4", true, "%254"},
                 {"%zz", true, "%25zz"},
                 {".-_*~", false, ".-_*%7E"},
                 {"\xE4\xB8\xAD", false, "%E4%B8%AD"},
                 {"\xFF\x80", true, "%FF%80"},
                 {"a\0b"s, false, "a%00b"},
             });
}

TEST(UrlCode, FormUrlEncodeTable) {
    RunTable("FormUrlEncode", &FormUrlEncode,
             {
                 {"a b*~", false, "a+b%2A~"},
                 {"a+b", false, "a%2Bb"},
                 {"a/b%7e", true, "a/b%7e"},
                 {"a/b%7e", false, "a%2Fb%257e"},
                 {".-_", false, ".-_"},
                 {"\xE4\xB8\xAD", true, "%E4%B8%AD"},
             });
}

TEST(UrlCode, NormalizeUrlKeepsMeaning) {
    // NormalizeUrl only uppercases the hex of existing escapes and never decodes them, so %41 and
    // %2541 stay. A '+' is taken as a space and written as %20, and bytes that are not UTF-8 are
    // read as CP936 and come out with the same escapes as the UTF-8 row. With urlMode off, '/' is
    // escaped as in UrlEncode while the escape %41 is still kept.
    RunTable("NormalizeUrl", &NormalizeUrl,
             {
                 {"http://h:80/p?a=1&b=%2B", true, "http://h:80/p?a=1&b=%2B"},
                 {"http://h/%e4%b8%ad", true, "http://h/%E4%B8%AD"},
                 {"http://h/?q=%2541", true, "http://h/?q=%2541"},
                 {"http://h/?q=a%00b&r=1", true, "http://h/?q=a%00b&r=1"},
                 {"http://h/?q=%41%3c", true, "http://h/?q=%41%3C"},
                 {"a+b c", true, "a%20b%20c"},
                 {"http://h/\xE4\xB8\xAD", true, "http://h/%E4%B8%AD"},
                 {"http://h/\xD6\xD0", true, "http://h/%E4%B8%AD"},  // CP936 bytes
                 {"50%", true, "50%25"},
                 {"~#", true, "%7E%23"},
                 {"a/b%41", false, "a%2Fb%41"},
                 {"", true, ""},
             });
}

TEST(UrlCode, UrlDecodeTable) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"%41%2F%3C+%2B", "%41%2F< +"},
        {"%e4%b8%ad", "\xE4\xB8\xAD"},
        {"%2541", "%41"},
        {"%", "%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"%00x", "\0x"s},
        {"%7E%40", "~%40"},
    };
    // In these rows UrlDecode turns '+' into a space and decodes %3C, %2B and %7E while leaving
    // %41, %2F and %40 as they are. A '%' without two hex digits is copied unchanged, and decoding
    // is one pass, so %2541 gives %41.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(UrlDecode(c.input), c.expected);
    }
}

TEST(UrlCode, DecodeToUtf8TakesOtherBytesAsCp936) {
    EXPECT_EQ(UrlDecodeToUtf8("%E4%B8%AD"), "\xE4\xB8\xAD");
    // Decoded bytes that already form UTF-8 pass through; others are converted from CP936, and a
    // decoded NUL stays in the result.
    EXPECT_EQ(UrlDecodeToUtf8("%D6%D0+x"), "\xE4\xB8\xAD x");
    EXPECT_EQ(UrlDecodeToUtf8("a%00%D6%D0"), "a\0\xE4\xB8\xAD"s);
    EXPECT_EQ(UrlDecodeToUtf8("plain"), "plain");
}

TEST(UrlCode, Rfc3986EncodeTable) {
    const struct {
        std::string input;
        bool encode;
        std::string expected;
    } cases[] = {
        {"a b*~", true, "a%20b%2A~"},
        {"x+y*z%7E", false, "x%20y%2Az~"},
        {"a+b", true, "a%2Bb"},
        {"\xE4\xB8\xAD", true, "%E4%B8%AD"},
        {"2024-01-01T00:00:00Z", true, "2024-01-01T00%3A00%3A00Z"},
        {"", true, ""},
    };
    // With encode false the input is read as form-encoded and rewritten to RFC 3986: '+' becomes
    // %20, '*' becomes %2A and %7E is decoded to '~'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Rfc3986Encode(c.input, c.encode, false), c.expected);
    }
}

TEST(UrlCode, BuildQueryString) {
    EXPECT_EQ(BuildQueryString({}, true), "");
    // Keys come out in byte order, so uppercase "B" precedes "a". With encoding off, keys and
    // values are joined without escaping, and an empty value still gives "z=".
    EXPECT_EQ(BuildQueryString({{"a", "1"}, {"B", "2"}}, false), "B=2&a=1");
    EXPECT_EQ(BuildQueryString({{"k y", "v/w"}, {"z", ""}}, true), "k%20y=v%2Fw&z=");
    EXPECT_EQ(BuildQueryString({{"k y", "v/w"}}, false), "k y=v/w");
    // BuildUrlWithQuery joins the base and the query with '?'.
    EXPECT_EQ(BuildUrlWithQuery("http://h/p", {{"a", "1"}}, true), "http://h/p?a=1");
}

TEST(UrlCode, IsUtf8Table) {
    const struct {
        const char* name;
        std::string input;
        bool expected;
    } cases[] = {
        {"empty", "", false},
        {"ascii only", "abc", false},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", true},
        {"two-byte", "\xC3\xA9x", true},
        {"emoji", "ok \xF0\x9F\x98\x80", true},
        {"F4 lead", "\xF4\x8F\xBF\xBF", true},
        {"ends inside a sequence", "\xE4\xB8", false},
        {"emoji cut short", "\xF0\x9F\x98", false},
        {"bare continuation", "\x80", false},
        {"ascii breaks a sequence", "\xE4x\xAD", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"CP936 text", "\xD6\xD0\xCE\xC4", false},
    };
    // IsUtf8 is true only for text holding at least one multi-byte sequence with every sequence
    // complete. Empty and plain ASCII input count as false, and lead bytes from F5 upward are
    // refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUtf8(c.input), c.expected);
    }
}

}  // namespace
