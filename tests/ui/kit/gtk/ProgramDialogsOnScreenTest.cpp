// The program's tip box and a masked dialog from its own resource folder, shown
// by the GTK back end on the X display, read back from the screen and compared
// with the headless rendering of the same windows.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <pugixml.hpp>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SResProviderFolder.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/kit/ThemeStyle.h"

namespace SOUI {
namespace {

// What a window shows on a screen without a compositor: a translucent
// window's picture over white (the back end paints it so), an opaque one as is.
BitmapPtr ComposeAsShown(SHeadlessBackend& backend, HWND frame, const std::vector<HWND>& windows) {
    const CRect area = backend.GetRect(frame);
    BitmapPtr canvas = CKitBitmap::Create(area.Width(), area.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(canvas);
    rt->FillSolidRect(CRect(0, 0, area.Width(), area.Height()), CColor(0xFF, 0xFF, 0xFF));
    for (HWND hwnd : windows) {
        SHostWnd* host = SHostWnd::FromHwnd(hwnd);
        host->Paint();
        BitmapPtr picture = backend.Capture(hwnd);
        CRect rect = backend.GetRect(hwnd);
        rect.OffsetRect(-area.left, -area.top);
        if (host->IsTranslucent())
            rt->FillSolidRect(rect, CColor(0xFF, 0xFF, 0xFF));
        rt->DrawBitmap(rect.TopLeft(), picture.get());
    }
    rt.reset();
    return canvas;
}

// The screen's pixels inside `rect`, as a bitmap; null when X refuses.
BitmapPtr CaptureScreen(const CRect& rect) {
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.left, rect.top, rect.Width(), rect.Height());
    if (!shot)
        return nullptr;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    std::vector<uint32_t> argb(static_cast<size_t>(rect.Width()) * rect.Height());
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            argb[static_cast<size_t>(y) * rect.Width() + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    g_object_unref(shot);
    return CKitBitmap::CreateFromStraightBits(argb.data(), rect.Width(), rect.Height());
}

// The same tolerance as the reference pictures.
void ExpectClose(const CKitBitmap& shown, const CKitBitmap& expected, const std::string& name) {
    ASSERT_EQ(shown.GetWidth(), expected.GetWidth()) << name;
    ASSERT_EQ(shown.GetHeight(), expected.GetHeight()) << name;
    int64_t differing = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            if (ChannelDiff(shown.GetPixel(x, y), expected.GetPixel(x, y)) > kChannelTolerance)
                ++differing;
    const int64_t total = static_cast<int64_t>(shown.GetWidth()) * shown.GetHeight();
    EXPECT_LE(static_cast<double>(differing) / total, kPixelTolerance) << name << ": " << differing << " pixels differ";
}

// The application as the program sets it up from its resource folder, on GTK.
class ProgramDialogsOnScreenTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        CDlgStackMgr::Instance()->Reset();
        auto folder = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        ASSERT_TRUE(folder->Init(TVC_UI_KIT_PROGRAM_RESOURCES));
        ASSERT_TRUE(m_app->AddResProvider(folder, L"UIDEF:XML_INIT"));
        pugi::xml_document globals;
        ASSERT_TRUE(globals.load_string(R"(<uidef><skin src="UIDEFGLOBAL:global_skin"/>
            <style src="UIDEFGLOBAL:global_style"/><color src="UIDEFGLOBAL:global_color"/></uidef>)"));
        ASSERT_TRUE(m_app->LoadUiDefinition(globals.document_element()));
        pugi::xml_document themes;
        ASSERT_TRUE(m_app->LoadXmlDocument(themes, L"UIDEFGLOBAL:global_theme_style"));
        ASSERT_EQ(LoadThemeStyle(themes.document_element(), nullptr), 0);
        auto testLayouts = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        ASSERT_TRUE(testLayouts->Init(UiKitTestData()));
        m_app->AddResProvider(testLayouts);
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        if (m_app) {
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
            CDlgStackMgr::Instance()->Reset();
        }
        GtkKitTest::TearDown();
    }

    // Waits until every window is on the screen and drawn, and the X server has it all.
    bool WaitDrawn(const std::vector<HWND>& windows) {
        const bool ok = PumpUntil([&] {
            for (HWND hwnd : windows) {
                auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
                GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
                if (m_backend->GetDrawCount(hwnd) == 0 || !window || !gdk_window_is_viewable(window))
                    return false;
            }
            return true;
        });
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        gdk_display_sync(gdk_display_get_default());
        return ok;
    }

    int m_oldDpi = 0;
};

struct Shown {
    BitmapPtr tip, masked;
    CRect tipRect, maskRect;
};

constexpr const wchar_t* kTitle = L"提示";
constexpr const wchar_t* kText = L"转换失败，请检查网络后重试。";
constexpr const wchar_t* kNote = L"失败的文件已保存在列表中。";

TEST_F(ProgramDialogsOnScreenTest, TipBoxAndItsMaskMatchTheHeadlessRenderingAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        // The headless rendering first.
        Shown want;
        {
            SHeadlessBackend headless;
            headless.SetScale(scale);
            SetThreadBackend(&headless);
            SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
            ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
            owner.ShowWindow(SW_SHOW);
            Scripted<SDlgTipChina> tip(kTitle, kText, kNote, L"skin_img_fail", L"确定", L"取消");
            tip.script = [&](Scripted<SDlgTipChina>& t) {
                want.tip = ComposeAsShown(headless, t.GetHwnd(), {t.GetHwnd()});
                want.tipRect = headless.GetRect(t.GetHwnd());
                if (SDlgBaseWnd* mask = t.GetMaskWnd()) {
                    want.masked =
                        ComposeAsShown(headless, mask->GetHwnd(), {owner.GetHwnd(), mask->GetHwnd(), t.GetHwnd()});
                    want.maskRect = headless.GetRect(mask->GetHwnd());
                }
                t.EndDialog(1);
            };
            EXPECT_EQ(tip.DoModal(owner.GetHwnd()), 1);
            owner.DestroyWindow();
            SetThreadBackend(m_backend.get());
        }
        ASSERT_TRUE(want.tip);
        ASSERT_TRUE(want.masked);

        // The same windows on the X display, at the same scale.
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        ASSERT_EQ(NormalizeScale(m_backend->GetScale(nullptr)), scale);
        SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
        ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
        ASSERT_TRUE(ShowAndWait(owner));
        Shown got;
        Scripted<SDlgTipChina> tip(kTitle, kText, kNote, L"skin_img_fail", L"确定", L"取消");
        tip.script = [&](Scripted<SDlgTipChina>& t) {
            SDlgBaseWnd* mask = t.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            EXPECT_FALSE(m_backend->IsComposited(mask->GetHwnd()));  // Xvfb has no compositing manager
            EXPECT_TRUE(WaitDrawn({owner.GetHwnd(), mask->GetHwnd(), t.GetHwnd()}));
            got.tipRect = t.GetNativeRect();
            got.maskRect = mask->GetNativeRect();
            got.tip = CaptureScreen(got.tipRect);
            got.masked = CaptureScreen(got.maskRect);
            t.EndDialog(1);
        };
        EXPECT_EQ(tip.DoModal(owner.GetHwnd()), 1);
        owner.DestroyWindow();
        EXPECT_EQ(got.tipRect, want.tipRect);
        EXPECT_EQ(got.maskRect, want.maskRect);
        ASSERT_TRUE(got.tip);
        ASSERT_TRUE(got.masked);
        ExpectClose(*got.tip, *want.tip, "tip box at " + std::to_string(scale));
        ExpectClose(*got.masked, *want.masked, "masked tip box at " + std::to_string(scale));
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR")) {
            CPngWriter::WriteFile(*got.masked, std::string(dir) + "/masked-" + std::to_string(scale) + ".png");
            CPngWriter::WriteFile(*want.masked, std::string(dir) + "/masked-want-" + std::to_string(scale) + ".png");
        }
    }
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
