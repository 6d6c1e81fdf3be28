/*
 * Tests the text parsers used for kit attributes: booleans, integers, colours, and sizes with
 * units turned into pixels at a display scale. It also covers scale normalisation and that number
 * parsing holds under a C locale whose decimal separator is a comma.
 */
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/SLayoutSize.h"
#include "tests/support/CScopedCommaLocale.h"

namespace SOUI {
namespace {

TEST(KitAttrParseTest, Booleans) {
    struct Row {
        const wchar_t* text;
        bool value;
    } rows[] = {{L"0", false}, {L"false", false}, {L"1", true},  {L"true", true}, {L"", true},
                {L"no", true}, {L"FALSE", true},  {L" 0", true}, {L"00", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(r.text)));
        EXPECT_EQ(ParseBool(r.text), r.value);
    }
}

TEST(KitAttrParseTest, Integers) {
    struct Row {
        const wchar_t* text;
        std::optional<int> value;
    } rows[] = {{L"12", 12},
                {L"-7", -7},
                {L" 42 ", 42},
                {L"0x10", 16},
                {L"0xFF00FF", 0xFF00FF},
                {L"0xFFFFFFFF", -1},
                {L"+3", 3},
                {L"", std::nullopt},
                {L"1.5", std::nullopt},
                {L"12px", std::nullopt},
                {L"0x", std::nullopt},
                {L"--1", std::nullopt},
                {L"99999999999", std::nullopt},
                {L"0x1FFFFFFFF", std::nullopt},
                {L"１２", std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(r.text)));
        EXPECT_EQ(ParseInt(r.text), r.value);
    }
}

TEST(KitAttrParseTest, Colours) {
    struct Row {
        const wchar_t* text;
        std::optional<SColor> value;
    } rows[] = {{L"#33333388", 0x88333333},
                {L"#DDDDDD", 0xFFDDDDDD},
                {L"#ffffff", 0xFFFFFFFF},
                {L"rgba(1,2,3,4)", 0x04010203},
                {L"RGBA(255, 0, 0, 255)", 0xFFFF0000},
                {L"rgb(0,128,255)", 0xFF0080FF},
                {L"#12345", std::nullopt},
                {L"#GG0000", std::nullopt},
                {L"rgba(256,0,0,0)", std::nullopt},
                {L"rgba(1,2,3)", std::nullopt},
                {L"red", std::nullopt},
                {L"", std::nullopt},
                {L"#", std::nullopt},
                {L"rgba(1,2,3,4", std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(r.text)));
        EXPECT_EQ(ParseColor(r.text), r.value);
    }
}

TEST(KitAttrParseTest, SizesWithUnits) {
    struct Row {
        const wchar_t* text;
        bool ok;
        int at100, at150;
    } rows[] = {{L"10", true, 10, 15},   {L"10dp", true, 10, 15}, {L"10dip", true, 10, 15}, {L"10sp", true, 10, 15},
                {L"10px", true, 10, 10}, {L"15", true, 15, 23},   {L"1", true, 1, 2},       {L"0.5", true, 1, 1},
                {L"-1", true, -1, -1},   {L"-2", true, -2, -2},   {L"10em", false, 0, 0},   {L"", false, 0, 0},
                {L"dp", false, 0, 0},    {L"1,5", false, 0, 0},   {L"1e400", false, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(r.text)));
        std::optional<SLayoutSize> s = SLayoutSize::Parse(r.text);
        ASSERT_EQ(s.has_value(), r.ok);
        if (!r.ok)
            continue;
        EXPECT_EQ(s->ToPixels(100), r.at100);
        EXPECT_EQ(s->ToPixels(150), r.at150);
    }
}

TEST(KitAttrParseTest, ScaleNormalisation) {
    struct Row {
        int in, out;
    } rows[] = {{50, 100},  {100, 100}, {110, 100}, {124, 100}, {125, 125}, {149, 125}, {150, 150},
                {174, 150}, {175, 175}, {200, 200}, {260, 250}, {300, 300}, {301, 300}, {500, 300}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(NormalizeScale(r.in), r.out);
    }
    EXPECT_EQ(ScaleValue(15, 150), 23);
    // 7 at 125 is 8.75, which rounds to 9.
    EXPECT_EQ(ScaleValue(7, 125), 9);
    EXPECT_EQ(ScaleValue(0, 200), 0);
}

TEST(KitAttrParseTest, NumbersIgnoreADecimalCommaLocale) {
    std::string inForce;
    std::optional<double> half, comma;
    std::optional<SLayoutSize> size;
    {
        CScopedCommaLocale locale;
        ASSERT_TRUE(locale.Active());
        char probe[16];
        // The probe shows the comma locale really is in force: it prints 0.5 as "0,5".
        std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
        inForce = probe;
        half = ParseFloat(L"0.5");
        comma = ParseFloat(L"0,5");
        size = SLayoutSize::Parse(L"1.5dp");
    }
    EXPECT_EQ(inForce, "0,5");
    // ParseFloat still reads '.' and refuses ','. 1.5dp at scale 200 gives 3.
    EXPECT_EQ(half, 0.5);
    EXPECT_FALSE(comma.has_value());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->ToPixels(200), 3);
}

}  // namespace
}  // namespace SOUI
