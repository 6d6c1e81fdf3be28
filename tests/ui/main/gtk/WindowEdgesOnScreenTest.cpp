// The main window's edges as the X display shows them, without a compositing manager and with
// one, at 100 and 150 percent: the soft shadow its skin describes ("gs_bg_round_shadow": 7 units
// of #0000001F round a box with corners of radius 4), the round corners, and a modal dialog's
// mask dimming the whole window, its shadow included, and nothing around it. The screen's pixels
// are read in the margin, at the corners and under the mask. With TVC_TEST_OUTPUT_DIR set, the
// window and the masked window are written to the test's picture folder as
// edges-<what>-<screen>-<scale>.png, for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SSkinShadow.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/platform/kit/gtk/TestCompositor.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

// The skin's shadow colour's alpha and the default theme's mask ("gts_mask_bkgnd" #33333388).
constexpr uint8_t kShadowAlpha = 0x1F;
constexpr uint32_t kMaskRgb = 0x333333;
constexpr double kMaskAlpha = 0x88 / 255.0;

// One channel of a 0xRRGGBB colour.
int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// `top` at `alpha` (0..1) over `under`, both 0xRRGGBB.
uint32_t Over(uint32_t under, uint32_t top, double alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double c = Channel(top, shift) * alpha + Channel(under, shift) * (1 - alpha);
        out |= static_cast<uint32_t>(std::min(255.0, c + 0.5)) << shift;
    }
    return out;
}

// Whether each channel differs by at most `tolerance`.
bool Near(uint32_t got, uint32_t want, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(Channel(got, shift) - Channel(want, shift)) > tolerance)
            return false;
    return true;
}

// The screen's pixel at the point as 0xRRGGBB.
uint32_t ScreenPixel(CPoint pt) {
    const BitmapPtr shot = CaptureScreen(CRect(pt, CSize(1, 1)));
    return shot ? shot->GetPixel(0, 0) & 0xFFFFFF : 0xFFFFFFFFu;
}

// Where the test reads the screen: the innermost and the outermost ring of the left margin
// half-way down, the box's top-left corner pixel (outside its round corner), a pixel of the
// box beside the margin, and one beside the window.
struct Points {
    CPoint innerRing, outerRing, corner, box, beside;
};

class WindowEdgesOnScreenTest : public MainDlgOnScreenTest {
protected:
    void TearDown() override {
        MainDlgOnScreenTest::TearDown();
        m_compositor.Stop();
    }

    bool StartCompositor() {
        std::string error;
        if (!m_compositor.Start(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        // The compositing manager paints the bare screen a little after it took the screen.
        return PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; }) &&
               PumpUntil([] { return (ScreenPixel(CPoint(0, 0)) & 0xFFFFFF) != 0; });
    }

    void WriteShot(const CRect& rect, const std::string& name) {
        if (!std::getenv("TVC_TEST_OUTPUT_DIR"))
            return;
        CRect shown = ScreenRect();
        shown.IntersectRect(shown, rect);
        if (const BitmapPtr shot = CaptureScreen(shown))
            CPngWriter::WriteFile(*shot, TestPictureFolder() + "/edges-" + name + ".png");
    }

    // The main window at the scale on this screen (`screen` names it), then masked under a tip
    // box: the pixels of the margin, the corner and the mask against what the skin and the mask
    // make of what lies under them.
    void CheckEdges(const std::string& screen, int scale) {
        SCOPED_TRACE(screen + " at " + std::to_string(scale));
        const bool composited = gdk_screen_is_composited(gdk_screen_get_default()) != FALSE;
        const BitmapPtr bare = CaptureScreen(ScreenRect());
        ASSERT_TRUE(bare);
        Program program;
        StartOnScreen(program, scale);
        ASSERT_FALSE(HasFatalFailure());
        const HWND main = program.dlg->GetHwnd();
        ASSERT_TRUE(WaitOnScreen(main, [&] { return program.dlg->IsWindowVisible(); }));
        EXPECT_EQ(m_backend->IsComposited(main), composited);

        const auto* shadow = dynamic_cast<const SSkinShadow*>(program.dlg->GetSkin());
        ASSERT_NE(shadow, nullptr);
        const int size = shadow->GetShadowSize();
        // A layout larger than the screen is laid out at a smaller scale (125 instead of 150 percent here).
        const int windowScale = program.dlg->GetScale();
        EXPECT_EQ(size, ScaleValue(7, windowScale));
        EXPECT_EQ(shadow->GetRadius(), ScaleValue(4, windowScale));
        EXPECT_EQ(program.dlg->GetHostMargin().left, size);
        const CRect rect = program.dlg->GetNativeRect();
        const int midY = rect.top + rect.Height() / 2;
        const Points at{CPoint(rect.left + size - 1, midY), CPoint(rect.left, midY),
                        CPoint(rect.left + size, rect.top + size), CPoint(rect.left + size + 1, midY),
                        CPoint(rect.right + 1, midY)};
        ASSERT_LT(at.beside.x, bare->GetWidth());
        // What lay under each point: the bare screen where a compositor blends the window, the
        // kit's backdrop where the screen shows the window opaque.
        auto under = [&](CPoint pt) {
            return composited ? bare->GetPixel(pt.x, pt.y) & 0xFFFFFF : SHostWnd::kOpaqueBackdrop.ToArgb() & 0xFFFFFF;
        };
        const double inner = SSkinShadow::RingAlpha(kShadowAlpha, 1, size) / 255.0;
        const double outer = SSkinShadow::RingAlpha(kShadowAlpha, size, size) / 255.0;
        const uint32_t innerRing = ScreenPixel(at.innerRing);
        const uint32_t outerRing = ScreenPixel(at.outerRing);
        const uint32_t corner = ScreenPixel(at.corner);
        const uint32_t box = ScreenPixel(at.box);
        const uint32_t beside = ScreenPixel(at.beside);
        WriteShot(rect, "main-" + screen + "-" + std::to_string(scale));

        // The shadow as the skin gives it: its colour's alpha next to the box, next to nothing at
        // the window's edge, over what lies below (never white where nothing white lies).
        EXPECT_TRUE(Near(innerRing, Over(under(at.innerRing), 0, inner), 3))
            << std::hex << "the shadow next to the box shows " << innerRing << " over " << under(at.innerRing);
        EXPECT_TRUE(Near(outerRing, Over(under(at.outerRing), 0, outer), 3))
            << std::hex << "the shadow at the edge shows " << outerRing << " over " << under(at.outerRing);
        EXPECT_GE(Channel(under(at.innerRing), 8) - Channel(innerRing, 8), Channel(under(at.innerRing), 8) / 10)
            << std::hex << "the shadow is hardly seen: " << innerRing << " over " << under(at.innerRing);
        // The box's corner is round: its corner pixel shows the shadow over what lies below, not
        // the box's light colours.
        EXPECT_TRUE(Near(corner, Over(under(at.corner), 0, inner), 12))
            << std::hex << "the box's corner shows " << corner << " over " << under(at.corner);
        EXPECT_GE(Channel(box, 8), 0xF0) << std::hex << "the box beside the margin shows " << box;
        EXPECT_EQ(beside, bare->GetPixel(at.beside.x, at.beside.y) & 0xFFFFFF) << std::hex << beside;

        // Under a modal dialog's mask: every pixel of the window dimmed as much as the window
        // covers the screen there (wholly where it shows opaque), nothing beside it.
        Scripted<SDlgTipChina> tip(L"提示", L"是否关闭客户端?", L"", L"", L"确定", L"取消");
        tip.script = [&](Scripted<SDlgTipChina>& t) {
            SDlgBaseWnd* mask = t.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            EXPECT_TRUE(WaitOnScreen(mask->GetHwnd(), [] { return true; }));
            EXPECT_TRUE(WaitOnScreen(t.GetHwnd(), [] { return true; }));
            ASSERT_FALSE(t.GetNativeRect().PtInRect(at.innerRing));
            ASSERT_FALSE(t.GetNativeRect().PtInRect(at.corner));
            // How much of the screen the window covers at a point: from its shadow's darkening
            // where a compositor blends it, all of it where the screen shows it opaque.
            auto cover = [&](CPoint pt, uint32_t shown) {
                if (!composited)
                    return 1.0;
                const int below = Channel(under(pt), 8);
                return below > 0 ? std::clamp(1.0 - Channel(shown, 8) / static_cast<double>(below), 0.0, 1.0) : 1.0;
            };
            const struct {
                const char* what;
                CPoint pt;
                uint32_t unmasked;
            } rows[] = {{"the shadow next to the box", at.innerRing, innerRing},
                        {"the shadow at the edge", at.outerRing, outerRing},
                        {"the box's corner", at.corner, corner},
                        {"the box", at.box, box}};
            for (const auto& row : rows) {
                const uint32_t masked = ScreenPixel(row.pt);
                const double a = row.pt == at.box ? 1.0 : cover(row.pt, row.unmasked);
                EXPECT_TRUE(Near(masked, Over(row.unmasked, kMaskRgb, kMaskAlpha * a), 4))
                    << std::hex << row.what << " under the mask shows " << masked << ", unmasked " << row.unmasked
                    << ", covered " << a;
            }
            EXPECT_EQ(ScreenPixel(at.beside), beside) << "the mask dims beside the window";
            WriteShot(mask->GetNativeRect(), "masked-" + screen + "-" + std::to_string(scale));
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(main), 1);
    }

    CTestCompositor m_compositor;
};

TEST_F(WindowEdgesOnScreenTest, WithoutACompositorTheShadowAndCornersShowOverABackdropAndTheMaskDimsThem) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));  // Xvfb alone composites nothing
    for (int scale : {100, 150})
        CheckEdges("plain", scale);
}

TEST_F(WindowEdgesOnScreenTest, WithACompositorTheShadowAndCornersBlendAndTheMaskDimsThem) {
    ASSERT_TRUE(StartCompositor());
    for (int scale : {100, 150})
        CheckEdges("composited", scale);
}

}  // namespace
}  // namespace SOUI
