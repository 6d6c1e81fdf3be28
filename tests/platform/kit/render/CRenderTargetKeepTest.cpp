// KeepWhereCovered: a picture kept only as much as another picture covers each pixel.
#include <gtest/gtest.h>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRenderTarget.h"

namespace SOUI {
namespace {

TEST(CRenderTargetKeepTest, KeepsEachPixelAsMuchAsTheOtherPictureCoversIt) {
    // The cover: 10 x 10 at 5,5 of the target, opaque on its left half, a quarter on its right.
    RenderTargetPtr cover = CRenderTarget::Create(10, 10);
    cover->FillSolidRect(CRect(0, 0, 5, 10), CColor(0x20, 0x40, 0xC0));
    cover->FillSolidRect(CRect(5, 0, 10, 10), CColor(0xFF, 0xFF, 0xFF, 0x40));
    RenderTargetPtr target = CRenderTarget::Create(20, 20);
    target->FillSolidRect(CRect(0, 0, 20, 20), CColor(0x33, 0x33, 0x33, 0x88));
    target->PushClipRect(CRect(0, 0, 18, 20));
    target->KeepWhereCovered(*cover, CPoint(5, 5));
    target->PopClip();
    const BitmapPtr got = target->Snapshot();
    ASSERT_TRUE(got);
    const struct {
        int x, y;
        uint32_t alpha;
    } rows[] = {
        {6, 6, 0x88},                // wholly covered
        {12, 6, 0x88 * 0x40 / 255},  // a quarter covered
        {2, 2, 0},
        {17, 6, 0},  // beyond the cover
        {18, 2, 0x88},
        {19, 19, 0x88},  // outside the clip: as it was
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_NEAR(static_cast<int>(got->GetPixel(row.x, row.y) >> 24), static_cast<int>(row.alpha), 1);
    }
    // The colour stays the target's.
    EXPECT_EQ(got->GetPixel(6, 6), CColor(0x33, 0x33, 0x33, 0x88).ToPremultipliedArgb());
}

}  // namespace
}  // namespace SOUI
