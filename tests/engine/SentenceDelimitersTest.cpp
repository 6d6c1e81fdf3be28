/*
 * Checks FindLastSentenceDelimiter, which gives the index of the last sentence delimiter in a
 * piece, or npos when there is none. Per the table, a run of dots or full stops yields its last
 * mark, and closing quotes and line feeds count. Only the WithElementEnd set also counts the '>'
 * that ends an element, as index 4 in a<x/>b.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/SentenceDelimiters.h"

namespace {

TEST(SentenceDelimitersTest, LastDelimiterOfAPiece) {
    constexpr size_t npos = std::wstring_view::npos;
    struct Row {
        const wchar_t* piece;
        size_t plain;
        size_t withElementEnd;
    };
    const Row rows[] = {
        {L"", npos, npos},   {L"没有标点", npos, npos}, {L"a,b.c", 3, 3},     {L"一，二。三", 3, 3},
        {L"a...", 3, 3},     {L"a...b", 3, 3},          {L"甲。。", 2, 2},    {L"说“好”", 3, 3},
        {L"问！答？", 3, 3}, {L"行\n尾", 1, 1},         {L"a<x/>b", npos, 4}, {L"a。<x/>", 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.piece)));
        EXPECT_EQ(row.plain, FindLastSentenceDelimiter(row.piece, DelimiterSet::Plain));
        EXPECT_EQ(row.withElementEnd, FindLastSentenceDelimiter(row.piece, DelimiterSet::WithElementEnd));
    }
}

}  // namespace
