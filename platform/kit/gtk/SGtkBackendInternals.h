#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include "platform/kit/gtk/SGtkBackend.h"
#include "platform/kit/render/GlibOwners.h"

// What the source files of SGtkBackend share: its records of windows and its entry points
// from GTK. Only those files include it.
namespace SOUI {

struct CairoRegionDestroy {
    void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
// One cairo region.
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionDestroy>;

struct SGtkBackend::Shared {
    SGtkBackend* self = nullptr;  // null once the back end is gone
    uint64_t clipboardSeq = 0;    // the newest clipboard request or write
};

struct SGtkBackend::Native : SNativeWindowRecord {
    SGtkBackend* backend = nullptr;
    GtkWidget* window = nullptr;    // owned: destroyed with the host's native window
    GtkWidget* children = nullptr;  // the GtkFixed holding the web views, once there is one
    GObjectPtr<GtkIMContext> im;
    bool alphaVisual = false;
    bool inDraw = false;
    bool inConfigure = false;
    bool captured = false;
    bool preediting = false;
    int scale = 100;  // percent the host was last told
    int draws = 0;
    std::vector<UINT> afterPaint;  // messages posted to the host after its next draw
    // The last button press, for double clicks and the window manager's move.
    guint pressButton = 0;
    guint32 pressTime = 0;
    double pressX = 0, pressY = 0;
    double pressRootX = 0, pressRootY = 0;
    bool pressWasDouble = false;
    // A translucent host that the user cannot size; without an alpha visual its window is
    // shaped (GDK pixels; null: not shaped yet) to its picture's `shape` and the web views
    // over it: `given`. A translucent window the user sizes keeps its rectangle (the window
    // manager places and sizes it, and its margin holds the resize grips) and shows opaque: its
    // host paints its picture over the kit's backdrop (IsShownOpaque).
    bool translucent = false;
    CairoRegionPtr shape;
    CairoRegionPtr given;
    CairoRegionPtr shapeUnder;  // where its owners showed when `shape` was made
    CSize shapeSize;            // the picture's size then
};

// GTK's entry points; each `data` is the window's Native, or the back end for the clipboard
// and the settings, or the file chooser's run.
struct SGtkBackend::Signals {
    // Drawing (SGtkBackendPaint.cpp).
    static gboolean OnDraw(GtkWidget* w, cairo_t* cr, gpointer data);
    // Mouse, keys, focus and the input method (SGtkBackendInput.cpp).
    static gboolean OnButtonPress(GtkWidget* w, GdkEventButton* e, gpointer data);
    static gboolean OnButtonRelease(GtkWidget* w, GdkEventButton* e, gpointer data);
    static gboolean OnMotion(GtkWidget* w, GdkEventMotion* e, gpointer data);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data);
    static gboolean OnScroll(GtkWidget* w, GdkEventScroll* e, gpointer data);
    static gboolean OnKeyPress(GtkWidget* w, GdkEventKey* e, gpointer data);
    static gboolean OnKeyRelease(GtkWidget* w, GdkEventKey* e, gpointer data);
    static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data);
    static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data);
    static void OnImCommit(GtkIMContext*, gchar* text, gpointer data);
    static void OnPreeditStart(GtkIMContext*, gpointer data);
    static void OnPreeditChanged(GtkIMContext* im, gpointer data);
    static void OnPreeditEnd(GtkIMContext*, gpointer data);
    // What the window manager reports (SGtkBackendWindowStates.cpp).
    static gboolean OnConfigure(GtkWidget* w, GdkEventConfigure* e, gpointer data);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
    // Scale (SGtkBackendScreen.cpp).
    static void OnScaleFactor(GObject*, GParamSpec*, gpointer data);
    static void OnXftDpi(GObject*, GParamSpec*, gpointer data);
    // Clipboard (SGtkBackendClipboard.cpp).
    static void OnClipboardOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer data);
    static void OnClipboardText(GtkClipboard*, const gchar* text, gpointer data);
    // File chooser (SGtkBackendFileChooser.cpp).
    static void OnChooserResponse(GtkDialog*, gint response, gpointer data);
};

// GDK's factor of device pixels per pixel of its own for the window.
inline int ScaleFactor(GtkWidget* w) { return std::max(1, gtk_widget_get_scale_factor(w)); }

}  // namespace SOUI
