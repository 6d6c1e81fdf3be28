// The main window alone, the main window masked under a modal tip box, and the tip box, as the
// X display shows them at 100 and 150 percent, and at 200 percent on a screen that GTK scales by
// two (GDK_SCALE=2, in a program of its own on a larger screen), without a compositing manager
// and with one: each matches the headless rendering as that screen composes it. With
// TVC_TEST_OUTPUT_DIR set, every shot is also written to the test's picture folder as
// shot-<what>-<screen>-<scale>.png, for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/render/CPngWriter.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "tests/ui/main/gtk/RunAgainOnOwnDisplay.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

struct Shots {
    BitmapPtr main, masked, tip;
    CRect mainRect, maskRect, tipRect;
};

class ScreenshotsOnScreenTest : public MainDlgOnScreenTest {
protected:
    // The headless pictures of the three at the scale, composed as this screen shows them.
    Shots Expected(int scale) {
        Shots want;
        WithHeadlessProgram(scale, [&](SHeadlessBackend& headless, Program& program) {
            for (int i = 0; i < 8 && DispatchPendingMessages(); ++i) {
            }
            const HWND main = program.dlg->GetHwnd();
            want.mainRect = headless.GetRect(main);
            // Nothing of the test is on the X display yet: its bare screen lies under the windows.
            auto under = [](const CRect& rect) { return ScreenUnder(CRect(CPoint(0, 0), rect.Size())); };
            want.main = ComposeAsShown(headless, main, {main}, under(want.mainRect).get());
            Scripted<SDlgTipChina> tip(kTitle, kText, kNote, L"skin_img_fail", L"确定", L"取消");
            tip.script = [&](Scripted<SDlgTipChina>& t) {
                SDlgBaseWnd* mask = t.GetMaskWnd();
                ASSERT_NE(mask, nullptr);
                const std::vector<HWND> chain{main, mask->GetHwnd(), t.GetHwnd()};
                want.maskRect = headless.GetRect(mask->GetHwnd());
                want.tipRect = headless.GetRect(t.GetHwnd());
                want.masked = ComposeAsShown(headless, mask->GetHwnd(), chain, under(want.maskRect).get());
                want.tip = ComposeAsShown(headless, t.GetHwnd(), chain, under(want.tipRect).get());
                t.EndDialog(1);
            };
            EXPECT_EQ(tip.DoModal(main), 1);
        });
        return want;
    }

    // How many device pixels GTK gives a pixel of its own on the screen (GDK_SCALE).
    static int GdkFactor() {
        GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
        return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    }

    // The three on the screen at the scale, each shot cut to the part on the screen (and the
    // expected picture with it).
    Shots Shown(int scale, Shots* want) {
        Shots got;
        Program program;
        // The kit's scale is GTK's factor times Xft.dpi's.
        StartOnScreen(program, scale / GdkFactor());
        if (HasFatalFailure())
            return got;
        const HWND main = program.dlg->GetHwnd();
        EXPECT_TRUE(WaitOnScreen(main, [&] { return program.dlg->IsWindowVisible(); }));
        got.mainRect = program.dlg->GetNativeRect();
        got.main = CaptureShownPart(got.mainRect, &want->main);
        Scripted<SDlgTipChina> tip(kTitle, kText, kNote, L"skin_img_fail", L"确定", L"取消");
        tip.script = [&](Scripted<SDlgTipChina>& t) {
            SDlgBaseWnd* mask = t.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            EXPECT_TRUE(WaitOnScreen(mask->GetHwnd(), [] { return true; }));
            EXPECT_TRUE(WaitOnScreen(t.GetHwnd(), [] { return true; }));
            got.maskRect = mask->GetNativeRect();
            got.tipRect = t.GetNativeRect();
            got.masked = CaptureShownPart(got.maskRect, &want->masked);
            got.tip = CaptureShownPart(got.tipRect, &want->tip);
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(main), 1);
        return got;
    }

    // Every shot against its headless picture at 100 and 150 percent (200 where GTK scales by
    // two); `screen` names the screen.
    void CompareShots(const std::string& screen) {
        const std::vector<int> scales = GdkFactor() == 2 ? std::vector<int>{200} : std::vector<int>{100, 150};
        for (int scale : scales) {
            SCOPED_TRACE(scale);
            Shots want = Expected(scale);
            ASSERT_TRUE(want.main && want.masked && want.tip);
            const Shots got = Shown(scale, &want);
            ASSERT_TRUE(got.main && got.masked && got.tip);
            EXPECT_EQ(got.mainRect.Size(), want.mainRect.Size());
            // Laid out larger than the screen (at 150 percent), the main window is sized to the
            // work area and lies wholly on it: its caption buttons can be reached.
            const CRect work = m_backend->GetWorkArea(nullptr);
            CRect onScreen;
            onScreen.IntersectRect(got.mainRect, work);
            EXPECT_EQ(onScreen, got.mainRect) << "work area " << work.Width() << " x " << work.Height();
            EXPECT_EQ(got.maskRect.Size(), want.maskRect.Size());
            EXPECT_EQ(got.tipRect.Size(), want.tipRect.Size());
            const std::string suffix = screen + "-" + std::to_string(scale);
            const struct {
                const char* what;
                const BitmapPtr& got;
                const BitmapPtr& want;
            } pairs[] = {
                {"main", got.main, want.main}, {"masked", got.masked, want.masked}, {"tip", got.tip, want.tip}};
            for (const auto& p : pairs) {
                const std::string name = std::string(p.what) + "-" + suffix;
                EXPECT_TRUE(PicturesMatch(*p.got, *p.want, name));
                if (std::getenv("TVC_TEST_OUTPUT_DIR"))
                    CPngWriter::WriteFile(*p.got, TestPictureFolder() + "/shot-" + name + ".png");
            }
        }
    }

    // The shots on the screen with a compositing manager.
    void CompareComposited() {
        ASSERT_TRUE(StartCompositor());
        CompareShots("composited");
    }

    static constexpr const wchar_t* kTitle = L"提示";
    static constexpr const wchar_t* kText = L"转换失败，请检查网络后重试。";
    static constexpr const wchar_t* kNote = L"失败的文件已保存在列表中。";
};

// The same on a screen GTK scales by two. GDK reads GDK_SCALE once, when it opens the display, so
// these run only in a program started with it and with kScale2Child set (ScreenshotsOnScreenTest
// starts one): only there are they registered, and nowhere else are they listed.
constexpr const char* kScale2Child = "TVC_SHOTS_AT_GDK_SCALE_2";

class ScreenshotsAtGdkScale2Test : public ScreenshotsOnScreenTest {
public:
    explicit ScreenshotsAtGdkScale2Test(bool composited) : m_composited(composited) {}

    void TestBody() override {
        ASSERT_EQ(GdkFactor(), 2);
        if (m_composited) {
            CompareComposited();
        } else {
            ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));
            CompareShots("plain");
        }
    }

private:
    bool m_composited;
};

[[maybe_unused]] const bool kScale2TestsRegistered = [] {
    if (!std::getenv(kScale2Child))
        return false;
    for (const bool composited : {false, true}) {
        const char* name = composited ? "WithACompositorTheWindowsMatchTheHeadlessRendering"
                                      : "WithoutACompositorTheWindowsMatchTheHeadlessRendering";
        ::testing::RegisterTest(
            "ScreenshotsAtGdkScale2Test", name, nullptr, nullptr, __FILE__, __LINE__,
            [composited]() -> ScreenshotsOnScreenTest* { return new ScreenshotsAtGdkScale2Test(composited); });
    }
    return true;
}();

TEST_F(ScreenshotsOnScreenTest, WithoutACompositorTheWindowsMatchTheHeadlessRendering) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));  // Xvfb alone composites nothing
    CompareShots("plain");
}

TEST_F(ScreenshotsOnScreenTest, WithACompositorTheWindowsMatchTheHeadlessRendering) { CompareComposited(); }

// Runs ScreenshotsAtGdkScale2Test in this program again, under GDK_SCALE=2 on a display of its
// own of 2560 x 1600 pixels (the main window at 200 percent fits on it), and wants its tests run
// and passed.
TEST_F(ScreenshotsOnScreenTest, AtGdkScale2TheWindowsMatchTheHeadlessRendering) {
    RunAgainOnOwnDisplay({"GDK_SCALE=2", std::string(kScale2Child) + "=1", "TVC_SCREEN_SIZE=2560x1600"},
                         "ScreenshotsAtGdkScale2Test.*", 300000, "[  PASSED  ] 2 tests");
}

}  // namespace
}  // namespace SOUI
