#pragma once

#include <sys/types.h>

#include <string>

#include "platform/kit/render/CKitBitmap.h"

// Reads what an X display shows of a process's top-level window, from outside that process.
// Errors of windows that go while they are read are ignored. Single-threaded.
class XWindowCapture {
public:
    // display: ":N". IsOpen is false when the display cannot be opened.
    explicit XWindowCapture(const std::string& display);
    ~XWindowCapture();
    XWindowCapture(const XWindowCapture&) = delete;
    XWindowCapture& operator=(const XWindowCapture&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The pixels of the first viewable top-level window whose _NET_WM_PID is pid, opaque; null
    // while there is none.
    SOUI::BitmapPtr CaptureWindowOf(pid_t pid) const;

private:
    struct _XDisplay* m_display = nullptr;
    void* m_previousHandler = nullptr;  // the process's X error handler before this one
};
