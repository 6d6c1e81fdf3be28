#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The splash window: small, undecorated, centred on its monitor, sized and
// drawn at the monitor's scale (an integer percent from the monitor's scale
// factor and Xft.dpi, in steps of 25 from 100 to 300). It shows a band with
// the logo and the product name, a progress bar with its percent and the
// status text; images come from the resource folder ("logo.png",
// "banner.png", their "@2x" forms above 100 percent) and are left out when
// missing. TVC_SPLASH_SCALE, when set to a percent, takes the monitor's
// place (the reference pictures are taken on an X server without a settings
// daemon). GTK's thread only.
class CSplashWindow {
public:
    static constexpr int kWidth = 420;   // dp
    static constexpr int kHeight = 180;  // dp

    explicit CSplashWindow(std::string resourceFolder);
    CSplashWindow(const CSplashWindow&) = delete;
    CSplashWindow& operator=(const CSplashWindow&) = delete;
    ~CSplashWindow();

    void Show();
    void SetProgress(int percent);
    void SetState(const std::string& utf8Text);
    // Writes what the window shows on the screen to a PNG file, after
    // drawing what it was told last; false when it cannot.
    bool SaveSnapshot(const std::string& path);
    // The scale in percent the window is drawn at.
    int GetScale() const { return m_scale; }

private:
    static int OnDraw(GtkWidget* widget, cairo_t* cr, void* self);
    void Paint(cairo_t* cr) const;
    void LoadImages();
    cairo_surface_t* LoadImage(const std::string& stem) const;
    int ComputeScale() const;
    // The monitor's scale factor and Xft.dpi as one percent, before the steps.
    static int MonitorScale();

    std::string m_folder;
    int m_scale = 100;
    int m_percent = 0;
    std::string m_state = "正在启动...";
    GtkWidget* m_window = nullptr;
    cairo_surface_t* m_logo = nullptr;
    cairo_surface_t* m_banner = nullptr;
    bool m_twice = false;  // the images are the "@2x" forms
    bool m_drawn = false;  // drawn on the screen at least once
};
