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
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SDlgTipChina.h"
#include "ui/kit/ThemeStyle.h"

namespace SOUI {
namespace {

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
            // Composited as the screen is, so that a window the screen shows opaque paints alike.
            headless.SetScreenComposited(gdk_screen_is_composited(gdk_screen_get_default()) != FALSE);
            SetThreadBackend(&headless);
            SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
            ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
            owner.ShowWindow(SW_SHOW);
            Scripted<SDlgTipChina> tip(kTitle, kText, kNote, L"skin_img_fail", L"确定", L"取消");
            tip.script = [&](Scripted<SDlgTipChina>& t) {
                // Nothing is on the X display yet: what it shows there is what lies under the windows.
                want.tipRect = headless.GetRect(t.GetHwnd());
                if (SDlgBaseWnd* mask = t.GetMaskWnd()) {
                    const std::vector<HWND> chain{owner.GetHwnd(), mask->GetHwnd(), t.GetHwnd()};
                    want.maskRect = headless.GetRect(mask->GetHwnd());
                    BitmapPtr under = CaptureScreen(want.tipRect);
                    want.tip = ComposeAsShown(headless, t.GetHwnd(), chain, under.get());
                    under = CaptureScreen(want.maskRect);
                    want.masked = ComposeAsShown(headless, mask->GetHwnd(), chain, under.get());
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

// A run's dialog is ended from inside its own loop and the next box opens at once, before that
// loop returns (as a run's result box follows its progress dialog): the ended dialog and its
// mask are off the screen by then, not left greyed behind the box.
TEST_F(ProgramDialogsOnScreenTest, AnEndedDialogAndItsMaskLeaveTheScreenBeforeTheNextBoxShows) {
    SDlgBaseWnd owner(L"LAYOUT:wnd_owner");
    ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
    ASSERT_TRUE(ShowAndWait(owner));
    auto onScreen = [&](HWND hwnd) {
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        return m_backend->IsNativeVisible(hwnd) || (window && gdk_window_is_viewable(window));
    };
    bool firstWasShown = false, firstShownUnderSecond = true, maskShownUnderSecond = true, secondShown = false;
    Scripted<SDlgTipChina> first(kTitle, L"正在转换", L"", L"", L"确定", L"取消");
    first.script = [&](Scripted<SDlgTipChina>& f) {
        SDlgBaseWnd* mask = f.GetMaskWnd();
        ASSERT_NE(mask, nullptr);
        const HWND maskHwnd = mask->GetHwnd();
        firstWasShown = WaitDrawn({f.GetHwnd(), maskHwnd});
        f.EndDialog(1);
        Scripted<SDlgTipChina> second(kTitle, L"转换成功", L"", L"", L"确定", L"");
        second.script = [&](Scripted<SDlgTipChina>& s) {
            secondShown = WaitDrawn({s.GetHwnd()});
            firstShownUnderSecond = onScreen(f.GetHwnd());
            maskShownUnderSecond = ::IsWindow(maskHwnd) && onScreen(maskHwnd);
            s.EndDialog(1);
        };
        EXPECT_EQ(second.DoModal(owner.GetHwnd()), 1);
    };
    EXPECT_EQ(first.DoModal(owner.GetHwnd()), 1);
    owner.DestroyWindow();
    EXPECT_TRUE(firstWasShown);
    EXPECT_TRUE(secondShown);
    EXPECT_FALSE(firstShownUnderSecond);
    EXPECT_FALSE(maskShownUnderSecond);
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
