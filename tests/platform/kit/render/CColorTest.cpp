/*
 * Checks CColor's byte layout, with red in the low byte and alpha in the high byte, and its alpha
 * arithmetic.
 */
#include "platform/kit/render/CColor.h"

#include <gtest/gtest.h>

namespace SOUI {
namespace {

TEST(CColorTest, PacksRedLowAndAlphaHigh) {
    constexpr CColor c(0x11, 0x22, 0x33, 0x44);
    // Bytes from low to high are R, G, B, A; ToArgb reorders them to A, R, G, B.
    EXPECT_EQ(c.value, 0x44332211u);
    EXPECT_EQ(c.Red(), 0x11);
    EXPECT_EQ(c.Green(), 0x22);
    EXPECT_EQ(c.Blue(), 0x33);
    EXPECT_EQ(c.Alpha(), 0x44);
    EXPECT_EQ(c.ToArgb(), 0x44112233u);
    EXPECT_EQ(CColor::FromArgb(0x44112233u), c);
}

TEST(CColorTest, PremultipliesAndScalesAlpha) {
    struct Row {
        CColor color;
        uint8_t extra;
        uint32_t expected;
    } rows[] = {
        {CColor(255, 0, 0, 255), 255, 0xFFFF0000u},     {CColor(255, 255, 255, 128), 255, 0x80808080u},
        {CColor(255, 255, 255, 255), 128, 0x80808080u}, {CColor(200, 100, 50, 0), 255, 0x00000000u},
        {CColor(0, 0, 255, 255), 0, 0x00000000u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.color.value);
        EXPECT_EQ(row.color.ToPremultipliedArgb(row.extra), row.expected);
    }
    // A band colour of alpha 255 scaled by 128 (the list's drop band).
    EXPECT_EQ(CColor(0, 0, 255, 255).ScaleAlpha(128).Alpha(), 128);
    // White with alpha 0 is none, while the same white fully opaque is not.
    EXPECT_TRUE(CColor(0x00FFFFFFu).IsNone());
    EXPECT_FALSE(CColor(0xFFFFFFFFu).IsNone());
}

}  // namespace
}  // namespace SOUI
