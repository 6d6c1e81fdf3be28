// The music volume pop-up of the text page's settings panel on the screen, driven as a person
// drives it: "添加背景音乐" ticked, a click on the volume button brings the pop-up onto the
// screen; a click that unticks the box takes it off again, and the screen shows the panel as it
// was before the music was ticked. At 100 and 150 percent, with and without a compositor.
#include <chrono>
#include <string>

#include "platform/kit/render/CKitBitmap.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/main/gtk/PersonOnScreenFixture.h"

namespace SOUI {
namespace {

constexpr auto kScreenLimit = std::chrono::seconds(10);
constexpr uint32_t kAccent = 0xFF2F6FED;  // an enabled slider's fill and thumb ring

// The pixels of the accent colour in the picture.
int AccentPixels(const CKitBitmap& picture) {
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            count += PixelChannelDistance(picture.GetPixel(x, y), kAccent) <= kPictureChannelTolerance;
    return count;
}

class MusicVolumePopUpOnScreenTest : public PersonOnScreenTest {
protected:
    // The screen's pixels in the rectangle once two reads in a row agree (a compositing manager
    // puts a drawing on the screen a while after the X server has it); null when they never do
    // within the bound.
    static BitmapPtr ReadSteadyScreen(const CRect& rect) {
        BitmapPtr last;
        BitmapPtr shot;
        const bool steady = PollScreenUntil(
            [&] {
                shot = CaptureScreen(rect);
                const bool same = shot && last && DifferingPixelShare(*shot, *last) == 0;
                last = shot;
                return same;
            },
            kScreenLimit);
        return steady ? shot : nullptr;
    }
};

TEST_F(MusicVolumePopUpOnScreenTest, ThePopUpLeavesTheScreenWhenTheMusicIsUnticked) {
    OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) {
        Program program;
        CMainDlg* dlg = Show(program, scale);
        ASSERT_NE(dlg, nullptr);
        ClickOn(*dlg, CUIMain::kSingleVoiceButton);
        SWindow* panel = dlg->FindChildByName(L"wnd_set");
        SWindow* check = dlg->FindChildByName(L"check_addbgm");
        SWindow* popup = dlg->FindChildByName(L"wnd_bgmvolume");
        ASSERT_TRUE(panel && check && popup);
        ASSERT_TRUE(PumpUntil([&] { return check->IsVisible(true); }));
        ASSERT_FALSE(check->IsChecked());
        ASSERT_FALSE(popup->IsVisible());

        // The panel as the screen shows it without music.
        KeepOnScreen(*dlg, *panel);
        dlg->Paint();
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
        CRect panelRect = ScreenRectOf(*dlg, *panel);
        panelRect.IntersectRect(panelRect, ScreenRect());
        ASSERT_FALSE(panelRect.IsRectEmpty());
        const BitmapPtr without = ReadSteadyScreen(panelRect);
        ASSERT_TRUE(without);
        KeepShot(without.get(), "music-volume-panel-before-" + tag);

        // Ticked, and the volume button clicked: the pop-up shows on the screen.
        ClickOn(*dlg, L"check_addbgm");
        ASSERT_TRUE(PumpUntil([&] { return check->IsChecked(); }));
        ClickOn(*dlg, L"btn_bgmvolume");
        ASSERT_TRUE(PumpUntil([&] { return popup->IsVisible(true) && !popup->GetWindowRect().IsRectEmpty(); }));
        dlg->Paint();
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
        CRect popupRect = ScreenRectOf(*dlg, *popup);
        popupRect.IntersectRect(popupRect, panelRect);
        ASSERT_FALSE(popupRect.IsRectEmpty());
        const CRect inPanel(popupRect.left - panelRect.left, popupRect.top - panelRect.top,
                            popupRect.right - panelRect.left, popupRect.bottom - panelRect.top);
        const BitmapPtr place = Crop(*without, inPanel);
        const BitmapPtr shown = ReadScreenUntil(popupRect, [&](const CKitBitmap& shot) {
            return DifferingPixelShare(shot, *place) > kPictureShareTolerance &&
                   AccentPixels(shot) > AccentPixels(*place);
        });
        ASSERT_TRUE(shown);
        KeepShot(shown.get(), "music-volume-popup-shown-" + tag);
        EXPECT_GT(DifferingPixelShare(*shown, *place), kPictureShareTolerance) << "the pop-up is not on the screen";
        EXPECT_GT(AccentPixels(*shown), AccentPixels(*place)) << "no slider in use where the pop-up shows";

        // Unticked by a click on the box: the pop-up leaves the screen, its place shows the
        // panel without music again.
        ClickOn(*dlg, L"check_addbgm");
        ASSERT_TRUE(PumpUntil([&] { return !check->IsChecked(); }));
        const BitmapPtr after = ReadScreenOnceItShows(popupRect, *place, kScreenLimit);
        ASSERT_TRUE(after);
        KeepShot(after.get(), "music-volume-popup-after-untick-" + tag);
        EXPECT_LE(DifferingPixelShare(*after, *place), kPictureShareTolerance) << "the pop-up stayed on the screen";
        EXPECT_FALSE(popup->IsVisible());
    });
}

}  // namespace
}  // namespace SOUI
