#include "foundation/Base64.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/CBase64Ex.h"
#include "foundation/HexText.h"
#include "foundation/StrConvert.h"
#include "tests/support/CTempFolder.h"

using namespace std::string_literals;

namespace {

struct Vector {
    std::string bytes;
    std::string base64;
};

const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xFF", "/w=="},
    {"\xFB\xFF", "+/8="},
    {"\x80\x00\xFE"s, "gAD+"},
    {"\xFC\xFD\xFE\xFF", "/P3+/w=="},
};

TEST(Base64, Rfc4648VectorsBothWays) {
    CBase64Ex ex;
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.base64);
        EXPECT_EQ(Base64EncodeStr(v.bytes), v.base64);
        EXPECT_EQ(Base64EncodeBytes(v.bytes.data(), v.bytes.size()), v.base64);
        EXPECT_EQ(ex.Encode(v.bytes.data(), v.bytes.size()), v.base64);
        EXPECT_EQ(Base64DecodeStr(v.base64), v.bytes);
        EXPECT_EQ(ex.Decode(v.base64), v.bytes);
    }
    EXPECT_STREQ(ex.GetErrorText(), L"");
}

TEST(Base64, FreeDecoderStopsAtWhatItCannotRead) {
    const struct {
        const char* name;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"line feed ends it", "Zm9v\nYmFy", "foo"},
        {"three characters without padding", "Zm8", "fo"},
        {"two characters", "Zg", "f"},
        {"single leftover", "Zm9vY", "foo"},
        {"stops at the first =", "Zg==Zm8=", "f"},
        {"stops at a foreign character", "Zm9v*YmFy", "foo"},
        {"high byte ends it", "Zm9v\xE4YmFy", "foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64DecodeStr(c.text), c.bytes);
    }
    EXPECT_TRUE(IsBase64Char('+'));
    EXPECT_TRUE(IsBase64Char('/'));
    EXPECT_FALSE(IsBase64Char('='));
    EXPECT_FALSE(IsBase64Char('\xC3'));
}

TEST(CBase64Ex, DecodeTable) {
    const struct {
        const char* name;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"line feed between groups", "Zm9v\nYmFy", "foobar"},
        {"CRLF wrapped", "Zm9v\r\nYmFy\r\n", "foobar"},
        {"short last group of three", "Zm9vYmE", "fooba"},
        {"short last group of two", "Zm9vYg", "foob"},
        {"single leftover", "Zm9vY", "foo"},
        {"padded groups joined", "Zg==Zm8=", "ffo"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBase64Ex ex;
        EXPECT_EQ(ex.Decode(c.text), c.bytes);
        EXPECT_STREQ(ex.GetErrorText(), L"");
    }
}

TEST(CBase64Ex, RefusesCharactersOutsideTheTable) {
    const struct {
        std::string text;
        const wchar_t* error;
    } cases[] = {
        {"Zm9v{mFy", L"Err:DecodeTable 索引越界,123,123"},
        {"Zm9~", L"Err:DecodeTable 索引越界,126,123"},
        {"Zm\xE4v", L"Err:DecodeTable 索引越界,228,123"},    // read as unsigned
        {"Zm9vY\xFF", L"Err:DecodeTable 索引越界,255,123"},  // in a short last group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBase64Ex ex;
        EXPECT_EQ(ex.Decode(c.text), "");
        EXPECT_STREQ(ex.GetErrorText(), c.error);
    }
}

TEST(CBase64Ex, WideTexts) {
    CBase64Ex ex;
    EXPECT_EQ(ex.EncodeString(L""), L"");
    EXPECT_EQ(ex.EncodeString(L"\u4E2D\u6587"), L"5Lit5paH");
    EXPECT_EQ(ex.DecodeString(L"5Lit5paH"), L"\u4E2D\u6587");
    EXPECT_EQ(ex.EncodeW("foo", 3), L"Zm9v");
    EXPECT_EQ(ex.DecodeW("Zm9v"), L"foo");
}

TEST(CBase64Ex, Files) {
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(dir.WriteFile("in.bin", "foobar"));
    ASSERT_TRUE(dir.WriteFile("empty.bin", ""));
    CBase64Ex ex;
    EXPECT_EQ(ex.EncodeFile(Utf82Unicode(dir.File("in.bin"))), L"Zm9vYmFy");

    const std::wstring missing = Utf82Unicode(dir.File("missing.bin"));
    EXPECT_EQ(ex.EncodeFile(missing), L"");
    EXPECT_EQ(std::wstring(ex.GetErrorText()), L"Err:FileRead," + missing);
    const std::wstring empty = Utf82Unicode(dir.File("empty.bin"));
    EXPECT_EQ(ex.EncodeFile(empty), L"");
    EXPECT_EQ(std::wstring(ex.GetErrorText()), L"Err:FileGetSize," + empty);

    const std::wstring out = Utf82Unicode(dir.File("out.txt"));
    ASSERT_TRUE(ex.DecodeToFile(L"5Lit", out));
    CBase64Ex reader;
    EXPECT_EQ(reader.EncodeFile(out), L"LU4=");  // U+4E2D as UTF-16LE: 2D 4E
    EXPECT_FALSE(ex.DecodeToFile(L"", Utf82Unicode(dir.File("none.txt"))));

    const std::wstring blocked = Utf82Unicode(dir.File("no-such-folder/out.txt"));
    EXPECT_FALSE(ex.DecodeToFile(L"5Lit", blocked));
    EXPECT_EQ(std::wstring(ex.GetErrorText()), L"Err:FileUpdate," + blocked);
}

TEST(HexText, EncodeAndDecode) {
    EXPECT_EQ(HexEncode("\x01\xAB\xFF"s, HexCase::Upper), "01ABFF");
    EXPECT_EQ(HexEncode("\x01\xAB\xFF"s, HexCase::Lower), "01abff");
    EXPECT_EQ(HexEncode("", HexCase::Lower), "");
    EXPECT_EQ(HexDecode("01abFF"), "\x01\xAB\xFF"s);
    EXPECT_EQ(HexDecode("abc"), "\xAB\xC0"s);  // odd last digit pairs with 0
    EXPECT_EQ(HexDecode(""), "");
}

}  // namespace
