#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/kit/gtk/TestCompositor.h"
#include "tests/support/BoundedLoop.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/gtk/MainWindowGtkFixture.h"

namespace SOUI {

// The part of a picture inside the rectangle.
inline BitmapPtr Crop(const CKitBitmap& picture, const CRect& part) {
    std::vector<uint32_t> bits;
    bits.reserve(static_cast<size_t>(part.Width()) * part.Height());
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            bits.push_back(picture.GetPixel(x, y));
    return CKitBitmap::CreateFromBits(bits.data(), part.Width(), part.Height());
}

// What the screen shows of a window at `rect` once it shows `want`, its headless picture cut to
// the same part (the last picture read when it does not within the bound: a compositing manager
// draws the window a while after the X server has it). At 150 percent a window can be wider than
// the virtual screen: the part on the screen counts.
inline BitmapPtr CaptureShownPart(const CRect& rect, BitmapPtr* want) {
    CRect shown = ScreenRect();
    shown.IntersectRect(shown, rect);
    if (shown.IsRectEmpty())
        return nullptr;
    *want = Crop(**want,
                 CRect(shown.left - rect.left, shown.top - rect.top, shown.right - rect.left, shown.bottom - rect.top));
    return ReadScreenOnceItShows(shown, **want);
}

// What the screen shows against the headless picture; both are written to TVC_GTK_SHOT_DIR
// when it is set, as `name`.png and `name`-want.png.
inline void ExpectShownAsHeadless(const CKitBitmap& got, const CKitBitmap& want, const std::string& name) {
    ExpectClose(got, want, name);
    if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR")) {
        CPngWriter::WriteFile(got, std::string(dir) + "/" + name + ".png");
        CPngWriter::WriteFile(want, std::string(dir) + "/" + name + "-want.png");
    }
}

// Runs the loop until done() holds, the headless clock following the real one (5 ms a step)
// so that the windows' timers run as they would on a screen.
inline bool RunHeadlessUntil(SHeadlessBackend& headless, const std::function<bool()>& done) {
    HWND ticker = CreateMessageWindow([&headless](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            headless.Advance(5);
        return 0;
    });
    SetTimer(ticker, 1, 5);
    const bool ok = RunLoopUntil(done);
    DestroyWindow(ticker);
    return ok;
}

// MainWindowGtkTest with the main window made as the program makes it: Start
// gives it an engine of its own, the engine's dialogs (m_engineDialogs,
// recording fakes unless a test sets others) and the main window's recording
// fakes. The screen's Xft.dpi is put back after the test.
class MainDlgOnScreenTest : public MainWindowGtkTest {
protected:
    void SetUp() override {
        MainWindowGtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        if (m_app)
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
        MainWindowGtkTest::TearDown();
        m_compositor.Stop();
    }

    // Starts the test's compositing manager and waits until GDK sees the screen composited and
    // the screen is painted; false, the reason told, when that failed. What this program still
    // means to ask of the X server (a window destroyed) reaches it first, or the compositing
    // manager would compose the window on its way out.
    bool StartCompositor() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        gdk_display_sync(gdk_display_get_default());
        std::string error;
        if (!m_compositor.Start(&error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (!PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; })) {
            ADD_FAILURE() << "GDK does not see the screen composited";
            return false;
        }
        if (!PollScreenUntil([] {
                const BitmapPtr shot = CaptureScreen(CRect(0, 0, 1, 1));
                return shot && (shot->GetPixel(0, 0) & 0xFFFFFF) == CTestCompositor::kBareRgb;
            })) {
            ADD_FAILURE() << "the compositing manager does not paint the bare screen";
            return false;
        }
        return true;
    }

    // The main window as the program makes it, with an engine of its own; shown once the
    // start-up has ended (no splash, no account service: the window shows itself).
    struct Program {
        std::unique_ptr<CBLLMain> engine;
        std::unique_ptr<CMainDlg> dlg;
        ~Program() {
            dlg.reset();
            engine.reset();
        }
    };
    void Start(Program& program) {
        program.engine = MakeEngine();
        program.dlg = MakeMainDlg<CMainDlg>(*program.engine);
        ASSERT_TRUE(program.dlg);
    }

    // Runs `show` over a main window made on a headless back end at `scale`; the GTK back end is
    // the thread's again afterwards.
    void WithHeadlessProgram(int scale, const std::function<void(SHeadlessBackend&, Program&)>& show) {
        SHeadlessBackend headless;
        headless.SetScale(scale);
        // The screen's work area, which bounds the windows' sizes there as well.
        headless.SetWorkArea(m_backend->GetWorkArea(nullptr));
        // Composited as the screen is, so that a window the screen shows opaque paints alike.
        headless.SetScreenComposited(gdk_screen_is_composited(gdk_screen_get_default()) != FALSE);
        SetThreadBackend(&headless);
        {
            Program program;
            Start(program);
            if (!HasFatalFailure())
                show(headless, program);
        }
        SetThreadBackend(m_backend.get());
    }
    // Starts the main window on the screen at `scale`.
    void StartOnScreen(Program& program, int scale) {
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        Start(program);
    }

    // Runs the loop until the window is drawn, viewable and `ready`, draws it once more so that the
    // screen shows what `ready` waited for, then runs the loop until the X server has every drawing.
    bool WaitOnScreen(HWND hwnd, const std::function<bool()>& ready) {
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
        bool ok = widget && PumpUntil([&] {
                      GdkWindow* window = gtk_widget_get_window(widget);
                      return ready() && m_backend->GetDrawCount(hwnd) > 0 && window && gdk_window_is_viewable(window);
                  });
        if (ok) {
            const int draws = m_backend->GetDrawCount(hwnd);
            gtk_widget_queue_draw(widget);
            ok = PumpUntil([&] { return m_backend->GetDrawCount(hwnd) > draws; });
        }
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        gdk_display_sync(gdk_display_get_default());
        return ok && (!m_compositor.IsRunning() || WaitComposed(hwnd));
    }

    // Waits until the compositing manager shows the window: the screen at its middle is no longer
    // bare. Under load xcompmgr now and then never composes a window mapped while it lagged behind,
    // whatever the window draws after (a compositing manager started anew composes it at once):
    // it is then started anew. False, the reason told, when the window does not show.
    bool WaitComposed(HWND hwnd) {
        SHostWnd* host = SHostWnd::FromHwnd(hwnd);
        if (!host)
            return false;
        CRect shown = ScreenRect();
        shown.IntersectRect(shown, host->GetNativeRect());
        const CPoint middle = shown.CenterPoint();
        auto composed = [&] {
            const BitmapPtr pixel = CaptureScreen(CRect(middle, CSize(1, 1)));
            return pixel && (pixel->GetPixel(0, 0) & 0xFFFFFF) != CTestCompositor::kBareRgb;
        };
        if (PollScreenUntil(composed, std::chrono::seconds(5)))
            return true;
        std::fprintf(stderr, "the compositing manager does not show the window: it is started anew\n");
        m_compositor.Stop();
        if (!StartCompositor())
            return false;
        if (PollScreenUntil(composed))
            return true;
        ADD_FAILURE() << "the compositing manager does not show the window, started anew as well";
        return false;
    }

    // Handed to a dialog's script: takes the dialog's picture once `ready` holds.
    using Snap = std::function<void(SHostWnd& dialog, const std::function<bool()>& ready)>;
    // Runs a dialog modally over the program's main window; its script calls the snap, then ends it.
    using OpenDialog = std::function<void(Program&, const Snap&)>;

    // Opens the dialog over the main window headless and on the screen at 100 and 150 percent
    // and compares the two pictures of the dialog.
    void CompareDialogWithHeadless(const OpenDialog& open, const std::string& name) {
        for (int scale : {100, 150}) {
            SCOPED_TRACE(scale);
            BitmapPtr want;
            CRect wantRect;
            WithHeadlessProgram(scale, [&](SHeadlessBackend& headless, Program& program) {
                // The main window is up before the dialog opens, as on the screen: the dialog is
                // masked over it.
                for (int i = 0; i < 8 && DispatchPendingMessages(); ++i) {
                }
                ASSERT_TRUE(program.dlg->IsWindowVisible());
                open(program, [&](SHostWnd& dialog, const std::function<bool()>& ready) {
                    EXPECT_TRUE(RunHeadlessUntil(headless, ready));
                    wantRect = headless.GetRect(dialog.GetHwnd());
                    // The dialog over its mask (if it has one) and the main window, over what the X
                    // display shows there.
                    const BitmapPtr under = ScreenUnder(CRect(CPoint(0, 0), wantRect.Size()));
                    std::vector<HWND> chain{program.dlg->GetHwnd(), dialog.GetHwnd()};
                    if (auto* masked = dynamic_cast<SDlgBase*>(&dialog); masked && masked->GetMaskWnd())
                        chain.insert(chain.begin() + 1, masked->GetMaskWnd()->GetHwnd());
                    want = ComposeAsShown(headless, dialog.GetHwnd(), chain, under.get());
                });
            });
            ASSERT_TRUE(want);

            Program program;
            StartOnScreen(program, scale);
            ASSERT_FALSE(HasFatalFailure());
            // The main window first, so that it never comes up over the dialog.
            ASSERT_TRUE(WaitOnScreen(program.dlg->GetHwnd(), [&] { return program.dlg->IsWindowVisible(); }));
            BitmapPtr got;
            CRect gotRect;
            open(program, [&](SHostWnd& dialog, const std::function<bool()>& ready) {
                EXPECT_TRUE(WaitOnScreen(dialog.GetHwnd(), ready));
                gotRect = dialog.GetNativeRect();
                got = CaptureShownPart(gotRect, &want);
            });
            ASSERT_TRUE(got);
            EXPECT_EQ(gotRect.Size(), wantRect.Size());
            ExpectShownAsHeadless(*got, *want, name + "-" + std::to_string(scale));
        }
    }

    int m_oldDpi = 0;
    CTestCompositor m_compositor;
};

}  // namespace SOUI
