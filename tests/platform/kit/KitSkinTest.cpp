#include "tests/platform/kit/KitTestFixture.h"

#include <cstdlib>

#include <pugixml.hpp>

#include "platform/kit/SSkinImgList.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/SSkinShadow.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/platform/kit/AttrTableRows.h"

namespace SOUI {
namespace {

using KitSkinTest = KitTest;

TEST_F(KitSkinTest, ScrollbarPartsAtOneHundredFiftyPercentKeepTheirOwnColours) {
    // Four state columns by four part rows of 8 x 8, each cell its own colour.
    const int w = 32, h = 32;
    std::vector<uint32_t> pixels(w * h);
    auto cellColour = [](int col, int row) { return 0xFF000000u | (col * 60u) << 16 | (row * 60u) << 8 | 0x20u; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[y * w + x] = cellColour(x / 8, y / 8);
    BitmapPtr bmp = CKitBitmap::CreateFromStraightBits(pixels.data(), w, h);
    std::vector<uint8_t> png = CPngWriter::Encode(*bmp);
    AddResource(L"PNG", L"sb", std::string(png.begin(), png.end()));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<skin><scrollbar name="sb" src="PNG:sb" margin="2,2,2,2"/></skin>)"));
    ASSERT_EQ(m_app.GetSkinPool().LoadSkins(doc.first_child()), 1);
    SkinPtr skin = m_app.GetSkinPool().GetSkin(L"sb", 150);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetScale(), 150);
    EXPECT_EQ(m_app.GetSkinPool().GetSkin(L"sb", 150), skin);  // the copy is kept
    auto* bar = dynamic_cast<SSkinScrollbar*>(skin.get());
    ASSERT_NE(bar, nullptr);
    RenderTargetPtr rt = CRenderTarget::Create(12, 12);
    for (int part = 0; part < 4; ++part) {
        for (int state = 0; state < 4; ++state) {
            SCOPED_TRACE(testing::Message() << "part " << part << " state " << state);
            rt->Clear();
            bar->DrawPart(rt.get(), CRect(0, 0, 12, 12), static_cast<SSkinScrollbar::Part>(part), state, true);
            BitmapPtr shot = rt->Snapshot();
            // Every pixel of the part, edges included, is its cell's colour.
            EXPECT_EQ(shot->GetPixel(0, 0), cellColour(state, part));
            EXPECT_EQ(shot->GetPixel(11, 11), cellColour(state, part));
            EXPECT_EQ(shot->GetPixel(6, 6), cellColour(state, part));
        }
    }
    EXPECT_EQ(m_app.GetSkinPool().GetSkin(L"nosuch", 100), SkinPtr());
    EXPECT_TRUE(LogContains(L"unknown skin nosuch"));
}

TEST_F(KitSkinTest, SkinStateIndexForWindowStates) {
    struct Row {
        DWORD state;
        int states;
        int index;
    } rows[] = {{WndState_Normal, 4, 0},
                {WndState_Hover, 4, 1},
                {WndState_Hover | WndState_PushDown, 4, 2},
                {WndState_Disable | WndState_Hover, 4, 3},
                {WndState_Check, 8, 4},
                {WndState_Check | WndState_Hover, 8, 5},
                {WndState_Hover, 1, 0},
                {WndState_Disable, 3, 0},
                {WndState_PushDown, 2, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.state << " of " << r.states);
        EXPECT_EQ(SkinStateIndex(r.state, r.states), r.index);
    }
}

// The shadow's rings are stroked in clipped pieces: the pixels are those of whole strokes (to
// the unit of a channel), on small and large boxes, at every size and opacity.
TEST_F(KitSkinTest, ShadowRingsDrawnInPiecesMatchWholeStrokes) {
    const struct {
        const wchar_t* size;
        const wchar_t* radius;
        CSize box;
        uint8_t alpha;
    } rows[] = {
        {L"7", L"4", CSize(1034, 684), 255},                                      // the main window's at 100 percent
        {L"9", L"5", CSize(1275, 837), 255},                                      // and at 125
        {L"7", L"4", CSize(60, 40), 128},    {L"14", L"10", CSize(40, 30), 255},  // rings too small to cut
        {L"3", L"0", CSize(25, 25), 200},    {L"1", L"2", CSize(9, 9), 255},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.box.cx << " x " << row.box.cy << ", size " << row.size);
        auto skin = MakeKitObject<SSkinShadow>();
        ASSERT_NE(skin->SetAttribute(L"color", L"#3050701F"), E_FAIL);
        ASSERT_NE(skin->SetAttribute(L"colorBkgnd", L"#FFFFFF"), E_FAIL);
        ASSERT_NE(skin->SetAttribute(L"size", row.size), E_FAIL);
        ASSERT_NE(skin->SetAttribute(L"radius", row.radius), E_FAIL);
        const CRect rect(CPoint(3, 2), row.box);
        BitmapPtr got = CKitBitmap::Create(row.box.cx + 6, row.box.cy + 4);
        skin->Draw(CRenderTarget::CreateForBitmap(got).get(), rect, 0, row.alpha);

        // Each ring as one stroke of its whole rounded rectangle.
        BitmapPtr want = CKitBitmap::Create(row.box.cx + 6, row.box.cy + 4);
        RenderTargetPtr rt = CRenderTarget::CreateForBitmap(want);
        const int size = std::stoi(row.size), radius = std::stoi(row.radius);
        const CColor color(0x30, 0x50, 0x70, 0x1F);
        for (int i = 0; i < size; ++i) {
            CRect ring = rect;
            ring.DeflateRect(i, i);
            if (ring.IsRectEmpty())
                break;
            const uint8_t a = SSkinShadow::RingAlpha(color.Alpha(), size - i, size);
            const int r = radius + size - i;
            rt->DrawRoundRect(ring, CSize(r, r), CPen{color.WithAlpha(a).ScaleAlpha(row.alpha), 1, PenStyle::Solid});
        }
        CRect box = rect;
        box.DeflateRect(size, size);
        rt->FillRoundRect(box, CSize(radius, radius), CColor(0xFF, 0xFF, 0xFF).ScaleAlpha(row.alpha));
        rt.reset();

        // A clipped piece composites through cairo's clip, which may round a channel of a pixel
        // where pieces meet one unit the other way: more than that is a different pixel.
        int differing = 0;
        for (int y = 0; y < got->GetHeight(); ++y)
            for (int x = 0; x < got->GetWidth(); ++x) {
                const uint32_t a = got->GetPixel(x, y), b = want->GetPixel(x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_EQ(differing, 0);
    }
}

// The shadow is as opaque as its colour next to the box and fades quadratically to nothing at
// its outer edge; a ring outside the shadow has none.
TEST_F(KitSkinTest, ShadowRingsFadeFromTheColoursAlphaNextToTheBox) {
    const struct {
        uint8_t alpha;
        int ring;
        int size;
        uint8_t want;
    } rows[] = {
        {0x1F, 1, 7, 0x1F},  {0x1F, 2, 7, 22}, {0x1F, 4, 7, 10}, {0x1F, 7, 7, 0},  // the main window's
        {0x1F, 1, 11, 0x1F}, {0x1F, 6, 11, 9},                                     // at 150 percent
        {0xFF, 1, 1, 0xFF},  {0x80, 3, 4, 32}, {0x1F, 0, 7, 0},  {0x1F, 8, 7, 0}, {0x1F, 1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "ring " << row.ring << " of " << row.size << ", alpha " << int(row.alpha));
        EXPECT_EQ(SSkinShadow::RingAlpha(row.alpha, row.ring, row.size), row.want);
    }
    // Drawn: the ring next to the box carries the colour's alpha.
    auto skin = MakeKitObject<SSkinShadow>();
    ASSERT_NE(skin->SetAttribute(L"color", L"#0000001F"), E_FAIL);
    ASSERT_NE(skin->SetAttribute(L"size", L"7"), E_FAIL);
    ASSERT_NE(skin->SetAttribute(L"radius", L"4"), E_FAIL);
    BitmapPtr got = CKitBitmap::Create(60, 40);
    skin->Draw(CRenderTarget::CreateForBitmap(got).get(), CRect(0, 0, 60, 40), 0, 255);
    EXPECT_EQ(got->GetPixel(6, 20) >> 24, 0x1Fu);
    EXPECT_EQ(got->GetPixel(0, 20) >> 24, 0u);
    EXPECT_EQ(skin->GetBoxRect(CRect(0, 0, 60, 40)), CRect(7, 7, 53, 33));
}

// An image skin's PNG is decoded when first drawn; until then its size comes from the header.
// A PNG cut after its header makes a skin of that size that draws nothing and is logged.
TEST_F(KitSkinTest, AnImageSkinDecodesItsPngWhenFirstDrawn) {
    std::vector<uint32_t> pixels(12 * 5);  // three states of 4 x 5: red, green, blue
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[y * 12 + x] = x < 4 ? 0xFFFF0000u : x < 8 ? 0xFF00FF00u : 0xFF0000FFu;
    BitmapPtr picture = CKitBitmap::CreateFromBits(pixels.data(), 12, 5);
    const std::vector<uint8_t> png = CPngWriter::Encode(*picture);
    const std::string damaged(png.begin(), png.begin() + 33);  // its header alone
    AddResource(L"PNG", L"states", std::string(png.begin(), png.end()));
    AddResource(L"PNG", L"damaged", damaged);

    auto skin = MakeKitObject<SSkinImgList>();
    ASSERT_EQ(skin->SetAttribute(L"src", L"PNG:states"), S_OK);
    ASSERT_EQ(skin->SetAttribute(L"states", L"3"), S_OK);
    EXPECT_FALSE(skin->IsImageDecoded());
    EXPECT_EQ(skin->GetSkinSize(), CSize(4, 5));
    EXPECT_EQ(skin->StateRect(2), CRect(8, 0, 12, 5));
    EXPECT_FALSE(skin->IsImageDecoded());
    BitmapPtr canvas = CKitBitmap::Create(4, 5);
    skin->Draw(CRenderTarget::CreateForBitmap(canvas).get(), CRect(0, 0, 4, 5), 1);
    EXPECT_TRUE(skin->IsImageDecoded());
    EXPECT_EQ(canvas->GetPixel(2, 2), 0xFF00FF00u);

    auto broken = MakeKitObject<SSkinImgList>();
    ASSERT_EQ(broken->SetAttribute(L"src", L"PNG:damaged"), S_OK);
    EXPECT_EQ(broken->GetSkinSize(), CSize(12, 5));
    BitmapPtr untouched = CKitBitmap::Create(4, 5);
    broken->Draw(CRenderTarget::CreateForBitmap(untouched).get(), CRect(0, 0, 4, 5), 0);
    EXPECT_EQ(untouched->GetPixel(2, 2), 0u);
    EXPECT_TRUE(LogContains(L"image not decoded: PNG:damaged"));
    EXPECT_FALSE(broken->HasImage());

    // A missing resource still fails the attribute at once.
    EXPECT_EQ(MakeKitObject<SSkinImgList>()->SetAttribute(L"src", L"PNG:missing"), E_FAIL);
}

}  // namespace
}  // namespace SOUI
