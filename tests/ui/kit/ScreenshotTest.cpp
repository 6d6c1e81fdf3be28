// The tip box and a masked dialog painted headless at 100 and 150 percent,
// compared with the reference pictures in tests/ui/kit/reference. With
// TVC_UI_REFERENCE_UPDATE set, the pictures are written there instead, for a
// person to look at and commit.

#include <cstdlib>
#include <filesystem>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {
namespace {

// Two pictures match when at most 0.5 percent of the pixels differ by more
// than 24 in a channel (text rendering may move an edge by a shade).
constexpr int kChannelTolerance = 24;
constexpr double kPixelTolerance = 0.005;

int ChannelDiff(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// Compares the picture with the reference of that name (or writes it).
void CheckAgainstReference(const CKitBitmap& picture, const std::string& name) {
    const std::string path = std::string(TVC_UI_KIT_REFERENCE) + "/" + name + ".png";
    if (std::getenv("TVC_UI_REFERENCE_UPDATE")) {
        EXPECT_TRUE(CPngWriter::WriteFile(picture, path));
        return;
    }
    BitmapPtr reference = CImageDecoder::DecodeFile(path);
    ASSERT_TRUE(reference) << "no reference picture " << path;
    ASSERT_EQ(reference->GetWidth(), picture.GetWidth()) << name;
    ASSERT_EQ(reference->GetHeight(), picture.GetHeight()) << name;
    int64_t differing = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (ChannelDiff(picture.GetPixel(x, y), reference->GetPixel(x, y)) > kChannelTolerance)
                ++differing;
    const int64_t total = static_cast<int64_t>(picture.GetWidth()) * picture.GetHeight();
    EXPECT_LE(static_cast<double>(differing) / total, kPixelTolerance) << name << ": " << differing << " pixels differ";
}

class ScreenshotTest : public UiKitTest {
protected:
    ScreenshotTest() { AddWarningIconSkin(); }

    // The windows painted over each other as the screen shows them, inside
    // the rectangle of `frame`, on white.
    BitmapPtr Compose(HWND frame, const std::vector<HWND>& windows) {
        const CRect area = m_backend.GetRect(frame);
        BitmapPtr canvas = CKitBitmap::Create(area.Width(), area.Height());
        RenderTargetPtr rt = CRenderTarget::CreateForBitmap(canvas);
        rt->FillSolidRect(CRect(0, 0, area.Width(), area.Height()), CColor(0xFF, 0xFF, 0xFF));
        for (HWND hwnd : windows) {
            SHostWnd::FromHwnd(hwnd)->Paint();
            BitmapPtr picture = m_backend.Capture(hwnd);
            const CRect rect = m_backend.GetRect(hwnd);
            rt->DrawBitmap(CPoint(rect.left - area.left, rect.top - area.top), picture.get());
        }
        rt.reset();
        return canvas;
    }
};

TEST_F(ScreenshotTest, TipBoxAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        Scripted<SDlgTipChina> tip(L"提示", L"当前角色数量不能少于两个！", L"请再添加一个角色后开始转换。",
                                   L"skin_tip_warn", L"确定", L"取消");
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
        ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
        owner.ShowWindow(SW_SHOW);
        Scripted<SDlgBase> dlg(L"LAYOUT:dlg_plain");
        dlg.script = [&](Scripted<SDlgBase>& d) {
            ASSERT_NE(d.GetMaskWnd(), nullptr);
            BitmapPtr picture =
                Compose(d.GetMaskWnd()->GetHwnd(), {owner.GetHwnd(), d.GetMaskWnd()->GetHwnd(), d.GetHwnd()});
            CheckAgainstReference(*picture, "masked_dialog_" + std::to_string(scale));
            d.EndDialog(1);
        };
        EXPECT_EQ(dlg.DoModal(owner.GetHwnd()), 1);
    }
}

}  // namespace
}  // namespace SOUI
