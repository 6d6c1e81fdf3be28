/*
 * Checks SWindow's attribute parsing in three ways: a table of rows run through ExpectAttrTable, a
 * rejected value that must leave the property as the last good value set it, and alias names that
 * must reach the same property as their main name.
 */
#include "tests/platform/kit/AttrTableRows.h"
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

// Each row names an attribute with a value the window takes and the result expected for it, S_OK
// or S_FALSE, then a malformed value, or nullptr where none is tried; alias pairs such as show and
// visible or multiline and multilines each get their own row.
constexpr AttrRow kWindowRows[] = {
    {L"class", L"nosuchclass", S_OK, nullptr},
    {L"text", L"hello", S_OK, nullptr},
    {L"tip", L"t", S_FALSE, nullptr},
    {L"tooltip", L"t", S_FALSE, nullptr},
    {L"data", L"0x10", S_FALSE, L"x"},
    {L"visible", L"1", S_OK, nullptr},
    {L"show", L"1", S_OK, nullptr},
    {L"enable", L"1", S_OK, nullptr},
    {L"disable", L"0", S_OK, nullptr},
    {L"check", L"1", S_OK, nullptr},
    {L"pos", L"1,2,3,4", S_OK, L"1,2,3"},
    {L"size", L"-1,-2", S_OK, L"10"},
    {L"width", L"10", S_OK, L"x"},
    {L"height", L"10dp", S_OK, L"x"},
    {L"offset", L"-0.5,-1", S_OK, L"1"},
    {L"extend", L"1,2", S_OK, L"1,2,3"},
    {L"margin", L"1,2,3,4", S_OK, L"1,2,3"},
    {L"weight", L"1.5", S_OK, L"-1"},
    {L"layout_gravity", L"center", S_OK, L"nowhere"},
    {L"gravity", L"end", S_OK, L"nowhere"},
    {L"interval", L"4dp", S_OK, L"-1"},
    {L"layout", L"horizontal", S_OK, L"grid"},
    {L"padding", L"2,2,2,2", S_OK, L"1,2,3"},
    {L"inset", L"2", S_OK, L"-2"},
    {L"skin", L"", S_OK, L"nosuchskin"},
    {L"ncskin", L"nosuchskin", S_FALSE, nullptr},
    {L"round", L"4,-1", S_OK, L"1,2,3"},
    {L"colorbkgnd", L"#112233", S_OK, L"#1122"},
    {L"colorborder", L"rgb(1,2,3)", S_OK, L"#1122"},
    {L"colortext", L"#112233", S_OK, L"#1122"},
    {L"colortexthover", L"#112233", S_OK, L"#1122"},
    {L"colortextpush", L"#112233", S_OK, L"#1122"},
    {L"colortextdisable", L"#112233", S_OK, L"#1122"},
    {L"font", L"face:宋体,bold:1", S_OK, L"weight:700"},
    {L"fontsize", L"14", S_OK, L"0"},
    {L"align", L"Right", S_OK, L"middle"},
    {L"valign", L"center", S_OK, L"left"},
    {L"dotted", L"1", S_OK, nullptr},
    {L"multilines", L"1", S_OK, nullptr},
    {L"multiline", L"0", S_OK, nullptr},
    {L"alpha", L"255", S_OK, L"-1"},
    {L"cursor", L"hand", S_FALSE, nullptr},
    {L"focusable", L"1", S_FALSE, nullptr},
    {L"msgtransparent", L"1", S_FALSE, nullptr},
    {L"accel", L"ctrl+shift+f12", S_FALSE, L"f13"},
};

using KitWindowAttributeTableTest = KitTest;

TEST_F(KitWindowAttributeTableTest, EveryAttributeOfTheTableTakesItsValuesAndRejectsMalformedOnes) {
    SWindow w;
    ExpectAttrTable<SWindow>(w, kWindowRows);
}

TEST_F(KitWindowAttributeTableTest, ARejectedValueLeavesTheWindowAsItWas) {
    SWindow w;
    // Alpha takes hexadecimal, so 0x80 sets 128, which the last checks expect to survive the
    // rejected 256.
    ASSERT_EQ(w.SetAttribute(L"alpha", L"0x80"), S_OK);
    ASSERT_EQ(w.SetAttribute(L"gravity", L"end"), S_OK);
    // Spelled with capitals while the table uses colorbkgnd, so this name is matched without
    // regard to case.
    ASSERT_EQ(w.SetAttribute(L"colorBkgnd", L"#102030"), S_OK);
    // 256 is past a byte's range, "up" is no gravity and "#10" has too few digits; each must fail
    // with E_FAIL and change nothing.
    EXPECT_EQ(w.SetAttribute(L"alpha", L"256"), E_FAIL);
    EXPECT_EQ(w.SetAttribute(L"gravity", L"up"), E_FAIL);
    EXPECT_EQ(w.SetAttribute(L"colorBkgnd", L"#10"), E_FAIL);
    EXPECT_EQ(w.GetAlpha(), 0x80);
    EXPECT_EQ(w.GetChildGravity(), Gravity::End);
    EXPECT_EQ(w.GetBkgndColor(), CColor(0x10, 0x20, 0x30));
}

TEST_F(KitWindowAttributeTableTest, AliasesSetTheSameProperty) {
    SWindow w;
    EXPECT_EQ(w.SetAttribute(L"show", L"0"), S_OK);
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.SetAttribute(L"disable", L"1"), S_OK);
    EXPECT_TRUE(w.IsDisabled());
    // The tooltip alias answers S_FALSE like tip in the table, yet the text is still stored.
    EXPECT_EQ(w.SetAttribute(L"tooltip", L"tip text"), S_FALSE);
    EXPECT_EQ(w.GetToolTipText(), L"tip text");
    EXPECT_EQ(w.SetAttribute(L"inset", L"3"), S_OK);
    // A single number for inset fills all four sides of the padding.
    EXPECT_EQ(w.GetStylePadding(), CRect(3, 3, 3, 3));
    EXPECT_EQ(w.SetAttribute(L"multiline", L"1"), S_OK);
    // Turning multiline on adds DT_WORDBREAK to the text format.
    EXPECT_NE(w.GetTextAlign() & DT_WORDBREAK, 0u);
}

}  // namespace
}  // namespace SOUI
