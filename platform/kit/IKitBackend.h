#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

// What the kit needs from a display, per UI thread: top-level native windows
// for the hosts, input (delivered back as messages to the host's HWND), the
// clock and timers, clipboard, file drops, the file chooser, the input
// method, the tray and web views. The headless back end (SHeadlessBackend)
// is a full peer of the display one: windows are images, input is synthesised
// and the clock is virtual. A back end serves the thread that installed it.
namespace SOUI {

class SHostWnd;

struct NativeWindowParams {
    HWND owner = nullptr;
    CRect rect;  // screen pixels
    std::wstring title;
    bool toolWindow = false;  // no taskbar entry
    bool translucent = false;
    bool topMost = false;
    bool noActivate = false;
};

struct FileChooserRequest {
    HWND owner = nullptr;
    bool pickFolders = false;
    bool multiSelect = false;
    std::wstring initialFolder;
    std::vector<std::pair<std::wstring, std::wstring>> filters;  // name, pattern
};

class IKitBackend {
public:
    virtual ~IKitBackend() = default;

    // ---- windows ----
    virtual bool CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) = 0;
    virtual void DestroyNativeWindow(HWND hwnd) = 0;
    virtual void ShowNativeWindow(HWND hwnd, bool show, bool activate) = 0;
    virtual void MoveNativeWindow(HWND hwnd, const CRect& rect) = 0;
    virtual void SetNativeTitle(HWND hwnd, const std::wstring& title) = 0;
    virtual void EnableNativeWindow(HWND hwnd, bool enable) = 0;
    virtual void SetNativeTopMost(HWND hwnd, bool topMost) {}
    // The host's back buffer changed in `dirty`: paint soon (or now).
    virtual void InvalidateNative(HWND hwnd, const CRect& dirty) = 0;
    virtual void SetNativeCapture(HWND hwnd, bool capture) {}
    virtual void SetCursor(HWND hwnd, const std::wstring& name) {}
    virtual int GetScale(HWND hwnd) const { return 100; }
    // The window that has the keyboard (null when none of this thread's).
    virtual HWND GetActiveNative() const { return nullptr; }
    // The work area of the monitor the window is on (or the primary one).
    virtual CRect GetWorkArea(HWND hwnd) const { return CRect(0, 0, 1920, 1040); }

    // ---- clock and timers ----
    // WM_TIMER (wParam = id) to the window every `elapse` ms until killed.
    // The default uses the message layer's timers.
    virtual bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
    virtual void KillTimer(HWND hwnd, UINT_PTR id);
    // Milliseconds of a monotonic clock.
    virtual int64_t GetTickMs() const;

    // ---- services ----
    virtual bool SetClipboardText(const std::wstring& text) { return false; }
    virtual bool GetClipboardText(std::wstring* text) { return false; }
    // Files dropped on the window arrive through SHostWnd::OnDropFiles.
    virtual bool RegisterDropTarget(HWND hwnd) { return false; }
    // Blocks in a nested loop until the user chose; false when cancelled.
    virtual bool ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) { return false; }
    virtual void SetImeCursorRect(HWND hwnd, const CRect& rect) {}
    // The tray icon: one per id; false when there is no tray.
    virtual bool SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip) { return false; }
    virtual bool RemoveTrayIcon(UINT id) { return false; }
};

// The calling thread's back end (null when none was installed).
IKitBackend* GetThreadBackend();
// Installs the calling thread's back end (not owned); answers the previous one.
IKitBackend* SetThreadBackend(IKitBackend* backend);

}  // namespace SOUI
