#include "foundation/StrFormat.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(StrFormat, WideFormatsLikeGlibc) {
    EXPECT_EQ(StrFormat(L"%ls=%d,%u,%lld,%.2f,%s", L"\u4E2D", -5, 7u, 1234567890123LL, 2.345, "ab"),
              L"\u4E2D=-5,7,1234567890123,2.35,ab");
    EXPECT_EQ(StrFormat("%s-%d-%.3f", "x", 42, 0.5), "x-42-0.500");
}

TEST(StrFormat, EmptyResultIsEmptyText) {
    EXPECT_EQ(StrFormat(L"%ls", L""), L"");
    EXPECT_EQ(StrFormat("%s", ""), "");
}

TEST(StrFormat, LongTextsHaveNoFixedLimit) {
    const std::wstring wide(300, L'w');
    EXPECT_EQ(StrFormat(L"%ls", wide.c_str()), wide);
    const std::wstring big(100000, L'\u4E2D');
    EXPECT_EQ(StrFormat(L"[%ls]", big.c_str()), L"[" + big + L"]");
    const std::string narrow(70000, 'n');
    EXPECT_EQ(StrFormat("%s!", narrow.c_str()), narrow + "!");
}

TEST(StrFormat, UnencodableArgumentGivesEmptyText) {
    // The program stays in the "C" locale: a non-ASCII narrow argument cannot
    // become wide text there, and that must not make the buffer grow forever.
    EXPECT_EQ(StrFormat(L"%s", "\xE4\xB8\xAD"), L"");
    EXPECT_EQ(StrFormat("%ls", L"\u4E2D"), "");
}

TEST(StrFormat, NullFormatGivesEmptyText) { EXPECT_EQ(StrFormat(static_cast<const wchar_t*>(nullptr)), L""); }

}  // namespace
