/*
 * Checks CRenderTarget's text output against the pixels it actually produces. Each test builds its
 * own target, mostly through TextTarget with a 20-pixel font and red text. It then measures or
 * draws, and reads the snapshot through InkBox and InkCount. Measuring tests compare MeasureText,
 * GetLineHeight, GetTextOffsets and DT_CALCRECT results with each other. Drawing tests check where
 * ink lands under the DT_ alignment, clipping, ellipsis and prefix flags, with tolerances of a few
 * pixels for side bearings and antialiasing.
 */
#include "platform/kit/render/CRenderTarget.h"

#include <gtest/gtest.h>

#include "TestImages.h"

namespace SOUI {
namespace {

using namespace kit_render_test;

// Bold and underline default to off, so a test can vary one style at a time against the same face
// and size.
FontPtr Font(int size, bool bold = false, bool underline = false) {
    CFontDesc desc;
    desc.face = L"微软雅黑";
    desc.size = size;
    desc.bold = bold;
    desc.underline = underline;
    return CKitFont::Create(desc);
}

// Tests that only measure pass a 10x10 size, since measuring needs no room to draw.
RenderTargetPtr TextTarget(int width, int height, int fontSize = 20) {
    RenderTargetPtr target = CRenderTarget::Create(width, height);
    target->SelectFont(Font(fontSize));
    target->SetTextColor(CColor(255, 0, 0));
    return target;
}

// Four ideographs, so at size 20 the expected width is about 4 × 20 = 80 pixels.
const std::wstring kChinese = L"中文测试";

TEST(CRenderTargetTextTest, MeasuresChineseWithAFullWidthFace) {
    RenderTargetPtr target = TextTarget(10, 10);
    const CSize size = target->MeasureText(kChinese);
    // Four ideographs of a 20-pixel CJK face are one em wide each.
    EXPECT_GE(size.cx, 76);
    // 76 to 84 allows ±4 around the 80 pixels of four one-em glyphs.
    EXPECT_LE(size.cx, 84);
    // The height must be at least one em and at most 1.6 em.
    EXPECT_GE(size.cy, 20);
    EXPECT_LE(size.cy, 32);
    // One line of text is exactly one line height tall.
    EXPECT_EQ(target->GetLineHeight(), size.cy);
    // An empty string has no width but still takes one line of height.
    EXPECT_EQ(target->MeasureText(L""), CSize(0, size.cy));
    EXPECT_LT(target->MeasureText(L"中文").cx, size.cx);
}

TEST(CRenderTargetTextTest, DrawsInkWhereTheGlyphsAre) {
    RenderTargetPtr target = TextTarget(120, 40);
    const CRect box(10, 5, 110, 35);
    // DT_VCENTER centres the line inside the box rows 5 to 35.
    const int height = target->DrawText(kChinese, box, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    EXPECT_GT(height, 0);
    BitmapPtr pixels = target->Snapshot();
    const CRect ink = InkBox(*pixels);
    ASSERT_FALSE(ink.IsRectEmpty());
    // Ink must start at the box's left edge, allowing 3 pixels of side bearing.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 13);
    EXPECT_LE(ink.right, 10 + 84);
    // Each of the four glyphs leaves ink in its own fifth-of-an-em column.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Column i spans x from 10 + 20i to 10 + 20(i+1). For example, i = 3 gives 70 to 90. Only
        // pixels of alpha 128 or more count, and more than 10 are needed.
        EXPECT_GT(InkCount(*pixels, CRect(10 + i * 20, 5, 10 + (i + 1) * 20, 35), 128), 10);
    }
    // The strongest ink is the text colour.
    uint32_t strongest = 0;
    // Pixels are premultiplied, so only a fully opaque pixel of the text colour can equal
    // 0xFFFF0000.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (A(pixels->GetPixel(x, y)) > A(strongest))
                strongest = pixels->GetPixel(x, y);
    EXPECT_EQ(strongest, 0xFFFF0000u);
}

TEST(CRenderTargetTextTest, PlacesTextAsTheFlagsSay) {
    const CRect box(0, 0, 200, 60);
    // A field holding -1 is skipped for that row.
    struct Row {
        const char* name;
        uint32_t format;
        int centreX;  // of the ink, -1: not checked
        int centreY;
        int left;  // -1: not checked
        int right;
    } rows[] = {
        {"centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 100, 30, -1, -1},
        {"right bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, -1, -1, -1, 200},
        {"left top", DT_SINGLELINE, -1, -1, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh target, so ink from an earlier row cannot enter the box.
        RenderTargetPtr target = TextTarget(200, 60);
        target->DrawText(kChinese, box, row.format);
        const CRect ink = InkBox(*target->Snapshot());
        ASSERT_FALSE(ink.IsRectEmpty());
        if (row.centreX >= 0) {
            // The box centre is (100, 30). The ink centre may be off by 3 pixels across and 4
            // down.
            EXPECT_NEAR((ink.left + ink.right) / 2, row.centreX, 3);
            EXPECT_NEAR((ink.top + ink.bottom) / 2, row.centreY, 4);
        }
        if (row.left >= 0) {
            EXPECT_LE(ink.left, row.left + 3);
            // Glyph ink sits a little below the line's top, so up to 8 pixels are allowed.
            EXPECT_LE(ink.top, 8);
        }
        if (row.right >= 0) {
            // Ink must reach within 4 pixels of the right edge at 200 and below row 50 of 60.
            EXPECT_GE(ink.right, row.right - 4);
            EXPECT_GE(ink.bottom, 50);
        }
    }
}

TEST(CRenderTargetTextTest, EllipsisShortensToTheBox) {
    RenderTargetPtr target = TextTarget(10, 10);
    const std::wstring text = L"这是一段很长的中文文字需要被截断";
    // The unshortened width, to prove each ellipsis mode really shortens.
    const int full = target->MeasureText(text).cx;
    for (uint32_t ellipsis : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        SCOPED_TRACE(ellipsis);
        CRect rect(0, 0, 100, 30);
        // With DT_CALCRECT the rect returns the shortened text's width, which must lie within the
        // 100-pixel box.
        target->DrawText(text, rect, DT_SINGLELINE | ellipsis | DT_CALCRECT);
        EXPECT_GT(rect.Width(), 40);
        EXPECT_LE(rect.Width(), 100);
        EXPECT_LT(rect.Width(), full);
    }
    // Drawn, the shortened text ends inside the box and shows the ellipsis.
    RenderTargetPtr drawn = TextTarget(200, 30);
    // DT_NOCLIP on a 200-wide target means clipping cannot hide an overrun, so ink ending by x =
    // 100 shows the text itself was shortened.
    drawn->DrawText(text, CRect(0, 0, 100, 30), DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    const CRect ink = InkBox(*drawn->Snapshot());
    EXPECT_LE(ink.right, 100);
    EXPECT_GT(ink.right, 80);
    // Text that fits is left alone.
    CRect fits(0, 0, 200, 30);
    target->DrawText(kChinese, fits, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // Text that fits keeps exactly its measured width.
    EXPECT_EQ(fits.Width(), target->MeasureText(kChinese).cx);
}

TEST(CRenderTargetTextTest, CalcRectMeasuresLinesAndWrapping) {
    RenderTargetPtr target = TextTarget(10, 10);
    const int line = target->GetLineHeight();
    struct Row {
        const char* name;
        std::wstring text;
        uint32_t format;
        CRect box;
        int lines;
        int maxWidth;
    } rows[] = {
        {"one line", kChinese, DT_SINGLELINE, CRect(5, 7, 10005, 10007), 1, 84},
        {"line feeds without single line", L"第一行\n第二行\n第三行", 0, CRect(0, 0, 10000, 10000), 3, 64},
        {"word break at the width", L"一二三四五六七八九十", DT_WORDBREAK, CRect(0, 0, 65, 1000), 4, 65},
        {"single line ignores word break", L"一二三四五六七八九十", DT_WORDBREAK | DT_SINGLELINE, CRect(0, 0, 65, 1000),
         1, 210},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRect rect = row.box;
        const int height = target->DrawText(row.text, rect, row.format | DT_CALCRECT);
        EXPECT_EQ(rect.left, row.box.left);
        EXPECT_EQ(rect.top, row.box.top);
        EXPECT_EQ(rect.Height(), height);
        // Each line may differ by one pixel from the line height.
        EXPECT_NEAR(height, row.lines * line, row.lines);
        EXPECT_LE(rect.Width(), row.maxWidth);
        EXPECT_GT(rect.Width(), 0);
    }
    CRect empty(3, 4, 100, 100);
    // Empty text still reports one line, and the rect collapses to zero width at its left and top.
    EXPECT_EQ(target->DrawText(L"", empty, DT_CALCRECT), line);
    EXPECT_EQ(empty, CRect(3, 4, 3, 4 + line));
    // Nothing is drawn by a calculating call.
    EXPECT_EQ(InkCount(*target->Snapshot()), 0);
}

TEST(CRenderTargetTextTest, PrefixMarksAreRemovedUnlessTold) {
    RenderTargetPtr target = TextTarget(10, 10);
    // Measures single-line width in a box wide enough never to shorten or wrap.
    auto width = [&](const std::wstring& text, uint32_t format) {
        CRect rect(0, 0, 1000, 100);
        target->DrawText(text, rect, format | DT_SINGLELINE | DT_CALCRECT);
        return rect.Width();
    };
    // Without DT_NOPREFIX the ampersand is removed, so "&File" measures like "File".
    EXPECT_EQ(width(L"&File", 0), width(L"File", DT_NOPREFIX));
    EXPECT_GT(width(L"&File", DT_NOPREFIX), width(L"File", DT_NOPREFIX));
    // A doubled ampersand stands for one literal ampersand.
    EXPECT_EQ(width(L"A&&B", 0), width(L"A&B", DT_NOPREFIX));
}

TEST(CRenderTargetTextTest, ClipsToTheBoxUnlessNoClip) {
    RenderTargetPtr clipped = TextTarget(200, 30);
    clipped->DrawText(kChinese, CRect(0, 0, 30, 30), DT_SINGLELINE);
    EXPECT_LE(InkBox(*clipped->Snapshot()).right, 30);
    RenderTargetPtr unclipped = TextTarget(200, 30);
    unclipped->DrawText(kChinese, CRect(0, 0, 30, 30), DT_SINGLELINE | DT_NOCLIP);
    // About 80 pixels of text in a 30-pixel box run past x = 60 only when unclipped.
    EXPECT_GT(InkBox(*unclipped->Snapshot()).right, 60);
}

TEST(CRenderTargetTextTest, FontStylesAndAlphaChangeTheInk) {
    // Draws black text at the given alpha and counts pixels of alpha at least minAlpha over the
    // whole bitmap, since an empty CRect means all of it.
    auto ink = [](FontPtr font, uint8_t alpha, int minAlpha) {
        RenderTargetPtr target = CRenderTarget::Create(120, 40);
        target->SelectFont(font);
        target->SetTextColor(CColor(0, 0, 0));
        target->DrawText(kChinese, CRect(0, 0, 120, 40), DT_SINGLELINE, alpha);
        return InkCount(*target->Snapshot(), CRect(), minAlpha);
    };
    // Baseline count for a regular font at full alpha.
    const int regular = ink(Font(20), 255, 128);
    EXPECT_GT(ink(Font(20, true), 255, 128), regular + regular / 10);  // bold strokes are thicker
    EXPECT_GT(ink(Font(20, false, true), 255, 128), regular);          // the underline adds a line
    // At alpha 128 no pixel can exceed about 128, yet some still pass 100.
    EXPECT_EQ(ink(Font(20), 128, 130), 0);                             // half alpha: no pixel above it
    EXPECT_GT(ink(Font(20), 128, 100), 0);
    // Alpha 0 leaves no ink at all.
    EXPECT_EQ(ink(Font(20), 0, 1), 0);
}

TEST(CRenderTargetTextTest, OffsetsGiveEveryCharacterItsPlace) {
    RenderTargetPtr target = TextTarget(10, 10);
    const std::wstring text = L"中a文b";
    // One offset per character boundary, from 0 to the full width.
    const std::vector<int> offsets = target->GetTextOffsets(text);
    ASSERT_EQ(offsets.size(), text.size() + 1);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), target->MeasureText(text).cx);
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_GT(offsets[i], offsets[i - 1]) << i;
    EXPECT_NEAR(offsets[1], 20, 1);                  // an ideograph is one em
    EXPECT_LT(offsets[2] - offsets[1], offsets[1]);  // a Latin letter is narrower
    // The first offset equals the width of the first character alone.
    EXPECT_EQ(offsets[1], target->MeasureText(L"中").cx);
    // Empty text has just the starting boundary.
    EXPECT_EQ(target->GetTextOffsets(L""), std::vector<int>{0});
}

TEST(CRenderTargetTextTest, TextOutDrawsOneLineAtItsTopLeft) {
    RenderTargetPtr target = TextTarget(200, 50);
    // The point (50, 10) is the line's top-left, not its baseline, so ink stays within one line
    // height below y = 10.
    target->TextOut(50, 10, kChinese);
    const CRect ink = InkBox(*target->Snapshot());
    EXPECT_GE(ink.left, 50);
    EXPECT_LE(ink.left, 53);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + target->GetLineHeight());
}

}  // namespace
}  // namespace SOUI
