// Translucent windows on the X display with and without a compositing manager:
// a dimming mask over its owner and a dialog with round corners over the mask.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"

extern char** environ;

namespace SOUI {
namespace {

// The owner: one colour, so that its dimmed picture is easy to tell from a grey sheet.
const char* const kOwner = R"(<SOUI size="240,160" title="owner"><root colorBkgnd="#CC2020"/></SOUI>)";
// The mask: half-transparent black over the owner.
const char* const kMask = R"(<SOUI size="240,160" title="mask" translucent="1" toolWindow="1">
    <root colorBkgnd="#00000080"/></SOUI>)";
// The dialog: opaque blue with round corners of 24 pixels, the corners clear.
const char* const kDialog = R"(<SOUI size="120,80" title="dialog" translucent="1">
    <root><window pos="0,0,-0,-0" colorBkgnd="#2040C0" round="24"/></root></SOUI>)";

class SGtkTranslucentTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"owner", kOwner);
        AddResource(L"LAYOUT", L"mask", kMask);
        AddResource(L"LAYOUT", L"dialog", kDialog);
    }
    void TearDown() override {
        GtkKitTest::TearDown();
        StopCompositor();
    }

    // Starts xcompmgr and waits until GDK sees the screen composited; false when it is missing.
    bool StartCompositor() {
        const char* program = "/usr/bin/xcompmgr";
        if (::access(program, X_OK) != 0)
            return false;
        char* const argv[] = {const_cast<char*>("xcompmgr"), nullptr};
        if (::posix_spawn(&m_compositor, program, nullptr, nullptr, argv, environ) != 0) {
            m_compositor = -1;
            return false;
        }
        return PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; });
    }
    void StopCompositor() {
        if (m_compositor <= 0)
            return;
        ::kill(m_compositor, SIGTERM);
        int status = 0;
        ::waitpid(m_compositor, &status, 0);
        m_compositor = -1;
    }

    // The screen's pixel at (x, y) as 0xRRGGBB, after the server has drawn everything asked.
    static uint32_t ScreenPixel(int x, int y) {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
        if (!shot)
            return 0xFFFFFFFFu;
        const guchar* p = gdk_pixbuf_get_pixels(shot);
        const uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
        g_object_unref(shot);
        return rgb;
    }
    static bool Near(uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 24)
                return false;
        return true;
    }
    // Waits until the X server shows `want` at (x, y); the last pixel seen in `seen`.
    bool ShowsAt(int x, int y, uint32_t want, uint32_t* seen) {
        return PumpUntil(
            [&] {
                gdk_display_sync(gdk_display_get_default());
                *seen = ScreenPixel(x, y);
                return Near(*seen, want);
            },
            std::chrono::seconds(5));
    }
    static void WriteShot(const CRect& rect, const std::string& name) {
        const char* dir = std::getenv("TVC_GTK_SHOT_DIR");
        GdkPixbuf* shot = dir ? gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.left, rect.top,
                                                           rect.Width(), rect.Height())
                              : nullptr;
        if (!shot)
            return;
        gdk_pixbuf_save(shot, (std::string(dir) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
        g_object_unref(shot);
    }

    // The owner, its mask and the dialog over the mask: the mask shows the owner's picture
    // dimmed and the dialog's clear corners show the mask over the owner, as a compositor
    // would blend them.
    void CheckMaskedDialog(bool composited, const std::string& name) {
        SHostWnd owner(L"LAYOUT:owner");
        ASSERT_NE(owner.Create(nullptr, 60, 60), nullptr);
        ASSERT_TRUE(ShowAndWait(owner));
        SHostWnd mask(L"LAYOUT:mask");
        ASSERT_NE(mask.Create(owner.GetHwnd(), 60, 60), nullptr);
        ASSERT_TRUE(ShowAndWait(mask));
        SHostWnd dialog(L"LAYOUT:dialog");
        ASSERT_NE(dialog.Create(mask.GetHwnd(), 120, 100), nullptr);
        ASSERT_TRUE(ShowAndWait(dialog));
        EXPECT_EQ(m_backend->IsComposited(mask.GetHwnd()), composited);
        EXPECT_EQ(m_backend->IsComposited(dialog.GetHwnd()), composited);

        // #CC2020 under half-transparent black.
        const uint32_t dimmed = 0x661010;
        uint32_t seen = 0;
        EXPECT_TRUE(ShowsAt(70, 70, dimmed, &seen)) << std::hex << "the mask shows " << seen;
        EXPECT_TRUE(ShowsAt(121, 101, dimmed, &seen)) << std::hex << "a corner of the dialog shows " << seen;
        EXPECT_TRUE(ShowsAt(180, 140, 0x2040C0, &seen)) << std::hex << "the dialog shows " << seen;
        WriteShot(CRect(40, 40, 320, 240), name);

        // A change of the owner's picture shows through the mask.
        owner.SetAttribute(L"colorBkgnd", L"#20A020", false);
        owner.Invalidate();
        EXPECT_TRUE(ShowsAt(70, 70, 0x105010, &seen)) << std::hex << "the mask shows " << seen;

        dialog.DestroyWindow();
        mask.DestroyWindow();
        owner.DestroyWindow();
    }

    pid_t m_compositor = -1;
};

TEST_F(SGtkTranslucentTest, WithoutACompositorTheMaskDimsItsOwnersPictureAndRoundCornersAreCut) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));  // Xvfb alone composites nothing
    CheckMaskedDialog(false, "translucent-plain");
}

TEST_F(SGtkTranslucentTest, WithACompositorTheSameWindowsBlendTheSame) {
    if (!StartCompositor())
        GTEST_SKIP() << "no compositing manager (xcompmgr) to start";
    CheckMaskedDialog(true, "translucent-composited");
}

}  // namespace
}  // namespace SOUI
