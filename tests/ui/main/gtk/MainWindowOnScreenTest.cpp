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
#include "tests/support/BoundedLoop.h"
#include "tests/support/CImageHostStandIn.h"
#include "tests/ui/kit/Scripted.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/SolidPng.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/STileView.h"
#include "platform/kit/render/CPngWriter.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/CAdapterThumGrid.h"
#include "ui/main/SDlgAnchors.h"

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

// What the screen shows of a window at `rect`; `want`, its headless picture, is cut to the same
// part. At 150 percent a window can be wider than the virtual screen: the part on the screen counts.
BitmapPtr CaptureShownPart(const CRect& rect, BitmapPtr* want) {
    GdkWindow* root = gdk_get_default_root_window();
    CRect shown(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    shown.IntersectRect(shown, rect);
    if (shown.IsRectEmpty())
        return nullptr;
    *want = Crop(**want,
                 CRect(shown.left - rect.left, shown.top - rect.top, shown.right - rect.left, shown.bottom - rect.top));
    return CaptureScreen(shown);
}

class MainWindowOnScreenTest : public MainDlgOnScreenTest {
protected:
    // Runs the loop until the window is drawn, viewable and `ready`, then until the X server has
    // every drawing.
    bool WaitOnScreen(HWND hwnd, const std::function<bool()>& ready) {
        const bool ok = PumpUntil([&] {
            auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
            GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
            return ready() && m_backend->GetDrawCount(hwnd) > 0 && window && gdk_window_is_viewable(window);
        });
        if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
            host->Paint();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        gdk_display_sync(gdk_display_get_default());
        return ok;
    }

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
        ASSERT_TRUE(WaitOnScreen(program.dlg->GetHwnd(), [&] { return program.dlg->IsWindowVisible(); }));
        const CRect rect = program.dlg->GetNativeRect();
        EXPECT_EQ(rect.Size(), wantRect.Size());
        BitmapPtr got = CaptureShownPart(rect, &want);
        ASSERT_TRUE(got);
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

// Every tile of the picker shows its picture.
bool PicturesArrived(SDlgAnchors& picker) {
    picker.UpdateLayout();
    auto* view = picker.FindChildByName2<STileView>(L"tv_thumb");
    if (!view)
        return false;
    for (int tile = 0; tile < picker.GetThumAdapter()->getCount(); ++tile) {
        SWindow* panel = view->GetItemPanel(tile);
        auto* head = panel ? panel->FindChildByName2<SImageWndEx>(L"img_head") : nullptr;
        if (head && !head->GetLoadedBitmap())
            return false;
    }
    return true;
}

// The picker on "多情感" with its pictures, the first voice's emotions shown and one of them
// playing, over the main window.
void ShowEmotions(SDlgAnchors& picker) {
    if (SWindow* category = picker.FindChildByID(SDlgAnchors::kFirstCategoryId + 2)) {
        EventCmd click(category);
        category->FireEvent(click);
    }
    picker.GetThumAdapter()->SelectTile(0);
    picker.SetListenState(0, 1, false);
}

TEST_F(MainWindowOnScreenTest, VoicePickerWithPicturesMatchesTheHeadlessRendering) {
    ASSERT_TRUE(m_standIns.IsRunning());
    CImageHostStandIn images(m_standIns.Server());
    const uint32_t colours[] = {0xFFE05040, 0xFF3070E0, 0xFF30A060};
    std::string voices;
    const char* names[] = {"知妙(zhimiao)", "知甜(zhitian)", "知锋(zhifeng)"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/head" + std::to_string(i) + ".png";
        images.AddPicture(path, SolidPng(colours[i]), "image/png");
        voices += std::string(i ? "," : "") + R"({"ah_id":)" + std::to_string(21 + i) +
                  R"(,"g_id":"430","anchor_name":")" + names[i] + R"(","acoustic":"中文","head_img":")" +
                  images.Url(path) + R"(","anchor_label":"开心,悲伤,温柔(gentle),生气"})";
    }
    m_standIns.WebService().SetTypes(R"J([{"vc_id":2,"vc_group":1,"voice_name":"多情感"}])J");
    m_standIns.WebService().SetVoices(2, "[" + voices + "]");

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
                Scripted<SDlgAnchors> picker(program.engine.get());
                picker.script = [&](Scripted<SDlgAnchors>& d) {
                    ShowEmotions(d);
                    EXPECT_TRUE(RunLoopUntil([&] { return PicturesArrived(d); }));
                    want = ComposeAsShown(headless, d.GetHwnd(), {d.GetHwnd()});
                    wantRect = headless.GetRect(d.GetHwnd());
                    d.EndDialog(SDlgAnchors::kResult);
                };
                picker.DoModal(program.dlg->GetHwnd());
            }
            SetThreadBackend(m_backend.get());
        }
        ASSERT_TRUE(want);

        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        Program program;
        Start(program);
        // The main window first, so that it never comes up over the picker.
        ASSERT_TRUE(WaitOnScreen(program.dlg->GetHwnd(), [&] { return program.dlg->IsWindowVisible(); }));
        BitmapPtr got;
        CRect gotRect;
        Scripted<SDlgAnchors> picker(program.engine.get());
        picker.script = [&](Scripted<SDlgAnchors>& d) {
            ShowEmotions(d);
            EXPECT_TRUE(WaitOnScreen(d.GetHwnd(), [&] { return PicturesArrived(d); }));
            gotRect = d.GetNativeRect();
            got = CaptureShownPart(gotRect, &want);
            d.EndDialog(SDlgAnchors::kResult);
        };
        picker.DoModal(program.dlg->GetHwnd());
        ASSERT_TRUE(got);
        EXPECT_EQ(gotRect.Size(), wantRect.Size());
        ExpectClose(*got, *want, "voice picker at " + std::to_string(scale));
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR")) {
            CPngWriter::WriteFile(*got, std::string(dir) + "/picker-" + std::to_string(scale) + ".png");
            CPngWriter::WriteFile(*want, std::string(dir) + "/picker-want-" + std::to_string(scale) + ".png");
        }
    }
}

}  // namespace
}  // namespace SOUI
