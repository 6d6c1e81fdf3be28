/*
 * Draws a frameless splash window with GTK and cairo: a banner band with logo and titles, a
 * progress bar, a status line and a percentage. Show must come first: it picks the scale, loads
 * the images for that scale and creates the window. SetProgress and SetState only store their
 * value and queue a redraw. OnDraw scales cairo so that Paint always works in dp. SaveSnapshot
 * pumps the main loop until a first draw has happened, then saves the window's pixels as PNG.
 */
#include "tools/ZirnSetupLoading/CSplashWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

namespace {

constexpr const char* kProductName = "Tarvo文字语音转换软件";
constexpr const char* kFontFamily = "Noto Sans CJK SC, WenQuanYi Zen Hei, sans-serif";
constexpr int kBandHeight = 96;  // dp
constexpr int kMargin = 24;      // dp
constexpr int kLogoSize = 48;    // dp
constexpr int kSnapshotWaitMs = 5000;

struct Rgb {
    double r, g, b;
};
// Colours given as 0..255 channel bytes, divided into the 0..1 range cairo expects.
constexpr Rgb kAccent{0x2F / 255.0, 0x80 / 255.0, 0xED / 255.0};
constexpr Rgb kTitle{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};
constexpr Rgb kBody{0x66 / 255.0, 0x66 / 255.0, 0x66 / 255.0};
constexpr Rgb kTrack{0xEB / 255.0, 0xEE / 255.0, 0xF5 / 255.0};
constexpr Rgb kBorder{0xDC / 255.0, 0xDF / 255.0, 0xE6 / 255.0};

void SetColour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Clamping keeps the four arcs from overlapping on short or narrow shapes, so an 8-high bar
    // with radius 4 becomes a pill.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Text at (x, y) in dp, its size in dp; right-aligned to x when alignRight.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, int sizeDp, bool bold, const Rgb& colour,
              double maxWidth, bool alignRight = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
    pango_font_description_set_absolute_size(font, sizeDp * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    // The width caps the layout so long text ends in an ellipsis instead of running past the
    // margin.
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    SetColour(cr, colour);
    // Right alignment uses the measured width after ellipsizing, so the text's right edge sits at
    // x.
    cairo_move_to(cr, alignRight ? x - width : x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// An image at (x, y) in dp, drawn at its size in dp (an "@2x" image at half its pixels).
void DrawImage(cairo_t* cr, cairo_surface_t* image, double x, double y, bool twice) {
    if (!image)
        return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (twice)
        cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

CSplashWindow::CSplashWindow(std::string resourceFolder) : m_folder(std::move(resourceFolder)) {}

CSplashWindow::~CSplashWindow() {
    if (m_window)
        gtk_widget_destroy(m_window);
    if (m_logo)
        cairo_surface_destroy(m_logo);
    if (m_banner)
        cairo_surface_destroy(m_banner);
}

int CSplashWindow::ComputeScale() const {
    int percent = 0;
    if (const char* forced = std::getenv("TVC_SPLASH_SCALE"))
        percent = std::atoi(forced);
    if (percent <= 0)
        percent = MonitorScale();
    // The steps the program's own windows use.
    if (percent < 125)
        return 100;
    if (percent > 300)
        return 300;
    // Snaps down to a 25% step: 160 gives 150, 124 gives 100, 310 gives 300.
    return percent / 25 * 25;
}

int CSplashWindow::MonitorScale() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display)
        monitor = gdk_display_get_monitor(display, 0);
    const int factor = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    int xftDpi = -1;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
    // gtk-xft-dpi is stored as DPI times 1024, so 122880 means 120 DPI; with factor 1 that returns
    // 125.
    const double dpi = xftDpi > 0 ? xftDpi / 1024.0 : 96.0;
    return static_cast<int>(std::lround(factor * 100.0 * dpi / 96.0));
}

cairo_surface_t* CSplashWindow::LoadImage(const std::string& stem) const {
    const std::string path = m_folder + "/" + stem + (m_twice ? "@2x.png" : ".png");
    // On failure cairo returns an error surface rather than null, so it is freed here and nullptr
    // tells DrawImage to skip the image.
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

void CSplashWindow::LoadImages() {
    // Any scale above 100 uses the "@2x" files, so this must run after m_scale is set.
    m_twice = m_scale > 100;
    m_logo = LoadImage("logo");
    m_banner = LoadImage("banner");
}

void CSplashWindow::Show() {
    m_scale = ComputeScale();
    LoadImages();
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), kProductName);
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
    gtk_window_set_position(GTK_WINDOW(m_window), GTK_WIN_POS_CENTER);
    gtk_widget_set_app_paintable(m_window, TRUE);
    // GTK's logical pixels already carry the monitor's integer factor.
    const int factor = std::max(1, gtk_widget_get_scale_factor(m_window));
    // The size is in logical pixels. At scale 200 on a factor-2 monitor it is kWidth by kHeight,
    // which the factor turns into twice that many device pixels.
    gtk_window_set_default_size(GTK_WINDOW(m_window), kWidth * m_scale / (100 * factor),
                                kHeight * m_scale / (100 * factor));
    g_signal_connect(m_window, "draw", G_CALLBACK(OnDraw), this);
    // The splash ends with the program, never by a close request of its own.
    g_signal_connect(m_window, "delete-event", G_CALLBACK(gtk_true), nullptr);
    gtk_widget_show_all(m_window);
}

void CSplashWindow::SetProgress(int percent) {
    m_percent = std::clamp(percent, 0, 100);
    if (m_window)
        gtk_widget_queue_draw(m_window);
}

void CSplashWindow::SetState(const std::string& utf8Text) {
    m_state = utf8Text;
    if (m_window)
        gtk_widget_queue_draw(m_window);
}

int CSplashWindow::OnDraw(GtkWidget* widget, cairo_t* cr, void* self) {
    const double factor = std::max(1, gtk_widget_get_scale_factor(widget));
    CSplashWindow* window = static_cast<CSplashWindow*>(self);
    // SaveSnapshot waits for this flag before it captures.
    window->m_drawn = true;
    cairo_save(cr);
    // GTK has already scaled cr by the integer factor, so only the rest is applied here: at scale
    // 150 and factor 1, s is 1.5.
    const double s = window->m_scale / (100.0 * factor);
    cairo_scale(cr, s, s);
    window->Paint(cr);
    cairo_restore(cr);
    // TRUE marks the draw as handled, so no further draw handlers run.
    return TRUE;
}

void CSplashWindow::Paint(cairo_t* cr) const {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DrawImage(cr, m_banner, 0, 0, m_twice);
    DrawImage(cr, m_logo, kMargin, (kBandHeight - kLogoSize) / 2.0, m_twice);
    const double textLeft = kMargin + kLogoSize + 16;
    DrawText(cr, kProductName, textLeft, 25, 20, true, kTitle, kWidth - textLeft - kMargin);
    DrawText(cr, "文字与语音，一键互转", textLeft, 55, 13, false, kBody, kWidth - textLeft - kMargin);

    const double barTop = kBandHeight + 26;
    const double barWidth = kWidth - 2 * kMargin;
    SetColour(cr, kTrack);
    RoundedRect(cr, kMargin, barTop, barWidth, 8, 4);
    cairo_fill(cr);
    // At 0% only the track shows. Above it, the fill is at least 8 wide so its rounded ends stay
    // whole; 1% of a narrow bar would otherwise be a sliver.
    if (m_percent > 0) {
        SetColour(cr, kAccent);
        RoundedRect(cr, kMargin, barTop, std::max(8.0, barWidth * m_percent / 100.0), 8, 4);
        cairo_fill(cr);
    }
    const double textTop = barTop + 16;
    // The status text stops 56 dp short of the bar's end, which leaves room for the right-aligned
    // percentage.
    DrawText(cr, m_state, kMargin, textTop, 13, false, kBody, barWidth - 56);
    DrawText(cr, std::to_string(m_percent) + "%", kWidth - kMargin, textTop, 13, false, kAccent, 56, true);

    // A hairline border: the window has no frame of its own.
    SetColour(cr, kBorder);
    cairo_set_line_width(cr, 1);
    // Offsetting by half a unit puts the 1-wide line on pixel centres, so at scale 100 it covers
    // one whole pixel row.
    cairo_rectangle(cr, 0.5, 0.5, kWidth - 1, kHeight - 1);
    cairo_stroke(cr);
}

bool CSplashWindow::SaveSnapshot(const std::string& path) {
    if (!m_window)
        return false;
    // A window told to end at once may not be on the screen yet.
    const gint64 deadline = g_get_monotonic_time() + kSnapshotWaitMs * G_TIME_SPAN_MILLISECOND;
    // The loop iterates without blocking and sleeps 1 ms when nothing was pending, for at most
    // kSnapshotWaitMs.
    while ((!gtk_widget_get_mapped(m_window) || !m_drawn) && g_get_monotonic_time() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    if (!gdkWindow || !m_drawn)
        return false;
    // Draw what was told last, now, and let the server finish it.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_queue_draw(m_window);
    // Processing the queued draw now, then syncing with the display server, makes the capture show
    // the latest progress and state.
    gdk_window_process_updates(gdkWindow, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_sync(gdk_window_get_display(gdkWindow));
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    if (!shot)
        return false;
    const bool saved = gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
    return saved;
}
