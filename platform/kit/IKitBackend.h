#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/IWebView.h"
#include "platform/kit/IWebViewEvents.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRect.h"
#include "platform/win/WinTypes.h"

// What the kit needs from a display, per UI thread: top-level native windows
// for the hosts, input (delivered back as messages to the host's HWND), the
// clock and timers, clipboard, file drops, the file chooser, the input
// method, the tray and web views. The headless back end (SHeadlessBackend)
// is a full peer of the display one: windows are images, input is synthesised
// and the clock is virtual. A back end serves the thread that installed it.
//
// Every member is pure, so a back end that misses one does not compile,
// except the clock and timers, whose defaults are marked where they stand.
namespace SOUI {

class SHostWnd;

struct NativeWindowParams {
    HWND owner = nullptr;
    CRect rect;     // screen pixels
    CSize minSize;  // the smallest size the user may give it (0: none)
    std::wstring title;
    bool toolWindow = false;  // no taskbar entry
    bool translucent = false;
    bool topMost = false;
    bool noActivate = false;  // never takes the keyboard, not even when shown or clicked
};

struct FileChooserRequest {
    HWND owner = nullptr;
    bool pickFolders = false;
    bool multiSelect = false;
    std::wstring initialFolder;  // one that does not exist is ignored
    // Name and pattern list (FileChooserPatterns.h): "*.doc;*.docx", matched without regard to case.
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    bool existingOnly = false;  // only items that exist (a file, or a folder when picking folders)
    bool localOnly = true;      // only items of the local file system
    std::wstring title;         // the chooser's window title; empty: the back end's default
};

// How a file chooser ended: the user's pick (which may name no usable item),
// or cancelled (by the user or by CancelFileChooser).
enum class FileChooserAnswer { Cancelled, Picked };

// The edge or corner of a window that a resize drags.
enum class ResizeEdge { None, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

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
    virtual void SetNativeTopMost(HWND hwnd, bool topMost) = 0;
    // The smallest size (screen pixels) the user may give the window; 0 for none.
    virtual void SetNativeMinSize(HWND hwnd, const CSize& minSize) = 0;
    // The host's back buffer changed in `dirty`: paint soon (or now).
    virtual void InvalidateNative(HWND hwnd, const CRect& dirty) = 0;
    virtual void SetNativeCapture(HWND hwnd, bool capture) = 0;
    virtual void SetCursor(HWND hwnd, const std::wstring& name) = 0;
    virtual int GetScale(HWND hwnd) const = 0;
    // The window that has the keyboard (null when none of this thread's).
    virtual HWND GetActiveNative() const = 0;
    // The work area of the monitor the window is on (or the primary one).
    virtual CRect GetWorkArea(HWND hwnd) const = 0;
    // The work areas of all monitors (screen pixels), the primary one first.
    virtual std::vector<CRect> GetMonitorWorkAreas() const = 0;
    // Whether a compositor blends windows: without one a translucent window
    // shows opaque, so a caller may choose an opaque look of its own.
    virtual bool IsScreenComposited() const = 0;
    // Whether the screen shows the translucent window's picture opaque, nothing of what lies
    // under it showing through (no compositor blends it and the back end does not cut it to its
    // picture's shape): its host then paints its picture over a backdrop of its own.
    virtual bool IsShownOpaque(HWND hwnd) const = 0;
    // The full rectangle of the monitor nearest to the point (screen pixels,
    // panels and taskbars included).
    virtual CRect GetMonitorRect(CPoint pt) const = 0;

    // ---- window states (a caption's buttons and gestures) ----
    virtual void MinimizeNative(HWND hwnd) = 0;
    // The window fills the work area; RestoreNative gives back its old place.
    virtual void MaximizeNative(HWND hwnd) = 0;
    // Ends minimised and maximised.
    virtual void RestoreNative(HWND hwnd) = 0;
    virtual bool IsNativeMinimized(HWND hwnd) const = 0;
    virtual bool IsNativeMaximized(HWND hwnd) const = 0;
    // Hands the window to the window manager's move, from the last button
    // press on it; the kit sees no release of that press. False when the
    // window cannot be moved now (hidden, no press).
    virtual bool BeginNativeMove(HWND hwnd) = 0;
    // The same for the window manager's resize by the edge or corner.
    virtual bool BeginNativeResize(HWND hwnd, ResizeEdge edge) = 0;
    // Shows the window (restoring it when minimised), raises it above the
    // others and gives it the keyboard. False when it is no window of this back end.
    virtual bool PresentNative(HWND hwnd) = 0;
    // Posts `msg` to the window once its next frame is on the screen (a hidden window: once it
    // is shown and drawn).
    virtual void PostWhenPainted(HWND hwnd, UINT msg) = 0;
    // The window the window stays above and with (its owner; null: none).
    virtual HWND GetNativeOwner(HWND hwnd) const = 0;
    // Gives the window another owner (null: none). False when it is no window
    // of this back end or the owner is none of its windows.
    virtual bool SetNativeOwner(HWND hwnd, HWND owner) = 0;
    // Whether the window has a button in the taskbar (a tool window has none).
    virtual bool HasNativeTaskbarButton(HWND hwnd) const = 0;
    // Adds or removes the window's taskbar button. False when it is no window of this back end.
    virtual bool SetNativeTaskbarButton(HWND hwnd, bool shown) = 0;
    // The hosts' windows of this back end, in order of creation.
    virtual std::vector<HWND> GetWindows() const = 0;

    // ---- clock and timers ----
    // Deliberate defaults: a back end on a real clock keeps the message
    // layer's timers and the monotonic clock; one with a clock of its own
    // (the headless back end's virtual clock) overrides all three together.
    // WM_TIMER (wParam = id) to the window every `elapse` ms until killed.
    virtual bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapse);
    virtual void KillTimer(HWND hwnd, UINT_PTR id);
    // Milliseconds of a monotonic clock.
    virtual int64_t GetTickMs() const;

    // ---- services ----
    virtual bool SetClipboardText(const std::wstring& text) = 0;
    virtual bool GetClipboardText(std::wstring* text) = 0;
    // The clipboard's text without waiting: `done` runs later on this thread
    // (ok false when the clipboard holds no text).
    virtual void RequestClipboardText(std::function<void(bool ok, const std::wstring& text)> done) = 0;
    // Whether the clipboard held text when the back end last saw it; never waits.
    virtual bool HasClipboardText() const = 0;
    // Files dropped on the window arrive through SHostWnd::OnDropFiles.
    virtual bool RegisterDropTarget(HWND hwnd) = 0;
    // Blocks in a nested loop until the user chose; false when cancelled.
    virtual bool ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) = 0;
    // The same, telling a pick that kept no path (Picked, empty) from a
    // cancel.
    virtual FileChooserAnswer RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) = 0;
    // Ends an open file chooser as cancelled; false when none is open.
    virtual bool CancelFileChooser() = 0;
    virtual void SetImeCursorRect(HWND hwnd, const CRect& rect) = 0;
    // The tray icon of this id, made or changed: the tray's clicks are posted
    // to callbackWnd as callbackMsg with wParam the id and lParam the mouse
    // message (WM_LBUTTONDOWN and WM_LBUTTONUP for a click, WM_RBUTTONDOWN and
    // WM_RBUTTONUP for the context-menu click). False when no icon can be offered.
    virtual bool SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                             const BitmapPtr& icon) = 0;
    // False when there is no icon of this id.
    virtual bool RemoveTrayIcon(UINT id) = 0;

    // ---- web views ----
    // A web view in the host window, reporting to events (which outlives
    // it); null when this back end shows no web pages.
    virtual std::unique_ptr<IWebView> CreateWebView(HWND host, IWebViewEvents* events) = 0;
    // Where all web views keep their cookies (a file) and local storage (a
    // folder); empty texts: nothing is kept beyond the views' lives.
    virtual void SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) = 0;
};

// The monitor of `monitors` that holds the point, else the one nearest to it;
// empty when there is none.
CRect NearestMonitor(const std::vector<CRect>& monitors, CPoint pt);

// The calling thread's back end (null when none was installed).
IKitBackend* GetThreadBackend();
// Installs the calling thread's back end (not owned); answers the previous one.
IKitBackend* SetThreadBackend(IKitBackend* backend);

}  // namespace SOUI
