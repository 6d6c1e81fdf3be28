#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/ISwndContainer.h"
#include "platform/kit/IToolTip.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/SStylePool.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/render/CRenderTarget.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// A top-level window of the kit: the root of a window tree built from a
// layout resource ("LAYOUT:NAME"), a window of the message layer (HWND, so
// that the engine's sends and posts reach it) and a native window of the
// thread's back end, painted from the host's own ARGB back buffer.
//
// The layout's root element carries the host's attributes: "size" (or
// "width"/"height"; -1 wraps the content), "minsize", "margin" (the room of
// the shadow and the resize border), "translucent", "toolWindow",
// "noActivate" (the window never takes the keyboard), "appMainWnd",
// "resizable", "title", "sendWheel2Hover"; its "root" child (or the root
// element itself) the root window's attributes and children;
// "style" children a style pool of the window's own, kept on the
// application's stack while the window lives.
//
// Messages: HostProc gives every message to ProcessWindowMessage, the
// handled-flag map a subclass overrides (its own messages, then its base's
// routing, then this class's map). This class's map builds the tree on
// WM_CREATE, dispatches input to the controls (capture, hover and leave,
// focus, accelerators, wheel to the focus or with sendWheel2Hover to the
// hover control), runs the control timers (UM_CONTROL_TIMER) and the 10 ms
// timeline on host timers, forwards the kit's messages 2024 to 2026 to the
// tree, and paints. Control events no subscriber handled reach OnEvent.
// The margin of a resizable host is its resize border: the pointer there
// shows the edge's cursor and a press starts the window manager's resize;
// elsewhere the cursor is the one of the control under the pointer.
// UM_BRINGTOFRONT brings the host to the front.
//
// UI thread only: made, used and destroyed on the thread that owns its HWND.
class SHostWnd : public SWindow, public ISwndContainer {
    SOUI_CLASS_NAME(SHostWnd, SWindow, L"hostwnd")

public:
    // The attributes it takes itself, searched before SWindow's.
    static const SAttrTable<SHostWnd>& GetAttributeTable();

    explicit SHostWnd(std::wstring layoutName = L"");
    ~SHostWnd() override;

    // Creates the windows. A size of 0 takes the layout's size; x, y of -1
    // centre the window on the owner (or the work area). Null on failure.
    HWND Create(HWND owner = nullptr, int x = -1, int y = -1, int cx = 0, int cy = 0);
    HWND GetHwnd() const { return m_hWnd; }
    // The host of a window handle of this thread, or null.
    static SHostWnd* FromHwnd(HWND hwnd);
    BOOL DestroyWindow();

    // Builds the host from a layout root element (also used by Create).
    bool InitFromXml(pugi::xml_node root) override;

    // ---- native window ----
    void ShowWindow(int cmdShow);  // SW_HIDE (0), SW_SHOWNORMAL (1), SW_SHOWNOACTIVATE (4), SW_SHOW (5)
    bool IsWindowVisible() const { return m_nativeVisible; }
    void EnableNativeWindow(bool enable);
    bool IsNativeEnabled() const { return m_nativeEnabled; }
    // Screen pixels.
    CRect GetNativeRect() const { return m_rcNative; }
    // Screen pixels; the size is kept at least the minimum size on the screen
    // (GetMinSizeOnScreen).
    void MoveWindow(const CRect& rect);
    // Centred on the owner `over` (null: on the work area), shrunk to the work area and kept
    // on it as CenteredPlacement (WindowPlacement.h) says.
    void CenterWindow(HWND over = nullptr);
    // Shows the window (from minimised or hidden), raises it above the others
    // and gives it the keyboard; what UM_BRINGTOFRONT does. False without a
    // native window.
    bool BringToFront();
    // The edge or corner of a resizable host whose resize a press at the
    // point (client pixels) starts: inside the host's "margin", or within
    // kResizeCornerGrip pixels (at 100 percent) of a corner along a margin.
    // None for a fixed or maximised host.
    ResizeEdge ResizeEdgeAt(CPoint pt) const;
    static constexpr int kResizeCornerGrip = 12;
    void SetTitle(const std::wstring& title);
    const std::wstring& GetTitle() const { return m_title; }
    CSize GetMinSize() const;  // "minsize" at the current scale
    // The work area of the monitor the window is on (of the primary monitor before the
    // window exists); empty without a back end.
    CRect GetWorkArea() const;
    // The minimum the window is held to: "minsize" at the current scale, but never larger
    // than the work area, so that a window laid out larger than its screen still fits on it.
    CSize GetMinSizeOnScreen() const;
    // The scale the window is laid out at on a monitor of `scale` percent: the largest of the
    // kit's steps at which its "minsize" (and, for a window the user cannot size, the layout's
    // fixed "size") fits the work area, as ScaleFittingWorkArea (WindowPlacement.h) says.
    int ScaleFittingScreen(int scale) const;
    // Hands the native window its minimum again (after "minsize" or the scale
    // changed) and grows the window to it when it is smaller.
    void ApplyMinSize();
    CRect GetHostMargin() const;  // "margin" at the current scale
    bool IsTranslucent() const { return m_translucent; }
    bool IsNoActivate() const { return m_noActivate; }
    bool IsAppMainWnd() const { return m_appMainWnd; }
    bool IsResizable() const { return m_resizable; }
    HWND GetOwner() const { return m_owner; }
    // Sizes the window to its content again (a host whose size wraps it).
    void AutoSizeToContent();

    // ---- messages and events ----
    LRESULT HostProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Control events no subscriber handled. The default runs the handlers
    // added with AddEventHandler (by sender name, then by sender id).
    virtual BOOL OnEvent(EventArgs* evt);
    void AddEventHandler(int eventId, std::wstring senderName, std::function<bool(EventArgs*)> handler);
    void AddEventHandler(int eventId, int senderId, std::function<bool(EventArgs*)> handler);
    // The loop that delivers this window's input (the application's unless a subclass runs its own).
    virtual SMessageLoop* GetMsgLoop();
    // The host's tooltip: made by the application's tooltip factory at
    // WM_CREATE and added to the filters of the host's loop. SetToolTip
    // replaces it (the caller then owns what it took out; null for none).
    IToolTip* GetToolTip() const { return m_toolTip; }
    IToolTip* SetToolTip(IToolTip* tip) {
        m_tipShown = TIPID{};
        return std::exchange(m_toolTip, tip);
    }
    // Files dropped at the point (client pixels): the control under it, then its parents.
    bool DropFiles(const std::vector<std::wstring>& paths, CPoint pt);

    // ---- painting ----
    // What a translucent window shows under its picture where the screen shows it opaque
    // (IKitBackend::IsShownOpaque): a neutral grey, so that its soft edges read as a shadow.
    static constexpr CColor kOpaqueBackdrop = CColor(0xD8, 0xD8, 0xD8);

    // Lays out what changed and paints the dirty part into the back buffer.
    void Paint();
    // Repaints everything now.
    void Redraw();
    CRenderTarget* GetBackBuffer() const { return m_backBuffer.get(); }
    BitmapPtr Snapshot();

    // ---- ISwndContainer ----
    bool OnFireEvent(EventArgs& evt) override;
    SWND GetFocus() const override { return m_focus; }
    void OnSetSwndFocus(SWND swnd) override;
    SWND GetCapture() const override { return m_capture; }
    SWND OnSetSwndCapture(SWND swnd) override;
    bool OnReleaseSwndCapture() override;
    SWND GetHover() const override { return m_hover; }
    void OnRedraw(const CRect& rect) override;
    void OnRelayoutRequest() override;
    bool SetControlTimer(SWND swnd, UINT id, UINT elapse) override;
    void KillControlTimer(SWND swnd, UINT id) override;
    bool RegisterTimelineHandler(ITimelineHandler* handler) override;
    bool UnregisterTimelineHandler(ITimelineHandler* handler) override;
    void OnWindowDetached(SWindow* window) override;
    void DeferRelease(SWindow* window) override;
    HWND GetHostHwnd() const override { return m_hWnd; }
    int GetScale() const override { return SWindow::GetScale(); }
    void RegisterAccel(UINT key, UINT modifiers, SWND swnd) override;
    void UnregisterAccel(SWND swnd) override;

    // Timer ids the host keeps for itself (control timers and the timeline).
    static constexpr UINT_PTR kTimelineTimerId = 0x7E000000;
    static constexpr UINT_PTR kControlTimerBase = 0x7E000001;
    static constexpr UINT kTimelineInterval = 10;  // ms

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnFinalRelease() override {}  // hosts are owned by their creators, never by references

    // A root whose skin is a shadow (SSkinShadow) keeps its children inside the shadow's
    // rounded box: the corners stay round under whatever the children paint.
    void BeforePaint(CRenderTarget* rt) override;
    void AfterPaint(CRenderTarget* rt) override;

    virtual void OnHostCreated() {}
    virtual void OnHostDestroyed() {}

    std::wstring m_layoutName;
    HWND m_hWnd = nullptr;

private:
    // "width", "height" or "size": at run time the window follows at once.
    HRESULT SetSizeAttr(const wchar_t* name, const std::wstring& value, bool loading);
    bool BuildFromLayout();
    void OnSize(int cx, int cy);
    bool DispatchMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchKey(UINT msg, WPARAM wParam, LPARAM lParam);
    void UpdateHover(SWindow* hit, CPoint pt);
    void UpdateCursor(const std::wstring& name);
    void OnHostTimer(UINT_PTR id);
    void FlushDeferred();
    CSize LayoutSize();

    std::shared_ptr<bool> m_alive;  // false once the host object is destroyed
    HWND m_owner = nullptr;
    bool m_nativeVisible = false;
    bool m_nativeEnabled = true;
    CRect m_rcNative;
    std::wstring m_title;
    SLayoutSize m_minSize[2];
    SLayoutSize m_hostMargin[4];
    bool m_translucent = false;
    bool m_toolWindow = false;
    bool m_noActivate = false;
    bool m_appMainWnd = false;
    bool m_resizable = true;
    bool m_sendWheel2Hover = false;
    SAutoRefPtr<SStylePool> m_ownStyles;
    bool m_ownStylesPushed = false;

    SWND m_focus = 0;
    SWND m_focusToRestore = 0;  // the control that had the keyboard when the window lost it
    SWND m_capture = 0;
    SWND m_hover = 0;
    std::wstring m_cursorShown;  // what the native window was told last
    CRect m_dirty;
    bool m_relayout = true;
    RenderTargetPtr m_backBuffer;
    bool m_boxClipped = false;  // BeforePaint kept the children inside the shadow's box

    struct ControlTimer {
        SWND swnd;
        UINT id;
    };
    std::map<UINT_PTR, ControlTimer> m_controlTimers;
    UINT_PTR m_nextTimerId = kControlTimerBase;
    std::vector<ITimelineHandler*> m_timeline;
    struct Accel {
        UINT key;
        UINT modifiers;
        SWND swnd;
    };
    std::vector<Accel> m_accels;
    struct EventHandler {
        int eventId;
        std::wstring name;
        int senderId;
        std::function<bool(EventArgs*)> fn;
    };
    std::vector<EventHandler> m_eventHandlers;
    IToolTip* m_toolTip = nullptr;
    TIPID m_tipShown;  // whose tip the tooltip was given last
    bool m_toolTipFromFactory = false;
    int m_dispatchDepth = 0;
    std::vector<SAutoRefPtr<SWindow>> m_deferred;
};

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;

}  // namespace SOUI
