// The mask a modal dialog lays over its owner dims exactly what the owner's picture covers: a
// translucent owner's soft shadow as much as the shadow covers the screen, nothing beyond its
// round corners, and the whole window where the screen shows the owner opaque.
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/kit/SSkinShadow.h"
#include "tests/platform/kit/SoftEdgedLayouts.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/MaskQueryInfo.h"
#include "ui/kit/SDlgBase.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// The program's mask layout: "bg_mask" fills it.
const char* const kMask = R"(<SOUI translucent="1" toolWindow="1" resizable="0">
    <root layout="vbox"><window name="bg_mask" class="gts_mask_bkgnd" size="-2,-2"/></root></SOUI>)";
constexpr uint32_t kMaskAlpha = 0x88;

class DlgMaskWndTest : public UiKitTest {
protected:
    DlgMaskWndTest() {
        AddOverridingResource(L"LAYOUTGLOBAL", L"dlg_mask", kMask);
        AddSoftEdgedLayouts(m_app, *m_resources);
    }

    // The alpha of the mask's pixel at each point (mask client pixels), with the mask over an
    // owner of the layout shown at 100,100.
    std::vector<uint32_t> MaskAlphas(const wchar_t* ownerLayout, const std::vector<CPoint>& points,
                                     CRect* maskRect = nullptr) {
        SDlgBaseWnd owner(ownerLayout);
        EXPECT_NE(owner.Create(nullptr, 100, 100), nullptr);
        owner.ShowWindow(SW_SHOW);
        owner.Paint();
        std::vector<uint32_t> alphas;
        Scripted<SDlgBase> dlg(L"LAYOUT:dlg_plain");
        dlg.script = [&](Scripted<SDlgBase>& d) {
            SDlgBaseWnd* mask = d.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            if (maskRect)
                *maskRect = mask->GetNativeRect();
            mask->Paint();
            const BitmapPtr picture = m_backend.Capture(mask->GetHwnd());
            ASSERT_TRUE(picture);
            for (const CPoint& pt : points)
                alphas.push_back(picture->GetPixel(pt.x, pt.y) >> 24);
            d.EndDialog(1);
        };
        EXPECT_EQ(dlg.DoModal(owner.GetHwnd()), 1);
        owner.DestroyWindow();
        return alphas;
    }
};

TEST_F(DlgMaskWndTest, OverATranslucentOwnerTheMaskDimsItsShadowAsMuchAsTheShadowCovers) {
    // The box, the shadow's ring next to it, the window's edge, the box's corner pixel (outside
    // its round corner), and the middle of the shadow.
    CRect maskRect;
    const std::vector<uint32_t> got =
        MaskAlphas(L"LAYOUT:soft_edged_fixed",
                   {CPoint(100, 60), CPoint(6, 60), CPoint(0, 60), CPoint(7, 7), CPoint(3, 60)}, &maskRect);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(maskRect, CRect(100, 100, 300, 220));  // a translucent owner's rectangle as it is
    EXPECT_EQ(got[0], kMaskAlpha);
    EXPECT_NEAR(got[1], kMaskAlpha * 0x1F / 255, 2);
    EXPECT_EQ(got[2], 0u);
    EXPECT_LT(got[3], 0x20u);
    EXPECT_NEAR(got[4], kMaskAlpha * SSkinShadow::RingAlpha(0x1F, 4, 7) / 255, 2);
}

TEST_F(DlgMaskWndTest, WhereTheScreenShowsTheOwnerOpaqueTheMaskDimsItWhole) {
    m_backend.SetScreenComposited(false);
    const struct {
        const wchar_t* owner;
        uint32_t margin;  // at the window's edge
    } rows[] = {
        {L"LAYOUT:soft_edged_sized", kMaskAlpha},  // shows opaque over the backdrop
        {L"LAYOUT:soft_edged_fixed", 0},           // cut to its picture
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.owner, row.owner + std::wcslen(row.owner)));
        const std::vector<uint32_t> got = MaskAlphas(row.owner, {CPoint(0, 60), CPoint(0, 0), CPoint(100, 60)});
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], row.margin);
        EXPECT_EQ(got[1], row.margin);
        EXPECT_EQ(got[2], kMaskAlpha);
    }
}

TEST_F(DlgMaskWndTest, OverAnOpaqueOwnerTheMaskReachesNoFurtherThanTheOwner) {
    // The mask of an owner that is not translucent is 7 pixels larger on every side.
    CRect maskRect;
    const std::vector<uint32_t> got =
        MaskAlphas(L"LAYOUT:wnd_owner", {CPoint(3, 50), CPoint(7, 50), CPoint(200, 150), CPoint(408, 50)}, &maskRect);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(maskRect, CRect(93, 93, 507, 407));
    EXPECT_EQ(got[0], 0u);
    EXPECT_EQ(got[1], kMaskAlpha);
    EXPECT_EQ(got[2], kMaskAlpha);
    EXPECT_EQ(got[3], 0u);
}

}  // namespace
}  // namespace SOUI
