#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/ui/kit/ReferencePictures.h"

// Windows of the program read back from the X display, and the headless
// rendering of the same windows to compare them with.
namespace SOUI {

// What windows show on a screen without a compositor, in the frame of `frame`: a translucent
// window's picture over white (the back end paints it so), an opaque one as is. What lies outside
// every window is `background` (the screen there before the windows came; null: white).
inline BitmapPtr ComposeAsShown(SHeadlessBackend& backend, HWND frame, const std::vector<HWND>& windows,
                                const CKitBitmap* background = nullptr) {
    const CRect area = backend.GetRect(frame);
    BitmapPtr canvas = CKitBitmap::Create(area.Width(), area.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(canvas);
    if (background)
        rt->DrawBitmap(CPoint(0, 0), background);
    else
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
inline BitmapPtr CaptureScreen(const CRect& rect) {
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

// What the screen shows at `rect` now (before windows come there), white where the rectangle
// is off the screen: the background of ComposeAsShown.
inline BitmapPtr ScreenUnder(const CRect& rect) {
    BitmapPtr under = CKitBitmap::Create(rect.Width(), rect.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(under);
    rt->FillSolidRect(CRect(0, 0, rect.Width(), rect.Height()), CColor(0xFF, 0xFF, 0xFF));
    GdkWindow* root = gdk_get_default_root_window();
    CRect shown(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    shown.IntersectRect(shown, rect);
    if (!shown.IsRectEmpty())
        if (BitmapPtr part = CaptureScreen(shown))
            rt->DrawBitmap(CPoint(shown.left - rect.left, shown.top - rect.top), part.get());
    rt.reset();
    return under;
}

// The screen's picture against the headless rendering, by the one picture comparison.
inline void ExpectClose(const CKitBitmap& shown, const CKitBitmap& expected, const std::string& name) {
    EXPECT_TRUE(PicturesMatch(shown, expected, name));
}

}  // namespace SOUI
