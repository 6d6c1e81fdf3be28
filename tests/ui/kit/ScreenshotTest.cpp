// The tip box and a masked dialog of the test layouts painted headless at
// 100 and 150 percent, compared with their reference pictures.

#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

class ScreenshotTest : public UiKitTest {
protected:
    // Runs before each test, so the icon skin it adds exists before either dialog is built.
    ScreenshotTest() { AddWarningIconSkin(); }
};

TEST_F(ScreenshotTest, TipBoxAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        Scripted<SDlgTipChina> tip(L"提示", L"当前角色数量不能少于两个！", L"请再添加一个角色后开始转换。",
                                   L"skin_tip_warn", L"确定", L"取消");
        // The script runs while the dialog is modal; EndDialog(1) ends the loop, and 1 is the
        // value DoModal is expected to return.
        tip.script = [&](Scripted<SDlgTipChina>& t) {
            t.Paint();
            BitmapPtr picture = m_backend.Capture(t.GetHwnd());
            ASSERT_TRUE(picture);
            CheckAgainstReference(*picture, "tip_box_" + std::to_string(scale));
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(), 1);
    }
}

TEST_F(ScreenshotTest, MaskedDialogAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
        // The owner is placed at 40,40 and shown before the dialog opens, so the composed picture
        // has an owner under the mask.
        ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
        owner.ShowWindow(SW_SHOW);
        Scripted<SDlgBase> dlg(L"LAYOUT:dlg_plain");
        dlg.script = [&](Scripted<SDlgBase>& d) {
            // ComposeMaskedDialog returns null when the dialog has no mask window, which fails the
            // assertion below; otherwise it paints owner, mask and dialog inside the mask's
            // rectangle.
            BitmapPtr picture = ComposeMaskedDialog(m_backend, d, owner.GetHwnd());
            ASSERT_TRUE(picture);
            CheckAgainstReference(*picture, "masked_dialog_" + std::to_string(scale));
            d.EndDialog(1);
        };
        EXPECT_EQ(dlg.DoModal(owner.GetHwnd()), 1);
    }
}

}  // namespace
}  // namespace SOUI
