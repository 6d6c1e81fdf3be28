// The main window from the program's resource folder, started against the
// local stand-ins of the maker's services and shown by the GTK back end on the
// X display, read back from the screen and compared with its headless
// rendering at 100 and 150 percent.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SHeadlessBackend.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"

namespace SOUI {
namespace {

// The part of a picture inside the rectangle.
BitmapPtr Crop(const CKitBitmap& picture, const CRect& part) {
    std::vector<uint32_t> bits;
    bits.reserve(static_cast<size_t>(part.Width()) * part.Height());
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            bits.push_back(picture.GetPixel(x, y));
    return CKitBitmap::CreateFromBits(bits.data(), part.Width(), part.Height());
}

class MainWindowOnScreenTest : public MainDlgOnScreenTest {
protected:
    // Shows the window (after `prepare`) headless and on the screen at 100 and 150 percent and
    // compares the two.
    void CompareWithHeadless(const std::function<void(CMainDlg&)>& prepare, const std::string& name);
};

void MainWindowOnScreenTest::CompareWithHeadless(const std::function<void(CMainDlg&)>& prepare,
                                                 const std::string& name) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        BitmapPtr want;
        CRect wantRect;
        {
            SHeadlessBackend headless;
            headless.SetScale(scale);
            SetThreadBackend(&headless);
            {
                Program program;
                Start(program);
                if (prepare)
                    prepare(*program.dlg);
                for (int i = 0; i < 8 && DispatchPendingMessages(); ++i) {
                }
                ASSERT_TRUE(program.dlg->IsWindowVisible());
                want = ComposeAsShown(headless, program.dlg->GetHwnd(), {program.dlg->GetHwnd()});
                wantRect = headless.GetRect(program.dlg->GetHwnd());
            }
            SetThreadBackend(m_backend.get());
        }
        ASSERT_TRUE(want);

        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        Program program;
        Start(program);
        if (prepare)
            prepare(*program.dlg);
        const HWND hwnd = program.dlg->GetHwnd();
        ASSERT_TRUE(PumpUntil([&] {
            auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
            GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
            return program.dlg->IsWindowVisible() && m_backend->GetDrawCount(hwnd) > 0 && window &&
                   gdk_window_is_viewable(window);
        }));
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        gdk_display_sync(gdk_display_get_default());
        const CRect rect = program.dlg->GetNativeRect();
        EXPECT_EQ(rect.Size(), wantRect.Size());
        // At 150 percent the window is wider than the virtual screen: the part on the screen counts.
        GdkWindow* root = gdk_get_default_root_window();
        CRect shown(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
        shown.IntersectRect(shown, rect);
        ASSERT_FALSE(shown.IsRectEmpty());
        BitmapPtr got = CaptureScreen(shown);
        ASSERT_TRUE(got);
        want = Crop(*want, CRect(shown.left - rect.left, shown.top - rect.top, shown.right - rect.left,
                                 shown.bottom - rect.top));
        ExpectClose(*got, *want, name + " at " + std::to_string(scale));
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR")) {
            CPngWriter::WriteFile(*got, std::string(dir) + "/" + name + "-" + std::to_string(scale) + ".png");
            CPngWriter::WriteFile(*want, std::string(dir) + "/" + name + "-want-" + std::to_string(scale) + ".png");
        }
    }
}

TEST_F(MainWindowOnScreenTest, MatchesTheHeadlessRenderingAtOneHundredAndOneHundredFiftyPercent) {
    CompareWithHeadless({}, "main");
}

TEST_F(MainWindowOnScreenTest, MultiVoicePageWithThreeRolesMatchesTheHeadlessRendering) {
    CompareWithHeadless(
        [](CMainDlg& dlg) {
            dlg.OnMultiVoicePage();
            IRoleList& roles = dlg.GetRoleList();
            const wchar_t* names[] = {L"Orvane小云", L"Orvane小刚", L"Orvane艾琪"};
            const wchar_t* texts[] = {L"早上好，今天的会议九点开始[1s]，请大家准时到场。",
                                      L"收到，我会提前把材料准备好。", L""};
            for (int i = 0; i < 3; ++i) {
                CAnchorParam role;
                role.anchor.displayName = names[i];
                role.anchor.categoryType.voice_name = L"温柔女声";
                role.text = texts[i];
                roles.AddRole(role);
            }
            roles.NotifyDataChanged();
            dlg.SelectFirstRole();
        },
        "multi-voice");
}

}  // namespace
}  // namespace SOUI
