#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/render/CPngWriter.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"

namespace SOUI {

// The main window on the screen driven as a person drives it: the pointer and the keys through
// the X server (XTEST), on a screen without a compositing manager or with one (xcompmgr), the
// pictures the screen shows written to TVC_GTK_SHOT_DIR for a person to look at.
class PersonOnScreenTest : public MainDlgOnScreenTest {
protected:
    void TearDown() override {
        XTestInput::MovePointer(0, 0);
        MainDlgOnScreenTest::TearDown();
    }

    // The screens a test runs on: without and with a compositing manager.
    static std::vector<std::string> Screens() { return {"plain", "composited"}; }
    // Makes the screen plain or composited; false when that failed.
    bool UseScreen(const std::string& screen) {
        const bool composited = screen == "composited";
        if (!composited) {
            m_compositor.Stop();
            return PumpUntil([] { return !gdk_screen_is_composited(gdk_screen_get_default()); });
        }
        return m_compositor.IsRunning() || StartCompositor();
    }

    // Runs the body at 100 and 150 percent on every screen; `tag` names the screen and the scale
    // ("plain-150") for the pictures it keeps. Stops at a fatal failure.
    void OnEveryScreenAtTwoScales(const std::function<void(int scale, const std::string& tag)>& body) {
        for (const std::string& screen : Screens()) {
            ASSERT_TRUE(UseScreen(screen));
            for (int scale : {100, 150}) {
                const std::string tag = screen + "-" + std::to_string(scale);
                SCOPED_TRACE(tag);
                body(scale, tag);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    // The main window as the program makes it, over `bars` (null: none), shown at the scale.
    CMainDlg* Show(Program& program, int scale, const CMainBarServices* bars = nullptr) {
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        program.engine = MakeEngine();
        CMainDlgServices window;
        window.dialogs = &m_dialogs;
        if (bars)
            window.bars = *bars;
        program.dlg = std::make_unique<CMainDlg>(*program.engine, window);
        if (!program.dlg->CreateAndInitialise())
            return nullptr;
        CMainDlg* dlg = program.dlg.get();
        if (!WaitOnScreen(dlg->GetHwnd(), [dlg] { return dlg->IsWindowVisible(); }))
            return nullptr;
        return dlg;
    }

    // The main window shown at the scale on the page of the left bar's button, and that page's
    // control once shown; null when either is not.
    template <typename T>
    T* ShowOnPage(Program& program, int scale, const wchar_t* pageButton, const wchar_t* name) {
        CMainDlg* dlg = Show(program, scale);
        if (!dlg)
            return nullptr;
        ClickOn(*dlg, pageButton);
        T* control = dlg->FindChildByName2<T>(name);
        return control && PumpUntil([control] { return control->IsVisible(true); }) ? control : nullptr;
    }

    // Lets GTK and the X server finish what is under way.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            gdk_display_sync(gdk_display_get_default());
        }
    }
    // Where a control of the host lies on the screen, and its middle.
    static CRect ScreenRectOf(const SHostWnd& host, const SWindow& control) {
        CRect rect = control.GetWindowRect();
        const CRect frame = host.GetNativeRect();
        rect.OffsetRect(frame.left, frame.top);
        return rect;
    }
    static CPoint ScreenMiddleOf(const SHostWnd& host, const SWindow& control) {
        return ScreenRectOf(host, control).CenterPoint();
    }
    // A left click in the middle of the named control of the host.
    static void ClickOn(const SHostWnd& host, const wchar_t* name) {
        const SWindow* control = host.FindChildByName(name);
        EXPECT_NE(control, nullptr) << platform::WideToUtf8(name);
        if (control)
            ClickAt(ScreenMiddleOf(host, *control));
    }
    // A left press and release at the point, the pointer brought there first.
    static void ClickAt(CPoint at) {
        XTestInput::MovePointer(at.x, at.y);
        Settle();
        XTestInput::Click(1, 1);
        Settle();
    }
    static void Tap(unsigned long keysym) {
        XTestInput::Key(keysym, true);
        XTestInput::Key(keysym, false);
    }
    // Small letters and digits as keys.
    static void TypeKeys(const char* keys) {
        for (const char* p = keys; *p; ++p)
            Tap(*p >= 'a' ? GDK_KEY_a + (*p - 'a') : GDK_KEY_0 + (*p - '0'));
    }
    // Moves the window left or up so that the control lies on the screen (at 150 percent a
    // window can be larger than the screen of xvfb-run).
    static void KeepOnScreen(SHostWnd& host, const SWindow& control) {
        GdkWindow* root = gdk_get_default_root_window();
        const CRect box = ScreenRectOf(host, control);
        const int dx = std::min(0, gdk_window_get_width(root) - box.right - 4);
        const int dy = std::min(0, gdk_window_get_height(root) - box.bottom - 4);
        if (dx == 0 && dy == 0)
            return;
        CRect moved = host.GetNativeRect();
        moved.OffsetRect(dx, dy);
        host.MoveWindow(moved);
        Settle();
        host.Paint();
        Settle();
    }
    // What the screen shows of the control now.
    static BitmapPtr ShotOf(const SHostWnd& host, const SWindow& control) {
        CRect shown = ScreenRect();
        shown.IntersectRect(shown, ScreenRectOf(host, control));
        return shown.IsRectEmpty() ? nullptr : CaptureScreen(shown);
    }
    // Writes the picture to TVC_GTK_SHOT_DIR as `name`.png when it is set.
    static void KeepShot(const CKitBitmap* picture, const std::string& name) {
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR"); dir && picture)
            CPngWriter::WriteFile(*picture, std::string(dir) + "/" + name + ".png");
    }
};

}  // namespace SOUI
