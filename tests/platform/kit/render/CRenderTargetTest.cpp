/*
 * Checks CRenderTarget drawing against exact pixels: fills, lines, clips and layers, shaped clips,
 * bitmaps drawn stretched, unscaled, tiled and as a nine-grid, blending from another target, round
 * shapes and gradients. Each test draws on a new target, takes a Snapshot bitmap and reads
 * premultiplied words with GetPixel; pixels never drawn read as 0. Clips and layers share one
 * stack whose depth GetStackDepth reports; PopLayer ignores a clip on top, and a pop on an empty
 * stack is ignored.
 */
#include "platform/kit/render/CRenderTarget.h"

#include <gtest/gtest.h>

#include "TestImages.h"

namespace SOUI {
namespace {

using namespace kit_render_test;

// Opaque colours as premultiplied words, in the form GetPixel returns.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;

struct PixelRow {
    int x;
    int y;
    uint32_t expected;
};

// Takes one snapshot, then checks each listed pixel and prints the actual value in hex when it
// differs.
void ExpectPixels(const RenderTargetPtr& target, std::initializer_list<PixelRow> rows) {
    BitmapPtr pixels = target->Snapshot();
    ASSERT_TRUE(pixels);
    for (const PixelRow& row : rows) {
        SCOPED_TRACE("pixel " + std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(pixels->GetPixel(row.x, row.y), row.expected) << std::hex << pixels->GetPixel(row.x, row.y);
    }
}

// A bitmap of premultiplied pixels given row by row.
BitmapPtr Pixels(int width, int height, std::vector<uint32_t> px) {
    return CKitBitmap::CreateFromBits(px.data(), width, height);
}

TEST(CRenderTargetTest, RefusesWhatItCannotDrawOn) {
    EXPECT_FALSE(CRenderTarget::Create(0, 10));
    EXPECT_FALSE(CRenderTarget::Create(10, -1));
    EXPECT_FALSE(CRenderTarget::CreateForBitmap(nullptr));
    EXPECT_FALSE(CRenderTarget::CreateForSurface(nullptr));
    RenderTargetPtr target = CRenderTarget::Create(3, 2);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetSize(), CSize(3, 2));
    EXPECT_TRUE(target->Resize(5, 4));
    EXPECT_EQ(target->GetSize(), CSize(5, 4));
    RenderTargetPtr overBitmap = CRenderTarget::CreateForBitmap(CKitBitmap::Create(2, 2));
    // A target over a caller's bitmap cannot resize it, so Resize returns false.
    EXPECT_FALSE(overBitmap->Resize(4, 4));  // the bitmap is the caller's
}

TEST(CRenderTargetTest, FillsCoverExactlyTheirPixels) {
    RenderTargetPtr target = CRenderTarget::Create(8, 8);
    target->Clear(CColor(255, 255, 255));
    // The fill covers columns 2 to 4 and rows 2 to 3, with right and bottom excluded, as the
    // checks at 5,3 and 2,4 show.
    target->FillSolidRect(CRect(2, 2, 5, 4), CColor(255, 0, 0));
    // Blue at alpha 128 over white: red and green become 255 × 127 / 255 = 127 (0x7F), blue stays
    // 0xFF and the pixel stays opaque.
    target->FillSolidRect(CRect(6, 6, 8, 8), CColor(0, 0, 255, 128));  // half blue over white
    // ClearRect writes its colour without blending, so alpha 0 turns white into a transparent
    // pixel.
    target->ClearRect(CRect(0, 7, 1, 8), CColor(0, 0, 0, 0));
    ExpectPixels(target, {{2, 2, kRed},
                          {4, 3, kRed},
                          {1, 2, kWhite},
                          {5, 3, kWhite},
                          {2, 4, kWhite},
                          {7, 7, 0xFF7F7FFFu},
                          {0, 7, 0x00000000u},
                          {0, 0, kWhite}});
}

TEST(CRenderTargetTest, DrawsPremultipliedAlphaOnTransparentPixels) {
    RenderTargetPtr target = CRenderTarget::Create(2, 1);
    target->FillSolidRect(CRect(0, 0, 1, 1), CColor(255, 255, 255, 128));
    target->FillSolidRect(CRect(1, 0, 2, 1), CColor(255, 0, 0, 255));
    // On a transparent pixel, white at alpha 128 is stored premultiplied as 0x80 in every channel.
    ExpectPixels(target, {{0, 0, 0x80808080u}, {1, 0, kRed}});
}

TEST(CRenderTargetTest, LinesAndOutlinesFollowThePixelRules) {
    RenderTargetPtr target = CRenderTarget::Create(10, 10);
    const CPen pen{CColor(0, 0, 0), 1};
    target->DrawLine(CPoint(2, 1), CPoint(6, 1), pen);  // the end point is not drawn
    target->DrawLine(CPoint(8, 2), CPoint(8, 5), pen);
    // The outline of 1,4–6,9 lies on its inner edge pixels, columns 1 and 5 and rows 4 and 8; the
    // inside pixel 3,6 and the pixel 6,6 outside stay empty.
    target->DrawRectangle(CRect(1, 4, 6, 9), pen);
    ExpectPixels(target, {{2, 1, kBlack},
                          {5, 1, kBlack},
                          {6, 1, 0},
                          {2, 0, 0},
                          {2, 2, 0},
                          {8, 2, kBlack},
                          {8, 4, kBlack},
                          {8, 5, 0},
                          {9, 3, 0},
                          {1, 4, kBlack},
                          {5, 4, kBlack},
                          {1, 8, kBlack},
                          {5, 8, kBlack},
                          {3, 6, 0},
                          {6, 6, 0},
                          {0, 6, 0}});
}

TEST(CRenderTargetTest, ViewportOriginShiftsDrawingButNotClips) {
    RenderTargetPtr target = CRenderTarget::Create(20, 20);
    target->PushClipRect(CRect(0, 0, 12, 20));
    // The origin shifts the fill at 0,0–4,2 to 10,5–14,7, but the clip pushed earlier stays at
    // device columns 0 to 11, so only columns 10 and 11 are painted.
    target->SetViewportOrg(CPoint(10, 5));
    EXPECT_EQ(target->GetViewportOrg(), CPoint(10, 5));
    target->FillSolidRect(CRect(0, 0, 4, 2), CColor(255, 0, 0));
    // GetClipBox gives the clip in shifted coordinates: 0,0,12,20 moved by −10,−5.
    EXPECT_EQ(target->GetClipBox(), CRect(-10, -5, 2, 15));  // in shifted coordinates
    target->PopClip();
    // OffsetViewportOrg adds to the current origin, so −10,−5 brings it back to 0,0.
    target->OffsetViewportOrg(-10, -5);
    ExpectPixels(target, {{10, 5, kRed}, {11, 6, kRed}, {12, 5, 0}, {9, 5, 0}, {10, 7, 0}});
}

TEST(CRenderTargetTest, ClipStackIntersectsAndPops) {
    RenderTargetPtr target = CRenderTarget::Create(10, 10);
    EXPECT_EQ(target->GetClipBox(), CRect(0, 0, 10, 10));
    target->PushClipRect(CRect(0, 0, 6, 6));
    // A pushed clip is intersected with the one below it: 0..6 with 3..10 leaves 3,3–6,6.
    target->PushClipRect(CRect(3, 3, 10, 10));
    EXPECT_EQ(target->GetClipBox(), CRect(3, 3, 6, 6));
    // A rectangle that ends where the clip begins touches no visible pixel, while 0,0–4,4 shares
    // pixel 3,3.
    EXPECT_FALSE(target->IsRectVisible(CRect(0, 0, 3, 3)));
    EXPECT_TRUE(target->IsRectVisible(CRect(0, 0, 4, 4)));
    target->FillSolidRect(CRect(0, 0, 10, 10), CColor(255, 0, 0));
    target->PopClip();
    EXPECT_EQ(target->GetClipBox(), CRect(0, 0, 6, 6));
    // The opaque blue covers the red square, so every pixel in 0,0–6,6 ends blue.
    target->FillSolidRect(CRect(0, 0, 10, 10), CColor(0, 0, 255, 255));
    EXPECT_EQ(target->GetStackDepth(), 1);
    target->PopLayer();  // the top is a clip: ignored
    EXPECT_EQ(target->GetStackDepth(), 1);
    target->PopClip();
    target->PopClip();  // nothing left: ignored
    EXPECT_EQ(target->GetStackDepth(), 0);
    // With the stack empty the whole target can be drawn on again.
    target->FillSolidRect(CRect(9, 9, 10, 10), CColor(0, 255, 0));
    ExpectPixels(target, {{4, 4, kBlue}, {0, 0, kBlue}, {5, 5, kBlue}, {6, 6, 0}, {7, 7, 0}, {9, 9, kGreen}});
}

TEST(CRenderTargetTest, ShapedClipsCutCornersAndEllipses) {
    RenderTargetPtr target = CRenderTarget::Create(60, 20);
    // Only the rounded square's pixels take red, so its corner 0,0 stays empty.
    target->PushClipRoundRect(CRect(0, 0, 20, 20), CSize(6, 6));
    target->FillSolidRect(CRect(0, 0, 60, 20), CColor(255, 0, 0));
    target->PopClip();
    target->PushClipEllipse(CRect(20, 0, 40, 20));
    target->FillSolidRect(CRect(0, 0, 60, 20), CColor(0, 255, 0));
    target->PopClip();
    // The image control's circle: a rectangle region ANDed with its ellipse.
    RegionPtr region = CKitRegion::CreateRect(CRect(40, 0, 60, 20));
    region->CombineEllipse(CRect(40, 0, 60, 20), RGN_AND);
    target->PushClipRegion(*region);
    target->FillSolidRect(CRect(0, 0, 60, 20), CColor(0, 0, 255));
    target->PopClip();
    ExpectPixels(target, {{0, 0, 0},
                          {10, 10, kRed},
                          {10, 0, kRed},
                          {0, 10, kRed},
                          {19, 19, 0},
                          {20, 0, 0},
                          {30, 10, kGreen},
                          {30, 1, kGreen},
                          {21, 10, kGreen},
                          {39, 19, 0},
                          {40, 0, 0},
                          {50, 10, kBlue},
                          {59, 19, 0},
                          {50, 18, kBlue}});
}

TEST(CRenderTargetTest, CopyAndDifferenceClips) {
    RenderTargetPtr target = CRenderTarget::Create(10, 4);
    target->PushClipRect(CRect(0, 0, 2, 4));
    target->PushClipRect(CRect(4, 0, 10, 4), RGN_COPY);  // replaces the clip below
    // RGN_DIFF removes columns 6 to 7 from the clip 4..9, leaving 4 to 5 and 8 to 9.
    target->PushClipRect(CRect(6, 0, 8, 4), RGN_DIFF);
    target->FillSolidRect(CRect(0, 0, 10, 4), CColor(255, 0, 0));
    // Pops clips until the stack is empty, whatever its depth.
    while (target->GetStackDepth() > 0)
        target->PopClip();
    ExpectPixels(target,
                 {{0, 0, 0}, {3, 0, 0}, {4, 0, kRed}, {5, 3, kRed}, {6, 0, 0}, {7, 3, 0}, {8, 0, kRed}, {9, 3, kRed}});
}

TEST(CRenderTargetTest, LayerComposesItsDrawingOnceAtItsAlpha) {
    RenderTargetPtr target = CRenderTarget::Create(4, 1);
    target->Clear(CColor(255, 255, 255));
    // The fills go into a layer that is blended once at alpha 128 when it is popped, so pixel 1,
    // covered twice, ends like pixel 0.
    target->PushLayer(128);
    target->FillSolidRect(CRect(0, 0, 2, 1), CColor(255, 0, 0));
    target->FillSolidRect(CRect(1, 0, 3, 1), CColor(255, 0, 0));  // overlaps pixel 1
    target->PopLayer();
    EXPECT_EQ(target->GetStackDepth(), 0);
    BitmapPtr pixels = target->Snapshot();
    EXPECT_EQ(pixels->GetPixel(0, 0), pixels->GetPixel(1, 0));  // no double blending
    EXPECT_EQ(R(pixels->GetPixel(0, 0)), 255);
    // Red at 128/255 over white leaves green at about 255 × 127 / 255 = 127.
    EXPECT_NEAR(G(pixels->GetPixel(0, 0)), 127, 1);
    // Pixel 3 is outside both fills and stays white.
    EXPECT_EQ(pixels->GetPixel(3, 0), kWhite);
}

TEST(CRenderTargetTest, BitmapsStretchStayUnscaledOrTile) {
    BitmapPtr quad = Pixels(2, 2, {kRed, kGreen, kBlue, kWhite});
    struct Row {
        const char* name;
        // An expand mode, with the filter packed in by MakeExpandMode where one is set.
        uint32_t mode;
        std::vector<PixelRow> pixels;
    } rows[] = {
        {"stretch",
         MakeExpandMode(kExpandStretch, kFilterNone),
         {{0, 0, kRed}, {1, 1, kRed}, {2, 0, kGreen}, {3, 1, kGreen}, {0, 3, kBlue}, {3, 3, kWhite}}},
        {"unscaled", kExpandUnscaled, {{0, 0, kRed}, {1, 0, kGreen}, {1, 1, kWhite}, {2, 0, 0}, {3, 3, 0}}},
        {"tile", kExpandTile, {{0, 0, kRed}, {2, 0, kRed}, {3, 0, kGreen}, {2, 3, kBlue}, {3, 3, kWhite}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderTargetPtr target = CRenderTarget::Create(6, 6);
        // An empty source rectangle takes the whole bitmap; stretch makes each source pixel 2 × 2,
        // unscaled draws it once at the top left, and tile repeats it every 2 pixels.
        target->DrawBitmapEx(CRect(0, 0, 4, 4), quad.get(), CRect(), row.mode);
        BitmapPtr pixels = target->Snapshot();
        for (const PixelRow& px : row.pixels) {
            SCOPED_TRACE(std::to_string(px.x) + "," + std::to_string(px.y));
            EXPECT_EQ(pixels->GetPixel(px.x, px.y), px.expected);
        }
        EXPECT_EQ(pixels->GetPixel(4, 4), 0u);  // nothing outside the destination
    }
}

TEST(CRenderTargetTest, SourcePartDoesNotBleedIntoItsNeighbours) {
    // A state image: two frames side by side; the smooth filter must not pull
    // in the neighbouring frame's colour at the edges.
    BitmapPtr frames = Pixels(2, 1, {kRed, kBlue});
    RenderTargetPtr target = CRenderTarget::Create(9, 9);
    // Only the right, blue pixel is the source, so stretching it to 9 × 9 with the high filter
    // must give pure blue at every pixel.
    target->DrawBitmapEx(CRect(0, 0, 9, 9), frames.get(), CRect(1, 0, 2, 1),
                         MakeExpandMode(kExpandStretch, kFilterHigh));
    BitmapPtr pixels = target->Snapshot();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(pixels->GetPixel(x, y), kBlue) << x << "," << y;
}

TEST(CRenderTargetTest, BitmapAlphaScalesEveryPixel) {
    BitmapPtr red = Pixels(1, 1, {kRed});
    RenderTargetPtr target = CRenderTarget::Create(3, 1);
    // Alpha 128 scales every channel of opaque red: 0xFF × 128 / 255 = 0x80.
    target->DrawBitmap(CPoint(0, 0), red.get(), 128);
    // Alpha 0 draws nothing, so both pixels stay transparent.
    target->DrawBitmapEx(CRect(1, 0, 3, 1), red.get(), CRect(), kExpandStretch, 0);
    ExpectPixels(target, {{0, 0, 0x80800000u}, {1, 0, 0}, {2, 0, 0}});
}

// A 6 x 6 skin with 2-pixel borders: corners red, green, blue, white; edges
// grey; centre black.
BitmapPtr NineGridSkin() {
    BitmapPtr skin = CKitBitmap::Create(6, 6);
    RenderTargetPtr target = CRenderTarget::CreateForBitmap(skin);
    // The order matters: grey first, then the black centre and the four corners painted over it.
    target->FillSolidRect(CRect(0, 0, 6, 6), CColor(0x80, 0x80, 0x80));
    target->FillSolidRect(CRect(2, 2, 4, 4), CColor(0, 0, 0));
    target->FillSolidRect(CRect(0, 0, 2, 2), CColor(255, 0, 0));
    target->FillSolidRect(CRect(4, 0, 6, 2), CColor(0, 255, 0));
    target->FillSolidRect(CRect(0, 4, 2, 6), CColor(0, 0, 255));
    target->FillSolidRect(CRect(4, 4, 6, 6), CColor(255, 255, 255));
    return skin;
}

TEST(CRenderTargetTest, NineGridAt150PercentKeepsCornersAndStretchesTheRest) {
    // At 150 % the skin is the 9 x 9 scaled copy with 3-pixel margins.
    BitmapPtr skin = NineGridSkin()->Scale(9, 9, kFilterNone);
    ASSERT_TRUE(skin);
    RenderTargetPtr target = CRenderTarget::Create(32, 24);
    // The destination 1,1–31,22 is 30 × 21; the 3 × 3 corners stay at its ends, the edges stretch
    // along their length and the centre fills 24 × 15, so columns 28 to 30 form the right corner.
    target->DrawBitmap9Patch(CRect(1, 1, 31, 22), skin.get(), CRect(), CRect(3, 3, 3, 3),
                             MakeExpandMode(kExpandStretch, kFilterLow));
    ExpectPixels(target, {{1, 1, kRed},   {3, 3, kRed},     {4, 1, kGrey},    {30, 1, kGreen},  {28, 3, kGreen},
                          {27, 3, kGrey}, {1, 21, kBlue},   {3, 19, kBlue},   {30, 21, kWhite}, {28, 19, kWhite},
                          {15, 1, kGrey}, {15, 3, kGrey},   {1, 11, kGrey},   {30, 11, kGrey},  {15, 21, kGrey},
                          {4, 4, kBlack}, {15, 11, kBlack}, {27, 18, kBlack}, {0, 0, 0},        {31, 23, 0},
                          {31, 11, 0},    {15, 22, 0}});
}

TEST(CRenderTargetTest, NineGridShrinksCornersInADestinationSmallerThanTheMargins) {
    RenderTargetPtr target = CRenderTarget::Create(4, 4);
    // The 4 × 4 destination leaves no room for a centre between 2-pixel margins, yet each
    // outermost pixel keeps its corner's colour.
    target->DrawBitmap9Patch(CRect(0, 0, 4, 4), NineGridSkin().get(), CRect(), CRect(2, 2, 2, 2), kExpandStretch);
    ExpectPixels(target, {{0, 0, kRed}, {3, 0, kGreen}, {0, 3, kBlue}, {3, 3, kWhite}});
}

TEST(CRenderTargetTest, NineGridTilesItsCentre) {
    // Centre columns alternate black and white; tiling repeats them.
    BitmapPtr skin = Pixels(4, 1, {kRed, kBlack, kWhite, kRed});
    RenderTargetPtr target = CRenderTarget::Create(8, 1);
    // With margins of 1 left and right, the 2-pixel centre (black, white) is tiled across columns
    // 1 to 6, so column 6 is white.
    target->DrawBitmap9Patch(CRect(0, 0, 8, 1), skin.get(), CRect(), CRect(1, 0, 1, 0), kExpandTile);
    ExpectPixels(target, {{0, 0, kRed}, {1, 0, kBlack}, {2, 0, kWhite}, {3, 0, kBlack}, {6, 0, kWhite}, {7, 0, kRed}});
}

TEST(CRenderTargetTest, BitsRoundTripThroughATarget) {
    std::vector<uint32_t> bits(5 * 3);
    for (size_t i = 0; i < bits.size(); ++i) {
        // Alpha rises 0, 17, 34 and on to 238 over the 15 pixels, and each channel is a fraction
        // of alpha.
        const uint32_t a = uint32_t(i * 17);
        bits[i] = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | (a / 5);  // premultiplied: channels <= alpha
    }
    BitmapPtr source = CKitBitmap::CreateFromBits(bits.data(), 5, 3);
    RenderTargetPtr target = CRenderTarget::Create(5, 3);
    // Drawing onto an empty target must give back every premultiplied word exactly, with no
    // rounding.
    target->DrawBitmap(CPoint(0, 0), source.get());
    BitmapPtr copy = target->Snapshot();
    ASSERT_TRUE(copy);
    // Snapshot bits are packed, so the first 15 words are the 5 × 3 pixels in order.
    EXPECT_EQ(std::vector<uint32_t>(copy->GetBits(), copy->GetBits() + bits.size()), bits);
}

TEST(CRenderTargetTest, AlphaBlendComposesAnotherTarget) {
    RenderTargetPtr layer = CRenderTarget::Create(2, 2);
    layer->Clear(CColor(0, 0, 255));
    RenderTargetPtr screen = CRenderTarget::Create(4, 4);
    screen->Clear(CColor(255, 255, 255));
    screen->AlphaBlend(CRect(1, 1, 3, 3), *layer, CRect(0, 0, 2, 2), 255);
    // Blue at alpha 128 over white gives 0xFF7F7FFF, as the half-blue fill does.
    screen->AlphaBlend(CRect(0, 0, 1, 1), *layer, CRect(0, 0, 1, 1), 128);
    // Source and destination are the same target; pixel 1,1 is already blue, so 3,3 becomes blue.
    screen->AlphaBlend(CRect(3, 3, 4, 4), *screen, CRect(1, 1, 2, 2), 255);  // from itself
    ExpectPixels(screen, {{1, 1, kBlue}, {2, 2, kBlue}, {3, 1, kWhite}, {0, 0, 0xFF7F7FFFu}, {3, 3, kBlue}});
}

TEST(CRenderTargetTest, FillsRoundShapesInsideTheirRectangles) {
    RenderTargetPtr target = CRenderTarget::Create(40, 20);
    target->FillRoundRect(CRect(0, 0, 20, 20), CSize(8, 8), CColor(255, 0, 0));
    target->FillEllipse(CRect(20, 0, 40, 20), CColor(0, 255, 0));
    target->DrawEllipse(CRect(20, 0, 40, 20), CPen{CColor(0, 0, 255), 1});
    BitmapPtr pixels = target->Snapshot();
    EXPECT_EQ(pixels->GetPixel(0, 0), 0u);
    EXPECT_EQ(pixels->GetPixel(10, 10), kRed);
    // The top edge's middle is red while the rounded corner 0,0 stays empty.
    EXPECT_EQ(pixels->GetPixel(10, 0), kRed);
    // 21,1 is outside the ellipse's curve, so neither the fill nor the outline reaches it.
    EXPECT_EQ(pixels->GetPixel(21, 1), 0u);
    EXPECT_EQ(pixels->GetPixel(30, 10), kGreen);
    EXPECT_GT(B(pixels->GetPixel(30, 0)), 100);  // the outline at the top
    EXPECT_EQ(InkBox(*pixels), CRect(0, 0, 40, 20));
}

TEST(CRenderTargetTest, GradientRunsBetweenItsColours) {
    RenderTargetPtr target = CRenderTarget::Create(1, 100);
    // With true the colours change down the rows, as the checks at y 0, 50 and 99 show.
    target->GradientFill(CRect(0, 0, 1, 100), true, CColor(0, 0, 0), CColor(255, 255, 255));
    BitmapPtr pixels = target->Snapshot();
    EXPECT_LT(R(pixels->GetPixel(0, 0)), 5);
    // Halfway down, at row 50 of 100, the value is about 128.
    EXPECT_NEAR(R(pixels->GetPixel(0, 50)), 128, 4);
    EXPECT_GT(R(pixels->GetPixel(0, 99)), 250);
}

}  // namespace
}  // namespace SOUI
