// The edges of a host whose root has a shadow skin: the children stay inside the shadow's round
// box, and where the screen shows a translucent window opaque its picture lies over the kit's
// backdrop instead of over nothing.
#include <cwchar>
#include <string>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SSkinShadow.h"
#include "platform/kit/render/CKitBitmap.h"
#include "tests/platform/kit/KitTestFixture.h"
#include "tests/platform/kit/SoftEdgedLayouts.h"

namespace SOUI {
namespace {

constexpr uint32_t kBlue = 0xFF2040C0;

class KitHostEdgesTest : public KitTest {
protected:
    KitHostEdgesTest() { AddSoftEdgedLayouts(m_app, *m_resources); }

    // The host's picture, shown at the scale.
    BitmapPtr Picture(const wchar_t* layout, int scale, CRect* box = nullptr) {
        m_backend.SetScale(scale);
        SHostWnd host(layout);
        EXPECT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        if (box) {
            const auto* shadow = dynamic_cast<const SSkinShadow*>(host.GetSkin());
            EXPECT_NE(shadow, nullptr);
            if (shadow)
                *box = shadow->GetBoxRect(host.GetWindowRect());
        }
        BitmapPtr picture = host.Snapshot();
        host.DestroyWindow();
        return picture;
    }
};

TEST_F(KitHostEdgesTest, ChildrenStayInsideTheShadowsRoundBox) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        CRect box;
        const BitmapPtr picture = Picture(L"LAYOUT:soft_edged_fixed", scale, &box);
        ASSERT_TRUE(picture);
        const int size = ScaleValue(7, scale);
        EXPECT_EQ(box, CRect(size, size, picture->GetWidth() - size, picture->GetHeight() - size));
        // Each corner pixel of the box lies outside its round corner: only the shadow is there.
        const CPoint corners[] = {box.TopLeft(), CPoint(box.right - 1, box.top), CPoint(box.left, box.bottom - 1),
                                  CPoint(box.right - 1, box.bottom - 1)};
        for (const CPoint& pt : corners) {
            SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
            EXPECT_LT(picture->GetPixel(pt.x, pt.y) >> 24, 0x40u);
        }
        // The body fills the rest of the box.
        EXPECT_EQ(picture->GetPixel(box.CenterPoint().x, box.CenterPoint().y), kBlue);
        EXPECT_EQ(picture->GetPixel(box.left, box.CenterPoint().y), kBlue);
        EXPECT_EQ(picture->GetPixel(box.CenterPoint().x, box.top), kBlue);
        EXPECT_EQ(picture->GetPixel(box.left + size, box.top + size), kBlue);
    }
}

TEST_F(KitHostEdgesTest, AWindowTheScreenShowsOpaquePaintsItsShadowOverTheBackdrop) {
    const uint32_t backdrop = SHostWnd::kOpaqueBackdrop.ToPremultipliedArgb();
    const struct {
        bool composited;
        const wchar_t* layout;
        bool opaque;
    } rows[] = {
        {false, L"LAYOUT:soft_edged_sized", true},   // the user sizes it: it keeps its rectangle
        {false, L"LAYOUT:soft_edged_fixed", false},  // cut to its picture's shape
        {true, L"LAYOUT:soft_edged_sized", false},   // blended by the compositor
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.composited << " "
                                        << std::string(row.layout, row.layout + std::wcslen(row.layout)));
        m_backend.SetScreenComposited(row.composited);
        const BitmapPtr picture = Picture(row.layout, 100);
        ASSERT_TRUE(picture);
        // The window's edge, where the shadow has faded out; the ring next to the box.
        const uint32_t edge = picture->GetPixel(0, 60);
        const uint32_t ring = picture->GetPixel(6, 60);
        if (row.opaque) {
            EXPECT_EQ(edge, backdrop);
            EXPECT_EQ(ring >> 24, 0xFFu);
            EXPECT_LT(ring & 0xFF, backdrop & 0xFF);  // darker: the shadow over the backdrop
        } else {
            EXPECT_EQ(edge >> 24, 0u);
            EXPECT_EQ(ring >> 24, 0x1Fu);
        }
        EXPECT_EQ(picture->GetPixel(100, 60), kBlue);
    }
}

}  // namespace
}  // namespace SOUI
