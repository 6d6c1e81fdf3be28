#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SNativeWindowTable.h"
#include "platform/kit/gtk/SGtkWebView.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
class CGlibMessagePump;
class IMessagePump;

namespace SOUI {

// The window kit's back end on GTK3 for the thread that creates it (the UI
// thread, after SGtkStartup::Init). Creating it installs the message layer's
// GLib pump on the thread, so every loop of the kit (the main loop, each
// dialog's nested loop) waits in GLib and serves GTK's events, and any GLib
// loop (a library's nested one) serves the message queue; it also makes
// itself the thread's back end. Destroying it undoes both.
//
// One undecorated GtkWindow per host, painted from the host's ARGB back
// buffer: with an alpha visual when the host is translucent and the screen
// is composited. Else a translucent host is painted over white and over the
// pictures of its owners (a modal mask shows its owner's picture dimmed), and
// its window is shaped through the X shape extension to the pixels that show:
// those at least half opaque, and every one over an owner's window. A
// translucent host the user can size keeps its rectangle, over white. Input becomes the kit's messages to
// the host's HWND, through the innermost loop's message filters, in client
// pixels of the back buffer; input to a disabled window is dropped. Text
// comes through a GtkIMContext per window: committed text as WM_CHAR, the
// pre-edit as the messages of SImeComposition.h.
//
// The scale of a window is the GDK scale factor of its monitor times Xft.dpi
// over 96, in percent; when it changes (the window moved to another monitor,
// Xft.dpi changed) the host gets WM_DPICHANGED (both words of wParam: the new
// dots per inch), then UM_SETSCALE with the normalised percent.
//
// The clipboard never waits: its text is fetched asynchronously whenever
// another client takes it over, and GetClipboardText answers what was
// fetched last. The file chooser runs in a nested loop of the kit, so
// cross-thread sends are served while it is open; CancelFileChooser ends
// it from outside.
//
// A window made not to activate refuses the keyboard (accept-focus and
// focus-on-map off) and is never presented; a tool window of that kind is
// typed a notification, which window managers neither focus nor list.
//
// Window states (minimise, maximise, keep-above, the minimum size) and the
// interactive move and resize are the window manager's: the back end asks
// for them and follows what the window manager reports. The tray icon is a
// StatusNotifierItem on the session bus (SGtkTrayIcon).
//
// UI thread only; not copyable. Windows must be destroyed before it.
class SGtkTrayIcon;

class SGtkBackend : public IKitBackend {
public:
    // Null (with the reason) when GTK is not initialised or the thread's queue cannot be made.
    static std::unique_ptr<SGtkBackend> Create(std::string* error = nullptr);
    ~SGtkBackend() override;
    SGtkBackend(const SGtkBackend&) = delete;
    SGtkBackend& operator=(const SGtkBackend&) = delete;

    // ---- IKitBackend ----
    bool CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) override;
    void DestroyNativeWindow(HWND hwnd) override;
    void ShowNativeWindow(HWND hwnd, bool show, bool activate) override;
    void MoveNativeWindow(HWND hwnd, const CRect& rect) override;
    void SetNativeTitle(HWND hwnd, const std::wstring& title) override;
    void EnableNativeWindow(HWND hwnd, bool enable) override;
    void SetNativeTopMost(HWND hwnd, bool topMost) override;
    void SetNativeMinSize(HWND hwnd, const CSize& minSize) override;
    void InvalidateNative(HWND hwnd, const CRect& dirty) override;
    void SetNativeCapture(HWND hwnd, bool capture) override;
    void SetCursor(HWND hwnd, const std::wstring& name) override;
    int GetScale(HWND hwnd) const override;
    CRect GetWorkArea(HWND hwnd) const override;
    std::vector<CRect> GetMonitorWorkAreas() const override;
    CRect GetMonitorRect(CPoint pt) const override;
    // Whether a compositing manager runs on the window's screen now.
    bool IsScreenComposited() const override;
    // A translucent window without an alpha visual that is not cut to its picture: one the user
    // sizes, on a screen that was not composited when it was made.
    bool IsShownOpaque(HWND hwnd) const override;
    // The host whose GtkWindow is the active top-level (has the keyboard); null when none.
    HWND GetActiveNative() const override;
    bool SetClipboardText(const std::wstring& text) override;
    bool GetClipboardText(std::wstring* text) override;
    bool HasClipboardText() const override { return m_clipboardKnown && !m_clipboardText.empty(); }
    // Drags of "text/uri-list" over the window go to the host's drag handler (SGtkDropDestination).
    bool RegisterDropTarget(HWND hwnd) override;
    bool ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) override;
    // A GtkFileChooserDialog transient for the owner's window (the owner is
    // disabled meanwhile). Filters match without regard to case; with
    // existingOnly a pick keeps only the paths that exist as asked (files, or
    // folders when picking folders).
    FileChooserAnswer RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) override;
    void SetImeCursorRect(HWND hwnd, const CRect& rect) override;
    // A StatusNotifierItem on the session bus (SGtkTrayIcon), one bus connection per icon.
    bool SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                     const BitmapPtr& icon) override;
    bool RemoveTrayIcon(UINT id) override;
    // The session-bus name of the icon of this id (empty when none).
    std::string GetTrayBusName(UINT id) const;

    void MinimizeNative(HWND hwnd) override;
    void MaximizeNative(HWND hwnd) override;
    void RestoreNative(HWND hwnd) override;
    bool IsNativeMinimized(HWND hwnd) const override;
    bool IsNativeMaximized(HWND hwnd) const override;
    bool BeginNativeMove(HWND hwnd) override;
    bool BeginNativeResize(HWND hwnd, ResizeEdge edge) override;
    bool PresentNative(HWND hwnd) override;
    // Posted after the window's next draw, when GTK has handed the frame to the X server.
    void PostWhenPainted(HWND hwnd, UINT msg) override;
    HWND GetNativeOwner(HWND hwnd) const override;
    bool SetNativeOwner(HWND hwnd, HWND owner) override;
    bool HasNativeTaskbarButton(HWND hwnd) const override;
    bool SetNativeTaskbarButton(HWND hwnd, bool shown) override;
    void RequestClipboardText(std::function<void(bool ok, const std::wstring& text)> done) override;
    bool CancelFileChooser() override;
    // A web view (SGtkWebView) in the host's child container; WebKit loads
    // with its first page. All views share one session with the storage last given.
    std::unique_ptr<IWebView> CreateWebView(HWND host, IWebViewEvents* events) override;
    void SetWebStorage(const std::wstring& cookieFile, const std::wstring& storageFolder) override;

    // ---- services ----
    // Ends an open file chooser as if the user picked these paths; false when none is open.
    bool AnswerFileChooser(const std::vector<std::wstring>& paths);
    bool IsFileChooserOpen() const;
    // A "text/uri-list" dropped at the point (client pixels) without a drag:
    // its local paths go to the host's drag handler (else the host); false
    // when no path is left or nothing took them.
    bool DeliverUriListDrop(HWND hwnd, int x, int y, const std::string& uriList);

    // ---- inspection (tests, screenshots) ----
    bool HasWindow(HWND hwnd) const;
    bool IsNativeVisible(HWND hwnd) const;
    bool IsComposited(HWND hwnd) const;
    CSize GetNativeMinSize(HWND hwnd) const;
    // How many times GTK drew the window so far.
    int GetDrawCount(HWND hwnd) const;
    // The GtkWindow (GtkWidget*) of a host, or null.
    void* GetNativeWidget(HWND hwnd) const;
    // The window's GtkIMContext, or null.
    void* GetImContext(HWND hwnd) const;
    // Hosts in order of creation.
    std::vector<HWND> GetWindows() const override;

    struct Native;  // one per host window, in the .cpp

private:
    SGtkBackend() = default;
    Native* Find(HWND hwnd) const;
    // The window whose last button press goes to the window manager (the kit's grab ends); null when none.
    Native* TakePress(HWND hwnd);
    bool Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CheckScale(Native* native);
    // Puts the host's web-view container (if any) into its window.
    void AttachWebContainer(Native* native);
    // Without a compositor: paints the pictures of the window's owners (their owners first)
    // where they lie under it, in its device pixels.
    void PaintOwners(Native* native, cairo_t* cr, int depth);
    // Without a compositor: shapes the window (X shape extension) to the pixels of its picture
    // that stay (SGtkPlainShape.h); given again only when it changed. With `part` (GDK pixels),
    // only that part of the picture was drawn anew.
    void UpdateShape(Native* native, const CRect* part = nullptr);
    // Queues a draw of the visible windows that paint this one's picture under theirs.
    void RepaintPlainDependents(Native* native);

    struct Signals;  // GTK's entry points, in the .cpp
    struct Shared;   // what outlives this object in pending GTK callbacks
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<CGlibMessagePump> m_pump;
    std::shared_ptr<::IMessagePump> m_previousPump;
    IKitBackend* m_previousBackend = nullptr;
    SNativeWindowTable<Native> m_natives;
    std::map<UINT, std::unique_ptr<SGtkTrayIcon>> m_trayIcons;
    std::shared_ptr<SGtkWebSessionShare> m_webSessions = std::make_shared<SGtkWebSessionShare>();
    std::map<HWND, GObjectPtr<GtkWidget>> m_webContainers;  // GtkFixed per host
    std::wstring m_clipboardText;
    bool m_clipboardKnown = false;  // a text was written or fetched
    unsigned long m_ownerChangeHandler = 0;
    unsigned long m_xftDpiHandler = 0;
    void* m_chooser = nullptr;                                 // the open GtkFileChooserDialog
    void* m_chooserRun = nullptr;                              // its run's state
    std::optional<std::vector<std::wstring>> m_chooserAnswer;  // AnswerFileChooser's paths
};

}  // namespace SOUI
