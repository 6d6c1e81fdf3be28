#include "tests/platform/kit/gtk/XTestInput.h"

#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>

namespace XTestInput {
namespace {

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

}  // namespace

void MovePointer(int screenX, int screenY) {
    XTestFakeMotionEvent(XDisplay(), -1, screenX, screenY, CurrentTime);
    XFlush(XDisplay());
}

void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(XDisplay(), button, down, CurrentTime);
    XFlush(XDisplay());
}

void Click(unsigned button, int count) {
    // One flush for the whole series: the server stamps the presses together, so a loaded machine
    // cannot stretch a double click past the double-click time between two flushes.
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(XDisplay(), button, True, CurrentTime);
        XTestFakeButtonEvent(XDisplay(), button, False, CurrentTime);
    }
    XFlush(XDisplay());
}

void Key(unsigned long keysym, bool down) {
    XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), keysym), down, CurrentTime);
    XFlush(XDisplay());
}

}  // namespace XTestInput
