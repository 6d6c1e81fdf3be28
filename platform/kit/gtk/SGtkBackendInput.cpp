/*
 * Turns GTK's input signals on a host's window into the kit's messages to the host's HWND. Mouse
 * positions become device pixels of the back buffer. Presses are counted into double clicks here
 * rather than by GDK. Wheel notches and touchpad scrolls become WM_MOUSEWHEEL at 120 per notch.
 * Keys go to the host as virtual-key messages and through the window's GtkIMContext, whose commit
 * and pre-edit signals become WM_CHAR and the composition messages. Each handler gets its window's
 * Native record as user data, and after any delivery that may close the window it looks the record
 * up again by HWND.
 */
#include "platform/kit/gtk/SGtkBackend.h"

#include <cmath>

#include <gtk/gtk.h>

#include "platform/kit/SImeComposition.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/kit/gtk/SGtkKeyMap.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

namespace {

// GDK numbers the right button 3 and the middle one 2, hence the crossed masks; Alt is not among
// the flags.
WPARAM MouseKeys(guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK)
        keys |= MK_LBUTTON;
    if (state & GDK_BUTTON3_MASK)
        keys |= MK_RBUTTON;
    if (state & GDK_BUTTON2_MASK)
        keys |= MK_MBUTTON;
    if (state & GDK_SHIFT_MASK)
        keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        keys |= MK_CONTROL;
    return keys;
}

// GDK's event coordinates are logical pixels; times the window's integer scale they are device
// pixels, e.g. x 10.6 at scale 2 gives floor(21.2) = 21.
LPARAM PointOf(GtkWidget* w, double x, double y) {
    const int f = ScaleFactor(w);
    return MakePointParam(static_cast<int>(std::floor(x * f)), static_cast<int>(std::floor(y * f)));
}

}  // namespace

// ---- mouse, keys and focus ----

gboolean SGtkBackend::Signals::OnButtonPress(GtkWidget* w, GdkEventButton* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    // A press beside the web views takes the keyboard back from them.
    if (gtk_window_get_focus(GTK_WINDOW(w)))
        gtk_window_set_focus(GTK_WINDOW(w), nullptr);
    // GDK's own double and triple presses: the kit counts clicks itself.
    if (e->type != GDK_BUTTON_PRESS)
        return TRUE;
    // Fallbacks only; the settings object overwrites both.
    int dblTime = 400, dblDistance = 5;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &dblTime, "gtk-double-click-distance",
                 &dblDistance, nullptr);
    // A press right after a double is never double itself. With 400 ms and presses at 0, 250 and
    // 500 ms, the second is a double and the third a plain down. Only button 1 turns this into a
    // message.
    const bool dbl = !n->pressWasDouble && e->button == n->pressButton &&
                     e->time - n->pressTime <= static_cast<guint32>(dblTime) &&
                     std::fabs(e->x - n->pressX) <= dblDistance && std::fabs(e->y - n->pressY) <= dblDistance;
    n->pressButton = e->button;
    n->pressTime = e->time;
    n->pressX = e->x;
    n->pressY = e->y;
    n->pressRootX = e->x_root;
    n->pressRootY = e->y_root;
    n->pressWasDouble = dbl;
    UINT msg = 0;
    WPARAM keys = MouseKeys(e->state);
    switch (e->button) {
    case 1:
        msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        // A press's state is the state before it, so the pressed button's own flag is added here.
        keys |= MK_LBUTTON;
        break;
    case 2:
        msg = WM_MBUTTONDOWN;
        keys |= MK_MBUTTON;
        break;
    case 3:
        msg = WM_RBUTTONDOWN;
        keys |= MK_RBUTTON;
        break;
    // Buttons past the third go on to GTK's other handlers.
    default:
        return FALSE;
    }
    n->backend->Deliver(n->hwnd, msg, keys, PointOf(w, e->x, e->y));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnButtonRelease(GtkWidget* w, GdkEventButton* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    const UINT msg = e->button == 1 ? WM_LBUTTONUP : e->button == 2 ? WM_MBUTTONUP : e->button == 3 ? WM_RBUTTONUP : 0;
    if (!msg)
        return FALSE;
    WPARAM keys = MouseKeys(e->state);
    // A release's state still holds the released button; clearing it leaves wParam with only the
    // buttons still down.
    keys &= ~(e->button == 1 ? MK_LBUTTON : e->button == 2 ? MK_MBUTTON : MK_RBUTTON);
    n->backend->Deliver(n->hwnd, msg, keys, PointOf(w, e->x, e->y));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnMotion(GtkWidget* w, GdkEventMotion* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    n->backend->Deliver(n->hwnd, WM_MOUSEMOVE, MouseKeys(e->state), PointOf(w, e->x, e->y));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    // Leaving into a child window, or a grab's own crossing, is not leaving.
    if (e->detail == GDK_NOTIFY_INFERIOR || e->mode != GDK_CROSSING_NORMAL || n->captured)
        return FALSE;
    n->backend->Deliver(n->hwnd, WM_MOUSELEAVE, 0, 0);
    return FALSE;
}

gboolean SGtkBackend::Signals::OnScroll(GtkWidget* w, GdkEventScroll* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    WPARAM keys = MouseKeys(e->state);
    int delta = 0;
    // Up and left count positive, down and right negative.
    switch (e->direction) {
    case GDK_SCROLL_UP:
        delta = 120;
        break;
    case GDK_SCROLL_DOWN:
        delta = -120;
        break;
    // A horizontal wheel is the vertical one with Shift held.
    case GDK_SCROLL_LEFT:
        delta = 120;
        keys |= MK_SHIFT;
        break;
    case GDK_SCROLL_RIGHT:
        delta = -120;
        keys |= MK_SHIFT;
        break;
    // Smooth deltas are fractions of a notch, positive downward and right, so they are negated and
    // scaled: dy 0.5 gives -60. The larger axis alone is reported.
    case GDK_SCROLL_SMOOTH: {
        double dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
        if (std::fabs(dx) > std::fabs(dy)) {
            delta = static_cast<int>(std::lround(-dx * 120));
            keys |= MK_SHIFT;
        } else {
            delta = static_cast<int>(std::lround(-dy * 120));
        }
        break;
    }
    }
    // A smooth step under 1/240 of a notch rounds to 0 and is swallowed without a message.
    if (delta == 0)
        return TRUE;
    // The cast keeps the sign in the high word's two's complement: -120 becomes 0xFF88.
    n->backend->Deliver(n->hwnd, WM_MOUSEWHEEL, MakeWParam(static_cast<uint32_t>(keys), static_cast<uint16_t>(delta)),
                        PointOf(w, e->x, e->y));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnKeyPress(GtkWidget* w, GdkEventKey* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    // A focused web view takes its keys through GTK itself.
    if (gtk_window_get_focus(GTK_WINDOW(w)))
        return FALSE;
    SGtkBackend* backend = n->backend;
    const HWND hwnd = n->hwnd;
    // While the input method composes, the keys are its own.
    if (n->preediting && gtk_im_context_filter_keypress(n->im.get(), e))
        return TRUE;
    // Outside a composition the host gets WM_KEYDOWN first, even for a key the input method then
    // consumes.
    const UINT vk = VirtualKeyFromKeyval(e->keyval);
    const UINT mods = KitModifiersFromState(e->state);
    if (vk) {
        backend->Deliver(hwnd, (mods & kModAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, MakeKeyParam(mods));
        n = backend->Find(hwnd);  // the key may have closed the window
        if (!n)
            return TRUE;
    }
    // Printable characters reach the host only through the context's commit signal, as WM_CHAR.
    if (gtk_im_context_filter_keypress(n->im.get(), e))
        return TRUE;
    // Keys whose characters input methods do not commit.
    const bool plain = !(mods & (kModCtrl | kModAlt));
    if (plain && (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE))
        backend->Deliver(hwnd, WM_CHAR, vk, MakeKeyParam(mods));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnKeyRelease(GtkWidget* w, GdkEventKey* e, gpointer data) {
    auto* n = static_cast<Native*>(data);
    if (gtk_window_get_focus(GTK_WINDOW(w)))
        return FALSE;
    if (gtk_im_context_filter_keypress(n->im.get(), e))
        return TRUE;
    if (const UINT vk = VirtualKeyFromKeyval(e->keyval))
        n->backend->Deliver(n->hwnd, WM_KEYUP, vk, MakeKeyParam(KitModifiersFromState(e->state)));
    return TRUE;
}

gboolean SGtkBackend::Signals::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    // Focus changes go straight to the host with SendMessageW, not through Deliver; returning
    // FALSE leaves GTK's own focus handling running.
    gtk_im_context_focus_in(n->im.get());
    ::SendMessageW(n->hwnd, WM_SETFOCUS, 0, 0);
    return FALSE;
}

gboolean SGtkBackend::Signals::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    gtk_im_context_focus_out(n->im.get());
    ::SendMessageW(n->hwnd, WM_KILLFOCUS, 0, 0);
    return FALSE;
}

// ---- input method ----

void SGtkBackend::Signals::OnImCommit(GtkIMContext*, gchar* text, gpointer data) {
    auto* n = static_cast<Native*>(data);
    SGtkBackend* backend = n->backend;
    const HWND hwnd = n->hwnd;
    // One WM_CHAR per wide character. A failed delivery that also closed the window drops the rest
    // of the text.
    for (wchar_t c : platform::Utf8ToWide(text ? text : ""))
        if (!backend->Deliver(hwnd, WM_CHAR, static_cast<WPARAM>(c), 0) && !backend->Find(hwnd))
            return;
}

void SGtkBackend::Signals::OnPreeditStart(GtkIMContext*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    // The flag makes OnKeyPress offer keys to the input method before the host.
    n->preediting = true;
    n->backend->Deliver(n->hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
}

void SGtkBackend::Signals::OnPreeditChanged(GtkIMContext* im, gpointer data) {
    auto* n = static_cast<Native*>(data);
    gchar* text = nullptr;
    gint cursor = 0;
    // The cursor counts characters of the pre-edit. The composition lives on this stack, so its
    // pointer in lParam is valid only during the delivery.
    gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
    const GlibPtr<gchar> owned(text);
    SImeComposition composition;
    composition.text = platform::Utf8ToWide(text ? text : "");
    composition.cursor = cursor;
    n->backend->Deliver(n->hwnd, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&composition));
}

void SGtkBackend::Signals::OnPreeditEnd(GtkIMContext*, gpointer data) {
    auto* n = static_cast<Native*>(data);
    n->preediting = false;
    n->backend->Deliver(n->hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

void SGtkBackend::SetImeCursorRect(HWND hwnd, const CRect& rect) {
    Native* n = Find(hwnd);
    if (!n)
        return;
    const int f = ScaleFactor(n->window);
    // The inverse of PointOf: device pixels back to logical ones, with sizes kept at least 1, e.g.
    // a 1-pixel caret at scale 2 divides to 0 and becomes 1.
    GdkRectangle area{rect.left / f, rect.top / f, std::max(1, rect.Width() / f), std::max(1, rect.Height() / f)};
    gtk_im_context_set_cursor_location(n->im.get(), &area);
}

}  // namespace SOUI
