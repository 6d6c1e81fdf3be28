/*
 * Checks EscapeJsString against a table of inputs and their exact escaped forms. Each result is
 * then wrapped in single and in double quotes and read back with ReadJsStringLiteral. So each
 * escaped form must match, parse as a whole literal and give back the original text.
 */
#include "app/JsStringEscape.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/app/JsLiteralReader.h"

namespace {

TEST(JsStringEscape, EscapesWhatCouldEndTheLiteralAndReadsBackUnchanged) {
    struct Row {
        std::wstring text;
        std::wstring escaped;
    };
    const Row rows[] = {
        {L"", L""},
        {L"abc 中文", L"abc 中文"},
        {L"it's", L"it\\'s"},
        {L"say \"hi\"", L"say \\\"hi\\\""},
        {L"a\\b", L"a\\\\b"},
        {L"\\'", L"\\\\\\'"},
        {L"l1\nl2\r\t", L"l1\\nl2\\r\\t"},
        {std::wstring(L"n\0b", 3), L"n\\u0000b"},
        {L"\x01\x1F\x7F", L"\\u0001\\u001F\\u007F"},
        {L"\u2028\u2029", L"\\u2028\\u2029"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), L"\\uD800"},
        {L"\U0001F600", L"\U0001F600"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), L"\\uFFFD"},
        {L"</script>", L"</script>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        const std::wstring escaped = EscapeJsString(row.text);
        EXPECT_EQ(escaped, row.escaped);
        for (const wchar_t quote : {L'\'', L'"'}) {
            const std::wstring literal = quote + escaped + quote;
            size_t end = 0;
            std::wstring read;
            ASSERT_TRUE(ReadJsStringLiteral(literal, &end, &read));
            EXPECT_EQ(end, literal.size());
            if (row.text.size() == 1 && static_cast<char32_t>(row.text[0]) > 0x10FFFF)
                EXPECT_EQ(read, L"\uFFFD");
            else
                EXPECT_EQ(read, row.text);
        }
    }
}

}  // namespace
