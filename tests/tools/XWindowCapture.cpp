/*
 * Captures a process's window by walking the direct children of the X root window and matching
 * each viewable one's _NET_WM_PID against the pid asked for. The first match is read with
 * XGetImage, and each pixel is moved through the image's channel masks into an opaque 0xAARRGGBB
 * word for a kit bitmap. The constructor opens the display and installs a do-nothing error handler
 * that stays for the object's life. The destructor puts back the handler it replaced and then
 * closes the display.
 */
#include "tests/tools/XWindowCapture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace {

// Returning 0 lets Xlib go on after errors such as a window vanishing between XQueryTree and
// XGetImage; while installed, the handler applies to the whole process.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The window's owner as its _NET_WM_PID says; 0 when it does not say.
long OwnerOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    long owner = 0;
    // Asks for one CARDINAL item; a window without the property, or with another type or format,
    // leaves owner at 0.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &value) == Success &&
        value) {
        // 32-bit items arrive as longs.
        if (format == 32 && items == 1)
            owner = *reinterpret_cast<long*>(value);
        // Xlib allocated value, so it is freed whether or not it held a usable pid.
        XFree(value);
    }
    return owner;
}

// A channel of a pixel moved to its place in 0xRRGGBB, whatever its mask.
uint32_t Channel(unsigned long pixel, unsigned long mask, int shift) {
    // With a zero mask the scan for the lowest set bit below would never end, so such a channel
    // yields 0.
    if (!mask)
        return 0;
    int low = 0;
    while (!((mask >> low) & 1))
        ++low;
    int bits = 0;
    while ((mask >> (low + bits)) & 1)
        ++bits;
    uint32_t value = static_cast<uint32_t>((pixel & mask) >> low);
    // Scales the channel to 8 bits: for the red mask 0xF800, low is 11 and bits is 5, so a full 31
    // becomes 31 << 3 = 248, and shifted by 16 gives 0xF80000; a 10-bit channel drops its 2 low
    // bits instead.
    value = bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
    return value << shift;
}

}  // namespace

// The handler is only swapped when the display opened, which is what the destructor's early return
// relies on.
XWindowCapture::XWindowCapture(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
    if (m_display)
        m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(IgnoreXErrors));
}

XWindowCapture::~XWindowCapture() {
    if (!m_display)
        return;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previousHandler));
    XCloseDisplay(m_display);
}

SOUI::BitmapPtr XWindowCapture::CaptureWindowOf(pid_t pid) const {
    if (!m_display)
        return nullptr;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists only the root's direct children, bottom of the stacking order first, so
    // nested windows are never considered and the lowest matching window wins.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return nullptr;
    SOUI::BitmapPtr picture;
    // The loop ends at the first window whose bitmap was made; if CreateFromBits gives null, later
    // windows are still tried.
    for (unsigned i = 0; i < count && !picture; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable ||
            OwnerOf(m_display, children[i]) != pid)
            continue;
        XImage* image =
            XGetImage(m_display, children[i], 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            continue;
        // Row-major, one word per pixel: in a 400-wide window, pixel (3, 2) lands at 2 * 400 + 3 =
        // 803.
        std::vector<uint32_t> pixels(static_cast<size_t>(attributes.width) * attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels[static_cast<size_t>(y) * attributes.width + x] = 0xFF000000u | Channel(p, image->red_mask, 16) |
                                                                        Channel(p, image->green_mask, 8) |
                                                                        Channel(p, image->blue_mask, 0);
            }
        XDestroyImage(image);
        picture = SOUI::CKitBitmap::CreateFromBits(pixels.data(), attributes.width, attributes.height);
    }
    if (children)
        XFree(children);
    return picture;
}
