/*
 * Reports monitor geometry and the window scale to the kit. GDK gives monitor rectangles in its
 * own logical pixels; each one is multiplied by that monitor's scale factor to get screen pixels.
 * GetScale combines the monitor factor with Xft.dpi into a percentage. CheckScale turns that
 * percentage into the one the host uses and sends it to the host only when it differs from the
 * stored Native::scale. Both the scale-factor signal and the Xft.dpi signal lead into CheckScale.
 * When there is no display or no monitor, fixed rectangles are returned instead.
 */
#include "platform/kit/gtk/SGtkBackend.h"

#include <algorithm>
#include <cmath>

#include <gtk/gtk.h>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

namespace {

// The screen assumed when the display names no monitor (screen pixels).
CRect NoMonitorRect() { return CRect(0, 0, 1920, 1080); }
CRect NoMonitorWorkArea() { return CRect(0, 0, 1920, 1040); }

// Picks the monitor that holds the window's GdkWindow, which exists only once the widget is
// realized. Failing that it picks the primary monitor, then the first one. It returns null when
// there is no display or no monitor at all.
GdkMonitor* MonitorOf(GtkWidget* w) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    if (w && gtk_widget_get_window(w))
        return gdk_display_get_monitor_at_window(display, gtk_widget_get_window(w));
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display))
        return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

// The monitor's full rectangle, or its work area, in screen pixels.
CRect ScreenRectOf(GdkMonitor* monitor, bool workArea) {
    GdkRectangle area{};
    if (workArea)
        gdk_monitor_get_workarea(monitor, &area);
    else
        gdk_monitor_get_geometry(monitor, &area);
    // For example, a geometry of x=1280 and width=1280 at factor 2 becomes left 2560 and right
    // 5120 in screen pixels.
    const int f = std::max(1, gdk_monitor_get_scale_factor(monitor));
    return CRect(area.x * f, area.y * f, (area.x + area.width) * f, (area.y + area.height) * f);
}

CRect WorkAreaOf(GdkMonitor* monitor) { return ScreenRectOf(monitor, true); }

}  // namespace

// ---- monitors and scale ----

void SGtkBackend::Signals::OnScaleFactor(GObject*, GParamSpec*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    n->backend->CheckScale(n);
}

// Xft.dpi changed (a settings daemon, or the user): every window checks its scale.
void SGtkBackend::Signals::OnXftDpi(GObject*, GParamSpec*, gpointer data) {
    auto* backend = static_cast<SGtkBackend*>(data);
    // Each listed window is looked up again, so a window whose record is gone is skipped.
    for (HWND hwnd : backend->GetWindows())
        if (Native* n = backend->Find(hwnd))
            backend->CheckScale(n);
}

int SGtkBackend::GetScale(HWND hwnd) const {
    const Native* n = Find(hwnd);
    GdkMonitor* monitor = MonitorOf(n ? n->window : nullptr);
    const int factor = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    // Xft.dpi as GTK sees it (1024ths of a dot per inch, per logical pixel).
    int xftDpi = -1;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
    // An unset or non-positive setting counts as 96 dpi.
    const double dpi = xftDpi > 0 ? xftDpi / 1024.0 : 96.0;
    // For example, factor 2 with Xft.dpi 98304 (96 dpi) gives 200. Factor 1 with 147456 (144 dpi)
    // gives 150.
    return static_cast<int>(std::lround(factor * 100.0 * dpi / 96.0));
}

CRect SGtkBackend::GetWorkArea(HWND hwnd) const {
    const Native* n = Find(hwnd);
    GdkMonitor* monitor = MonitorOf(n ? n->window : nullptr);
    if (!monitor)
        return NoMonitorWorkArea();
    return WorkAreaOf(monitor);
}

std::vector<CRect> SGtkBackend::GetMonitorWorkAreas() const {
    GdkDisplay* display = gdk_display_get_default();
    // With no display, the result is the single work area that GetWorkArea falls back to.
    if (!display)
        return std::vector<CRect>{GetWorkArea(nullptr)};
    std::vector<CRect> areas;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (!monitor)
            continue;
        const CRect rect = WorkAreaOf(monitor);
        // The primary monitor's area always goes first; the others keep GDK's order after it.
        if (monitor == primary)
            areas.insert(areas.begin(), rect);
        else
            areas.push_back(rect);
    }
    // A display that lists no usable monitor still yields one area.
    return areas.empty() ? std::vector<CRect>{GetWorkArea(nullptr)} : areas;
}

bool SGtkBackend::IsScreenComposited() const {
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_screen_is_composited(screen);
}

void SGtkBackend::CheckScale(Native* n) {
    // The monitor's scale, or the smaller one the host's layout fits its screen at.
    const SHostWnd* host = SHostWnd::FromHwnd(n->hwnd);
    const int monitor = NormalizeScale(GetScale(n->hwnd));
    const int percent = host ? host->ScaleFittingScreen(monitor) : monitor;
    // An unchanged percent sends nothing, so repeated signals cost only this check.
    if (percent == n->scale)
        return;
    n->scale = percent;
    const HWND hwnd = n->hwnd;
    // For example, 150 percent gives 144 dpi, sent as both the x and the y value.
    const uint32_t dpi = static_cast<uint32_t>(percent * 96 / 100);
    ::SendMessageW(hwnd, WM_DPICHANGED, MakeWParam(dpi, dpi), 0);
    // Handling WM_DPICHANGED may have destroyed the window, so the record is looked up again
    // before the second message.
    if (Find(hwnd))
        ::SendMessageW(hwnd, UM_SETSCALE, static_cast<WPARAM>(percent), 0);
}

CRect SGtkBackend::GetMonitorRect(CPoint pt) const {
    std::vector<CRect> monitors;
    if (GdkDisplay* display = gdk_display_get_default())
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
                monitors.push_back(ScreenRectOf(monitor, false));
    return monitors.empty() ? NoMonitorRect() : NearestMonitor(monitors, pt);
}

}  // namespace SOUI
