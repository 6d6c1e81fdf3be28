// Translucent windows on the X display with a window manager, with and without a compositing
// manager: a dimming mask over its owner, a dialog with round corners over the mask, and a
// rounded window of its own over the bare screen.
#include <chrono>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkWindowManagerFixture.h"
#include "tests/platform/kit/gtk/TestCompositor.h"

namespace SOUI {
namespace {

// The owner: one colour, so that its dimmed picture is easy to tell from a grey sheet.
const char* const kOwner = R"(<SOUI size="240,160" title="owner"><root colorBkgnd="#CC2020"/></SOUI>)";
// The mask: half-transparent black over the owner.
const char* const kMask = R"(<SOUI size="240,160" title="mask" translucent="1" toolWindow="1" resizable="0">
    <root colorBkgnd="#00000080"/></SOUI>)";
// The dialog: opaque blue with round corners of 24 pixels, the corners clear.
const char* const kDialog = R"(<SOUI size="120,80" title="dialog" translucent="1" resizable="0">
    <root><window pos="0,0,-0,-0" colorBkgnd="#2040C0" round="24"/></root></SOUI>)";

// An owner like the program's main window: translucent (a clear margin round its body) and
// sized by the user, so that it keeps its rectangle on a screen without a compositor.
const char* const kSoftOwner = R"(<SOUI size="240,160" title="soft owner" translucent="1" resizable="1">
    <root padding="8,8,8,8"><window pos="0,0,-0,-0" colorBkgnd="#CC2020"/></root></SOUI>)";
// The program's own mask: its grey at about half opacity, a clear margin round it.
const char* const kProgramMask = R"(<SOUI size="240,160" title="program mask" translucent="1" toolWindow="1"
    resizable="0"><root padding="8,8,8,8"><window pos="0,0,-0,-0" colorBkgnd="#33333388"/></root></SOUI>)";

constexpr uint32_t kDimmedRed = 0x661010;    // #CC2020 under half-transparent black
constexpr uint32_t kDimmedGreen = 0x105010;  // #20A020 under it
constexpr uint32_t kBlue = 0x2040C0;

CPoint Inside(const CRect& rect, int dx, int dy) { return CPoint(rect.left + dx, rect.top + dy); }

class SGtkTranslucentTest : public GtkWindowManagerTest {
protected:
    void SetUp() override {
        GtkWindowManagerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddResource(L"LAYOUT", L"owner", kOwner);
        AddResource(L"LAYOUT", L"mask", kMask);
        AddResource(L"LAYOUT", L"dialog", kDialog);
        AddResource(L"LAYOUT", L"softOwner", kSoftOwner);
        AddResource(L"LAYOUT", L"programMask", kProgramMask);
    }
    void TearDown() override {
        GtkWindowManagerTest::TearDown();
        m_compositor.Stop();
    }

    // Starts the compositing manager and waits until GDK sees the screen composited.
    bool StartCompositor(std::string* error) {
        return m_compositor.Start(error) &&
               PumpUntil([] { return gdk_screen_is_composited(gdk_screen_get_default()) != FALSE; });
    }

    // The screen's pixel at the point as 0xRRGGBB, after the server has drawn everything asked.
    static uint32_t ScreenPixel(CPoint pt) {
        gdk_display_sync(gdk_display_get_default());
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), pt.x, pt.y, 1, 1);
        if (!shot)
            return 0xFFFFFFFFu;
        const guchar* p = gdk_pixbuf_get_pixels(shot);
        const uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
        g_object_unref(shot);
        return rgb;
    }
    // Whether each channel differs by at most `tolerance`.
    static bool Near(uint32_t got, uint32_t want, int tolerance = 24) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
                tolerance)
                return false;
        return true;
    }
    // Waits until the X server shows `want` at the point; the last pixel seen in `seen`.
    static bool ShowsAt(CPoint pt, uint32_t want, uint32_t* seen) {
        return PumpUntil(
            [&] {
                *seen = ScreenPixel(pt);
                return Near(*seen, want);
            },
            std::chrono::seconds(5));
    }
    // Shows the host and waits until it is drawn where the window manager placed it.
    bool Show(SHostWnd& host) {
        if (!ShowAndWait(host))
            return false;
        auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(host.GetHwnd()));
        return PumpUntil([&] {
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
            return host.GetNativeRect().TopLeft() == CPoint(x, y);
        });
    }

    // Shows the owner, then the mask over it, as a modal dialog masks its owner.
    bool ShowMasked(SHostWnd& owner, SHostWnd& mask) {
        if (!owner.Create(nullptr, 60, 60) || !Show(owner) || !mask.Create(owner.GetHwnd(), 60, 60))
            return false;
        mask.MoveWindow(owner.GetNativeRect());
        return Show(mask);
    }

    // The owner, its mask and the dialog over the mask: the mask shows the owner's picture
    // dimmed and the dialog's clear corners show the mask over the owner, as a compositor
    // blends them. A rounded window of its own shows the screen below at its corners.
    void CheckTranslucentWindows(bool composited) {
        SHostWnd owner(L"LAYOUT:owner");
        SHostWnd mask(L"LAYOUT:mask");
        ASSERT_TRUE(ShowMasked(owner, mask));
        SHostWnd dialog(L"LAYOUT:dialog");
        ASSERT_NE(dialog.Create(mask.GetHwnd(), 120, 100), nullptr);
        ASSERT_TRUE(Show(dialog));
        EXPECT_EQ(m_backend->IsComposited(mask.GetHwnd()), composited);
        EXPECT_EQ(m_backend->IsComposited(dialog.GetHwnd()), composited);
        const CRect ownerRect = owner.GetNativeRect();
        const CRect dialogRect = dialog.GetNativeRect();
        ASSERT_TRUE(mask.GetNativeRect().PtInRect(dialogRect.TopLeft()));
        ASSERT_TRUE(mask.GetNativeRect().PtInRect(Inside(ownerRect, 10, 10)));

        uint32_t seen = 0;
        EXPECT_TRUE(ShowsAt(Inside(ownerRect, 10, 10), kDimmedRed, &seen)) << std::hex << "the mask shows " << seen;
        EXPECT_TRUE(ShowsAt(Inside(dialogRect, 1, 1), kDimmedRed, &seen))
            << std::hex << "a corner of the dialog shows " << seen;
        EXPECT_TRUE(ShowsAt(dialogRect.CenterPoint(), kBlue, &seen)) << std::hex << "the dialog shows " << seen;

        // A change of the owner's picture shows through the mask and the dialog's corners.
        owner.SetAttribute(L"colorBkgnd", L"#20A020", false);
        owner.Invalidate();
        EXPECT_TRUE(ShowsAt(Inside(ownerRect, 10, 10), kDimmedGreen, &seen)) << std::hex << "the mask shows " << seen;
        EXPECT_TRUE(ShowsAt(CPoint(dialogRect.right - 2, dialogRect.bottom - 2), kDimmedGreen, &seen))
            << std::hex << "a corner of the dialog shows " << seen;
        dialog.DestroyWindow();
        mask.DestroyWindow();
        owner.DestroyWindow();

        // A rounded window of its own, where nothing of the test was: its corners show the screen.
        const CPoint corner(400 + 1, 300 + 1);
        const uint32_t screen = ScreenPixel(corner);
        SHostWnd alone(L"LAYOUT:dialog");
        ASSERT_NE(alone.Create(nullptr, 400, 300), nullptr);
        ASSERT_TRUE(Show(alone));
        const CRect aloneRect = alone.GetNativeRect();
        ASSERT_EQ(aloneRect.TopLeft(), CPoint(400, 300));
        EXPECT_TRUE(ShowsAt(aloneRect.CenterPoint(), kBlue, &seen)) << std::hex << "the window shows " << seen;
        EXPECT_TRUE(ShowsAt(corner, screen, &seen))
            << std::hex << "a corner shows " << seen << " over the screen's " << screen;
        alone.DestroyWindow();
    }

    // #CC2020 under #333333 at 0x88.
    static constexpr uint32_t kDimmedUnderProgramMask = 0x7A2A2A;

    // What the screen shows in the body of a soft owner under the program's mask (0xRRGGBB),
    // once it shows about kDimmedUnderProgramMask (else what it showed last).
    uint32_t ShowMaskedSoftOwner() {
        SHostWnd owner(L"LAYOUT:softOwner");
        SHostWnd mask(L"LAYOUT:programMask");
        EXPECT_TRUE(ShowMasked(owner, mask));
        uint32_t seen = 0;
        ShowsAt(owner.GetNativeRect().CenterPoint(), kDimmedUnderProgramMask, &seen);
        mask.DestroyWindow();
        owner.DestroyWindow();
        return seen;
    }

    CTestCompositor m_compositor;
};

TEST_F(SGtkTranslucentTest, WithoutACompositorTheMaskDimsItsOwnersPictureAndRoundCornersAreCut) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));  // the test's window manager composites nothing
    CheckTranslucentWindows(false);
}

TEST_F(SGtkTranslucentTest, TheMaskDimsATranslucentOwnerAlikeWithAndWithoutACompositor) {
    ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));
    const uint32_t plain = ShowMaskedSoftOwner();
    std::string error;
    ASSERT_TRUE(StartCompositor(&error)) << error;
    const uint32_t composited = ShowMaskedSoftOwner();
    EXPECT_TRUE(Near(composited, kDimmedUnderProgramMask)) << std::hex << composited;
    EXPECT_TRUE(Near(plain, composited, 6))
        << std::hex << "without a compositor " << plain << ", with one " << composited;
}

TEST_F(SGtkTranslucentTest, WithACompositorTheSameWindowsBlendTheSame) {
    std::string error;
    ASSERT_TRUE(StartCompositor(&error)) << error;
    CheckTranslucentWindows(true);
}

}  // namespace
}  // namespace SOUI
