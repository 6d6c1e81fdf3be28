#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHeadlessWebView.h"
#include "platform/kit/SNativeWindowTable.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// The back end without a display: windows are the hosts' back buffers, input
// is synthesised by the caller, the clock is virtual and screenshots are PNG
// files. Tests and benchmarks use it in place of the display back end.
//
// Input goes as the display back end delivers it: through the innermost
// running loop's message filters, then as a message to the host's HWND;
// input to a hidden or disabled window is dropped (false). Timers run only
// when the caller advances the virtual clock: each due timer, in time order,
// sends WM_TIMER to its window. The clipboard is a string.
//
// Window states are recorded: minimise and maximise set flags, maximise
// moves the host to the work area and restore moves it back, as a window
// manager would; a move or resize handed to the window manager is counted
// (it needs the left button held on the window) and so is each present. A
// window made not to activate never becomes the active one. A file
// chooser runs the handler the test set, which may cancel it from outside.
// UI thread only: install it on the thread that runs the windows.
class SHeadlessBackend : public IKitBackend {
public:
    SHeadlessBackend() = default;

    // ---- windows ----
    bool CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) override;
    void DestroyNativeWindow(HWND hwnd) override;
    void ShowNativeWindow(HWND hwnd, bool show, bool activate) override;
    void MoveNativeWindow(HWND hwnd, const CRect& rect) override;
    void SetNativeTitle(HWND hwnd, const std::wstring& title) override;
    void EnableNativeWindow(HWND hwnd, bool enable) override;
    void SetNativeTopMost(HWND hwnd, bool topMost) override;
    void SetNativeMinSize(HWND hwnd, const CSize& minSize) override;
    void InvalidateNative(HWND hwnd, const CRect& dirty) override;
    // Input is synthesised for the window it names, so there is no pointer to grab.
    void SetNativeCapture(HWND hwnd, bool capture) override {}
    int GetScale(HWND hwnd) const override { return m_scale; }
    HWND GetActiveNative() const override { return m_active; }
    CRect GetWorkArea(HWND hwnd) const override { return m_workArea; }
    // The list set by SetMonitorWorkAreas; without one, the one work area.
    std::vector<CRect> GetMonitorWorkAreas() const override;
    bool IsScreenComposited() const override { return m_composited; }
    // As the GTK back end shows it: without a compositor, a translucent window the user sizes
    // keeps its rectangle and shows opaque; one the user cannot size is cut to its picture.
    bool IsShownOpaque(HWND hwnd) const override;
    // The monitor set by SetMonitorRects nearest to the point.
    CRect GetMonitorRect(CPoint pt) const override { return NearestMonitor(m_monitorRects, pt); }
    void MinimizeNative(HWND hwnd) override;
    void MaximizeNative(HWND hwnd) override;
    void RestoreNative(HWND hwnd) override;
    bool IsNativeMinimized(HWND hwnd) const override;
    bool IsNativeMaximized(HWND hwnd) const override;
    bool BeginNativeMove(HWND hwnd) override;
    bool BeginNativeResize(HWND hwnd, ResizeEdge edge) override;
    void SetCursor(HWND hwnd, const std::wstring& name) override;
    bool PresentNative(HWND hwnd) override;
    // Nothing reaches a screen: the message is posted at once.
    void PostWhenPainted(HWND hwnd, UINT msg) override;
    HWND GetNativeOwner(HWND hwnd) const override;
    bool SetNativeOwner(HWND hwnd, HWND owner) override;
    bool HasNativeTaskbarButton(HWND hwnd) const override;
    bool SetNativeTaskbarButton(HWND hwnd, bool shown) override;

    bool HasWindow(HWND hwnd) const { return m_windows.Contains(hwnd); }
    bool IsVisible(HWND hwnd) const;
    bool IsEnabled(HWND hwnd) const;
    CRect GetRect(HWND hwnd) const;
    std::wstring GetTitle(HWND hwnd) const;
    HWND GetActive() const { return m_active; }
    bool IsTopMost(HWND hwnd) const;
    // Whether the window was made never to take the keyboard.
    bool IsNoActivate(HWND hwnd) const;
    CSize GetMinSize(HWND hwnd) const;
    // How many moves were handed to the window manager, and presents asked for.
    int GetMoveCount(HWND hwnd) const;
    int GetPresentCount(HWND hwnd) const;
    // The edge of the last resize handed to the window manager, and how many there were.
    ResizeEdge GetLastResizeEdge(HWND hwnd) const;
    int GetResizeCount(HWND hwnd) const;
    // The cursor the window shows (as the kit names it; empty: the default).
    std::wstring GetCursor(HWND hwnd) const;
    // Windows in order of creation.
    std::vector<HWND> GetWindows() const override;
    void SetScale(int percent) { m_scale = percent; }
    // The work area of every window (default: 1920 x 1040 at 0,0).
    void SetWorkArea(const CRect& area) { m_workArea = area; }
    // The monitors' work areas, the primary one first (empty: the one work area).
    void SetMonitorWorkAreas(std::vector<CRect> areas) { m_monitorWorkAreas = std::move(areas); }
    void SetScreenComposited(bool composited) { m_composited = composited; }
    // The monitors' full rectangles (default: one of 1920 x 1080 at 0,0).
    void SetMonitorRects(std::vector<CRect> rects) { m_monitorRects = std::move(rects); }

    // ---- input (client pixels of the window) ----
    bool MouseMove(HWND hwnd, int x, int y);
    bool LButtonDown(HWND hwnd, int x, int y);
    bool LButtonUp(HWND hwnd, int x, int y);
    // Move, down and up.
    bool Click(HWND hwnd, int x, int y);
    // A click, then the second press as WM_LBUTTONDBLCLK and its release.
    bool DoubleClick(HWND hwnd, int x, int y);
    bool RightClick(HWND hwnd, int x, int y);
    bool Wheel(HWND hwnd, int x, int y, int delta);
    bool MouseLeave(HWND hwnd);
    bool KeyDown(HWND hwnd, UINT vk, UINT modifiers = 0);
    bool KeyUp(HWND hwnd, UINT vk, UINT modifiers = 0);
    // Key down and up.
    bool PressKey(HWND hwnd, UINT vk, UINT modifiers = 0);
    // One WM_CHAR per character (committed input-method text arrives the same way).
    bool TypeText(HWND hwnd, const std::wstring& text);
    bool DropFiles(HWND hwnd, int x, int y, const std::vector<std::wstring>& paths);
    // The input method's pre-edit, as the display back end delivers it:
    // WM_IME_STARTCOMPOSITION before the first change, then one
    // WM_IME_COMPOSITION per change. While a composition runs, key presses
    // are the input method's and reach no window.
    bool ImeCompose(HWND hwnd, const std::wstring& text, int cursor);
    // Ends the composition (an empty WM_IME_COMPOSITION, then
    // WM_IME_ENDCOMPOSITION) and commits the text as TypeText does.
    bool ImeCommit(HWND hwnd, const std::wstring& text);
    // Ends the composition without committing anything.
    bool ImeCancel(HWND hwnd);
    bool IsComposing(HWND hwnd) const;

    // ---- clock and timers ----
    bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) override;
    void KillTimer(HWND hwnd, UINT_PTR id) override;
    int64_t GetTickMs() const override { return m_now; }
    // Moves the clock forward, firing every timer that falls due on the way.
    void Advance(int64_t ms);
    size_t GetTimerCount() const { return m_timers.size(); }

    // ---- pictures ----
    // The window's pixels as painted now (a copy).
    BitmapPtr Capture(HWND hwnd);
    bool SaveScreenshot(HWND hwnd, const std::string& utf8Path);
    // How many times a window asked to be shown again since the last call.
    int TakeInvalidateCount(HWND hwnd);

    // ---- services ----
    bool SetClipboardText(const std::wstring& text) override {
        m_clipboard = text;
        return true;
    }
    bool GetClipboardText(std::wstring* text) override {
        *text = m_clipboard;
        return true;
    }
    bool HasClipboardText() const override { return !m_clipboard.empty(); }
    // Answered at once, or when deferred by AnswerClipboardRequests.
    void RequestClipboardText(std::function<void(bool ok, const std::wstring& text)> done) override;
    void SetClipboardDeferred(bool deferred) { m_clipboardDeferred = deferred; }
    // Answers the deferred requests with the clipboard as it is now; answers how many.
    size_t AnswerClipboardRequests();
    bool RegisterDropTarget(HWND hwnd) override;
    // There is no input method window to place.
    void SetImeCursorRect(HWND hwnd, const CRect& rect) override {}
    // Runs the handler (no handler: cancelled): its true is the user's pick,
    // false a cancel. A CancelFileChooser while it runs makes the answer
    // cancelled whatever the handler chose. ChooseFiles counts a pick of no
    // path as cancelled; RunFileChooser tells the two apart.
    using FileChooserHandler = std::function<bool(const FileChooserRequest&, std::vector<std::wstring>*)>;
    void SetFileChooserHandler(FileChooserHandler handler) { m_chooserHandler = std::move(handler); }
    bool ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) override;
    FileChooserAnswer RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) override;
    bool CancelFileChooser() override;
    bool IsFileChooserOpen() const { return m_chooserOpen; }
    // The tray: icons are recorded; SetTrayAvailable(false) stands for a desktop without one.
    bool SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                     const BitmapPtr& icon) override;
    bool RemoveTrayIcon(UINT id) override;
    void SetTrayAvailable(bool available) { m_trayAvailable = available; }
    bool HasTrayIcon(UINT id) const { return m_trayIcons.count(id) > 0; }
    std::wstring GetTrayTip(UINT id) const;
    BitmapPtr GetTrayImage(UINT id) const;
    // A click on the icon as the tray reports it: the mouse messages posted to its window.
    bool ClickTrayIcon(UINT id, bool contextMenu = false);

    // ---- web views (SHeadlessWebView: the test plays the page) ----
    // Null when SetWebViewsAvailable(false) stands for a display without web pages.
    std::unique_ptr<IWebView> CreateWebView(HWND host, IWebViewEvents* events) override;
    void SetWebViewsAvailable(bool available) { m_webViewsAvailable = available; }
    void SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) override {
        m_webStorage = {cookieFile, storageFolder};
    }
    // The cookie file and the local-storage folder last set.
    const std::pair<std::wstring, std::wstring>& GetWebStorage() const { return m_webStorage; }
    // The live web views in order of creation.
    const std::vector<SHeadlessWebView*>& GetWebViews() const { return m_webViews; }

private:
    struct Window : SNativeWindowRecord {
        CRect rect;
        std::wstring title;
        bool topMost = false;
        bool dropTarget = false;
        bool leftDown = false;
        bool pressTaken = false;  // a move or resize took the held press: its release is the window manager's
        bool composing = false;
        CRect restoreRect;  // the place before maximising
        int moves = 0;
        int resizes = 0;
        ResizeEdge lastResize = ResizeEdge::None;
        std::wstring cursor;
        int presents = 0;
        int invalidates = 0;
    };
    struct Timer {
        int64_t due;
        UINT elapse;
    };

    bool Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_SIZE with the window's new state (SIZE_*) and client size.
    void SendSizeKind(HWND hwnd, WPARAM kind);
    const Window* Find(HWND hwnd) const;
    Window* Find(HWND hwnd);
    // The window with the left button held on it, which gives the press up; null when none.
    Window* TakePress(HWND hwnd);

    SNativeWindowTable<Window> m_windows;
    HWND m_active = nullptr;
    std::map<std::pair<HWND, UINT_PTR>, Timer> m_timers;
    int64_t m_now = 0;
    int m_scale = 100;
    CRect m_workArea{0, 0, 1920, 1040};
    std::vector<CRect> m_monitorWorkAreas;
    std::vector<CRect> m_monitorRects{CRect(0, 0, 1920, 1080)};
    bool m_composited = true;
    std::wstring m_clipboard;
    bool m_clipboardDeferred = false;
    std::vector<std::function<void(bool, const std::wstring&)>> m_clipboardRequests;
    FileChooserHandler m_chooserHandler;
    std::vector<SHeadlessWebView*> m_webViews;
    bool m_webViewsAvailable = true;
    std::pair<std::wstring, std::wstring> m_webStorage;
    bool m_chooserOpen = false;
    bool m_chooserCancelled = false;
    struct TrayIcon {
        HWND hwnd = nullptr;
        UINT msg = 0;
        std::wstring tip;
        BitmapPtr icon;
    };
    std::map<UINT, TrayIcon> m_trayIcons;
    bool m_trayAvailable = true;
};

}  // namespace SOUI
