// The main window's edges as the X display shows them, without a compositing manager and with
// one, at 100 and 150 percent: the soft shadow its skin describes ("gs_bg_round_shadow": 7 units
// of #0000001F round a box with corners of radius 4), the round corners, and a modal dialog's
// mask dimming the whole window, its shadow included, and nothing around it. The screen's pixels
// are read in the margin, at the corners and under the mask. With TVC_TEST_OUTPUT_DIR set, the
// window and the masked window are written to the test's picture folder as
// edges-<what>-<screen>-<scale>.png, for a person to look at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SSkinShadow.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/main/dialogs/SDlgProgress.h"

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

// A 0xRRGGBB colour as six hexadecimal digits.
std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
    return text;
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
        uint32_t innerRing = 0, outerRing = 0, corner = 0, box = 0, beside = 0;
        // What of the edges is not as it should be, on the pixels read last: the shadow as the skin
        // gives it (its colour's alpha next to the box, next to nothing at the window's edge, over
        // what lies below, never white where nothing white lies), a round corner (its corner pixel
        // shows the shadow over what lies below, not the box's light colours), the box itself and
        // nothing beside the window.
        auto edgeFaults = [&] {
            std::vector<std::string> faults;
            auto check = [&](bool ok, const std::string& what, uint32_t shown, uint32_t below) {
                if (!ok)
                    faults.push_back(what + " shows " + Hex(shown) + " over " + Hex(below));
            };
            const uint32_t underInner = under(at.innerRing);
            check(Near(innerRing, Over(underInner, 0, inner), 3), "the shadow next to the box", innerRing, underInner);
            check(Near(outerRing, Over(under(at.outerRing), 0, outer), 3), "the shadow at the edge", outerRing,
                  under(at.outerRing));
            check(Channel(underInner, 8) - Channel(innerRing, 8) >= Channel(underInner, 8) / 10,
                  "the shadow (hardly seen) next to the box", innerRing, underInner);
            check(Near(corner, Over(under(at.corner), 0, inner), 12), "the box's corner", corner, under(at.corner));
            check(Channel(box, 8) >= 0xF0, "the box beside the margin", box, under(at.box));
            const uint32_t bareBeside = bare->GetPixel(at.beside.x, at.beside.y) & 0xFFFFFF;
            check(beside == bareBeside, "the screen beside the window", beside, bareBeside);
            return faults;
        };
        // Read until they hold (a compositing manager draws the window a while after the X server
        // has it) or the bound passes.
        PollScreenUntil([&] {
            innerRing = ScreenPixel(at.innerRing);
            outerRing = ScreenPixel(at.outerRing);
            corner = ScreenPixel(at.corner);
            box = ScreenPixel(at.box);
            beside = ScreenPixel(at.beside);
            return edgeFaults().empty();
        });
        WriteShot(rect, "main-" + screen + "-" + std::to_string(scale));
        EXPECT_EQ(edgeFaults(), std::vector<std::string>{});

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
            auto expected = [&](const auto& row) {
                const double a = row.pt == at.box ? 1.0 : cover(row.pt, row.unmasked);
                return Over(row.unmasked, kMaskRgb, kMaskAlpha * a);
            };
            // Read until the screen shows the mask (see above), then checked.
            uint32_t masked[std::size(rows)] = {};
            uint32_t besideMasked = 0;
            PollScreenUntil([&] {
                bool shown = true;
                for (size_t i = 0; i < std::size(rows); ++i) {
                    masked[i] = ScreenPixel(rows[i].pt);
                    shown = shown && Near(masked[i], expected(rows[i]), 4);
                }
                besideMasked = ScreenPixel(at.beside);
                return shown && besideMasked == beside;
            });
            for (size_t i = 0; i < std::size(rows); ++i) {
                const auto& row = rows[i];
                EXPECT_TRUE(Near(masked[i], expected(row), 4))
                    << std::hex << row.what << " under the mask shows " << masked[i] << ", unmasked " << row.unmasked
                    << ", covered " << (row.pt == at.box ? 1.0 : cover(row.pt, row.unmasked));
            }
            EXPECT_EQ(besideMasked, beside) << "the mask dims beside the window";
            WriteShot(mask->GetNativeRect(), "masked-" + screen + "-" + std::to_string(scale));
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(main), 1);
    }

    // The progress dialog over the main window, made before its run as the engine's progress
    // dialog is: the mask dims the window under its margin as beside it (without a compositor the
    // margin shows its owners, and it showed the window undimmed).
    void CheckProgressMargin(const std::string& screen, int scale) {
        SCOPED_TRACE("progress dialog, " + screen + " at " + std::to_string(scale));
        Program program;
        StartOnScreen(program, scale);
        ASSERT_FALSE(HasFatalFailure());
        const HWND main = program.dlg->GetHwnd();
        ASSERT_TRUE(WaitOnScreen(main, [&] { return program.dlg->IsWindowVisible(); }));
        Scripted<SDlgProgress> progress(main);
        ASSERT_TRUE(progress.Create(main));
        progress.CenterWindow(main);
        progress.script = [&](Scripted<SDlgProgress>& dialog) {
            SDlgBaseWnd* mask = dialog.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            EXPECT_TRUE(WaitOnScreen(mask->GetHwnd(), [] { return true; }));
            EXPECT_TRUE(WaitOnScreen(dialog.GetHwnd(), [] { return true; }));
            const CRect rect = dialog.GetNativeRect();
            const int midY = rect.top + rect.Height() / 2;
            const CPoint edge(rect.left, midY), beside(rect.left - 1, midY);
            uint32_t atEdge = 0, besideIt = 0;
            PollScreenUntil([&] {
                atEdge = ScreenPixel(edge);
                besideIt = ScreenPixel(beside);
                return Near(atEdge, besideIt, 12);
            });
            CRect around = rect;
            around.InflateRect(20, 20);
            WriteShot(around, "progress-" + screen + "-" + std::to_string(scale));
            EXPECT_TRUE(Near(atEdge, besideIt, 12))
                << "the dialog's edge shows " << Hex(atEdge) << ", the masked window beside it " << Hex(besideIt);
            dialog.EndDialog(SDlgProgress::kEnded);
        };
        EXPECT_EQ(progress.DoModal(main), SDlgProgress::kEnded);
    }
};

TEST_F(WindowEdgesOnScreenTest, WithoutACompositorTheShadowAndCornersShowOverABackdropAndTheMaskDimsThem) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));  // Xvfb alone composites nothing
    for (int scale : {100, 150}) {
        CheckEdges("plain", scale);
        CheckProgressMargin("plain", scale);
    }
}

TEST_F(WindowEdgesOnScreenTest, WithACompositorTheShadowAndCornersBlendAndTheMaskDimsThem) {
    ASSERT_TRUE(StartCompositor());
    for (int scale : {100, 150}) {
        CheckEdges("composited", scale);
        CheckProgressMargin("composited", scale);
    }
}

}  // namespace
}  // namespace SOUI
