#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/gtk/SGtkPlainShape.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRenderTarget.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/kit/ReferencePictures.h"

// Windows of the program read back from the X display, and the headless
// rendering of the same windows to compare them with.
namespace SOUI {

// Whether the GTK back end shapes the window on a screen without a compositor: a translucent one
// the user cannot size (one the user sizes keeps its rectangle, its picture over white).
inline bool IsShapedOnPlainScreen(const SHostWnd& host) { return host.IsTranslucent() && !host.IsResizable(); }

// Which pixels of a window (its rectangle, rows top first) stay on a screen without a
// compositor, as the GTK back end shapes it: every one of a window it does not shape; of a
// shaped one those at least half opaque and every one where one of its visible owners' windows
// shows (SGtkPlainShape.h).
inline std::vector<bool> ShapeOnPlainScreen(SHeadlessBackend& backend, HWND hwnd) {
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    const CRect rect = backend.GetRect(hwnd);
    std::vector<bool> shape(static_cast<size_t>(rect.Width()) * rect.Height(), !IsShapedOnPlainScreen(*host));
    if (!IsShapedOnPlainScreen(*host))
        return shape;
    host->Paint();
    const BitmapPtr picture = backend.Capture(hwnd);
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            shape[static_cast<size_t>(y) * rect.Width() + x] = StaysOnPlainScreen(picture->GetPixel(x, y) >> 24, false);
    int depth = 0;
    for (HWND owner = backend.GetNativeOwner(hwnd); owner && depth <= 8;
         owner = backend.GetNativeOwner(owner), ++depth) {
        const SHostWnd* ownerHost = SHostWnd::FromHwnd(owner);
        if (!ownerHost || !ownerHost->IsWindowVisible())
            break;
        const CRect ownerRect = backend.GetRect(owner);
        const std::vector<bool> ownerShape = ShapeOnPlainScreen(backend, owner);
        for (int y = 0; y < rect.Height(); ++y)
            for (int x = 0; x < rect.Width(); ++x) {
                const CPoint at(rect.left + x, rect.top + y);
                if (ownerRect.PtInRect(at) &&
                    ownerShape[static_cast<size_t>(at.y - ownerRect.top) * ownerRect.Width() + at.x - ownerRect.left])
                    shape[static_cast<size_t>(y) * rect.Width() + x] = true;
            }
    }
    return shape;
}

// What a translucent window paints on a screen without a compositor, as the GTK back end does:
// white, the pictures of its visible owners (their owners first, while an owner is itself
// shaped) where they lie under it, then its own picture.
inline BitmapPtr PaintedOnPlainScreen(SHeadlessBackend& backend, HWND hwnd) {
    const CRect rect = backend.GetRect(hwnd);
    BitmapPtr painted = CKitBitmap::Create(rect.Width(), rect.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(painted);
    rt->FillSolidRect(CRect(0, 0, rect.Width(), rect.Height()), CColor(0xFF, 0xFF, 0xFF));
    std::vector<HWND> owners;  // the nearest first, up to the first opaque one
    for (HWND owner = backend.GetNativeOwner(hwnd); owner && owners.size() <= 8;
         owner = backend.GetNativeOwner(owner)) {
        const SHostWnd* ownerHost = SHostWnd::FromHwnd(owner);
        if (!ownerHost || !ownerHost->IsWindowVisible())
            break;
        owners.push_back(owner);
        if (!IsShapedOnPlainScreen(*ownerHost))
            break;
    }
    for (size_t i = owners.size(); i-- > 0;) {
        SHostWnd::FromHwnd(owners[i])->Paint();
        const CRect ownerRect = backend.GetRect(owners[i]);
        rt->DrawBitmap(CPoint(ownerRect.left - rect.left, ownerRect.top - rect.top), backend.Capture(owners[i]).get());
    }
    SHostWnd::FromHwnd(hwnd)->Paint();
    rt->DrawBitmap(CPoint(0, 0), backend.Capture(hwnd).get());
    rt.reset();
    return painted;
}

// What windows show on the screen, in the frame of `frame`, as the GTK back end puts them there,
// the windows in the order they lie on the screen (the lowest first). On a composited screen a
// translucent picture blends over what lies below; without a compositor a shaped one is painted
// as PaintedOnPlainScreen says, cut to ShapeOnPlainScreen, and another translucent one over
// white. An opaque window's picture shows as is. What lies under
// the windows is `background` (the screen there before the windows came; null: white).
inline BitmapPtr ComposeAsShown(SHeadlessBackend& backend, HWND frame, const std::vector<HWND>& windows,
                                const CKitBitmap* background = nullptr,
                                bool composited = gdk_screen_is_composited(gdk_screen_get_default())) {
    const CRect area = backend.GetRect(frame);
    BitmapPtr canvas = CKitBitmap::Create(area.Width(), area.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(canvas);
    if (background)
        rt->DrawBitmap(CPoint(0, 0), background);
    else
        rt->FillSolidRect(CRect(0, 0, area.Width(), area.Height()), CColor(0xFF, 0xFF, 0xFF));
    for (HWND hwnd : windows) {
        SHostWnd* host = SHostWnd::FromHwnd(hwnd);
        CRect rect = backend.GetRect(hwnd);
        rect.OffsetRect(-area.left, -area.top);
        if (composited || !IsShapedOnPlainScreen(*host)) {
            host->Paint();
            if (!composited && host->IsTranslucent())
                rt->FillSolidRect(rect, CColor(0xFF, 0xFF, 0xFF));
            rt->DrawBitmap(rect.TopLeft(), backend.Capture(hwnd).get());
            continue;
        }
        const std::vector<bool> shape = ShapeOnPlainScreen(backend, hwnd);
        const BitmapPtr painted = PaintedOnPlainScreen(backend, hwnd);
        std::vector<uint32_t> shown(shape.size(), 0);
        for (int y = 0; y < painted->GetHeight(); ++y)
            for (int x = 0; x < painted->GetWidth(); ++x) {
                const size_t i = static_cast<size_t>(y) * painted->GetWidth() + x;
                if (shape[i])
                    shown[i] = painted->GetPixel(x, y);
            }
        BitmapPtr cut = CKitBitmap::CreateFromBits(shown.data(), painted->GetWidth(), painted->GetHeight());
        rt->DrawBitmap(rect.TopLeft(), cut.get());
    }
    rt.reset();
    return canvas;
}

// The screen's rectangle in device pixels (GDK counts the root window in its own pixels, which
// are two device pixels each way under GDK_SCALE=2).
inline CRect ScreenRect() {
    GdkWindow* root = gdk_get_default_root_window();
    const int f = std::max(1, gdk_window_get_scale_factor(root));
    return CRect(0, 0, gdk_window_get_width(root) * f, gdk_window_get_height(root) * f);
}

// The screen's pixels inside `rect` (device pixels), as a bitmap; null when X refuses.
inline BitmapPtr CaptureScreen(const CRect& rect) {
    GdkWindow* root = gdk_get_default_root_window();
    const int f = std::max(1, gdk_window_get_scale_factor(root));
    // GDK takes the root window's own pixels and hands back a picture of device pixels.
    const int left = rect.left / f, top = rect.top / f;
    const int right = (rect.right + f - 1) / f, bottom = (rect.bottom + f - 1) / f;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, left, top, right - left, bottom - top);
    if (!shot)
        return nullptr;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    const int dx = rect.left - left * f, dy = rect.top - top * f;
    if (gdk_pixbuf_get_width(shot) < dx + rect.Width() || gdk_pixbuf_get_height(shot) < dy + rect.Height()) {
        g_object_unref(shot);
        return nullptr;
    }
    std::vector<uint32_t> argb(static_cast<size_t>(rect.Width()) * rect.Height());
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x) {
            const guchar* p = pixels + (y + dy) * stride + (x + dx) * channels;
            argb[static_cast<size_t>(y) * rect.Width() + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    g_object_unref(shot);
    return CKitBitmap::CreateFromStraightBits(argb.data(), rect.Width(), rect.Height());
}

// Serves the GLib loop until done() holds or the limit passes; done() is asked every 10 ms as well
// as after each event. A compositing manager puts a window's pixels on the screen some time after
// the X server has them, and tells this program nothing when it has: whoever reads the screen
// waits this way for what it wants to read. Returns done().
inline bool PollScreenUntil(const std::function<bool()>& done,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        gdk_display_sync(gdk_display_get_default());
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return done();
        bool tick = false;
        g_timeout_add(
            10,
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &tick);
        while (!tick)
            g_main_context_iteration(nullptr, TRUE);
    }
}

// The screen's pixels inside `rect`, read again until `holds` accepts them or the limit passes;
// the last picture read (null when X refuses).
inline BitmapPtr ReadScreenUntil(const CRect& rect, const std::function<bool(const CKitBitmap&)>& holds,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    BitmapPtr shot;
    PollScreenUntil(
        [&] {
            shot = CaptureScreen(rect);
            return shot && holds(*shot);
        },
        limit);
    return shot;
}

// The screen's pixels inside `rect` once they match `want` by the one picture comparison, or the
// last ones read when they did not within the limit.
inline BitmapPtr ReadScreenOnceItShows(const CRect& rect, const CKitBitmap& want,
                                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return ReadScreenUntil(
        rect, [&](const CKitBitmap& shot) { return DifferingPixelShare(shot, want) <= kPictureShareTolerance; }, limit);
}

// What the screen shows at `rect` now (before windows come there), white where the rectangle
// is off the screen: the background of ComposeAsShown.
inline BitmapPtr ScreenUnder(const CRect& rect) {
    BitmapPtr under = CKitBitmap::Create(rect.Width(), rect.Height());
    RenderTargetPtr rt = CRenderTarget::CreateForBitmap(under);
    rt->FillSolidRect(CRect(0, 0, rect.Width(), rect.Height()), CColor(0xFF, 0xFF, 0xFF));
    CRect shown = ScreenRect();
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
