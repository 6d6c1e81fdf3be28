#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/ISwndContainer.h"
#include "platform/kit/SAttrTable.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SEventSet.h"
#include "platform/kit/SLayoutParam.h"
#include "platform/kit/SObject.h"
#include "platform/kit/SSkinObjBase.h"
#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CFontDesc.h"
#include "platform/kit/render/CKitFont.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

class CRenderTarget;

enum class LayoutKind { Anchor, Horizontal, Vertical };

// The kit's window: a node of the window tree inside a host, with state,
// text, style, layout, painting and events. "window" and "div" in layouts.
//
// Tree: each window holds a reference to its children; DestroyChild takes a
// window out of the tree at once and drops the reference after the message or
// event in progress has returned, so a control may remove itself (or its row)
// from inside its own handler. Handles (SWND) name windows safely: a handle of
// a destroyed window finds nothing.
//
// Messages: SSendMessage runs ProcessSwndMessage, the window's message map:
// a subclass handles what it knows, answers TRUE, and chains to its base for
// the rest. The kit's own messages: UM_SETSCALE (2024), UM_SETLANGUAGE
// (2025), UM_SETCOLORIZE (2026), UM_CONTROL_TIMER (6456).
//
// Attributes (all names without case):
//   name, id, class, text, tip, data, visible (also show), enable (also
//   disable), check, pos, size, width, height, offset, weight, layout_gravity,
//   extend, margin, padding, layout (hbox, vbox, horizontal, vertical),
//   gravity, interval, skin, ncskin, colorBkgnd, colorBorder, colorText,
//   colorTextHover, colorTextPush, colorTextDisable, font, align, valign,
//   dotted, multiLines, alpha, cursor, focusable, msgTransparent, accel,
//   sendWheel2Hover is a host's.
//
// UI thread only.
class SWindow : public SObject {
    SOUI_CLASS_NAME(SWindow, SObject, L"window")

public:
    SWindow();
    ~SWindow() override;

    int GetObjectType() const override { return ObjType_Window; }
    // The attributes the window takes itself (SWindowAttributes.cpp); the
    // names it does not know go on to SObject ("name", "id").
    static const SAttrTable<SWindow>& GetAttributeTable();
    SWND GetSwnd() const { return m_swnd; }
    // The live window of a handle (of the calling thread), or null.
    static SWindow* FromSwnd(SWND swnd);

    // ---- tree ----
    SWindow* GetParent() const { return m_parent; }
    SWindow* GetRoot() const;
    ISwndContainer* GetContainer() const { return m_container; }
    void SetContainer(ISwndContainer* container);
    size_t GetChildrenCount() const { return m_children.size(); }
    SWindow* GetChild(size_t index) const;
    SWindow* GetNextSibling() const;
    SWindow* GetPrevSibling() const;
    // Inserts after `after` (null: at the end). The child joins this tree's container and scale.
    void InsertChild(SWindow* child, SWindow* after = nullptr);
    bool RemoveChild(SWindow* child);
    // Takes the child out of the tree and releases it once the current message has returned.
    bool DestroyChild(SWindow* child);
    void DestroyAllChildren();
    // Destroys this window through its parent.
    bool Destroy();
    bool IsDestroyed() const { return m_destroyed; }
    // Depth-first search; depth -1 is unlimited, 1 looks only at the children.
    SWindow* FindChildByName(std::wstring_view name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    template <typename T>
    T* FindChildByName2(std::wstring_view name, int depth = -1) const {
        return dynamic_cast<T*>(FindChildByName(name, depth));
    }
    // Creates children from an XML text (one element or several); answers
    // the first one created, or null when none was.
    SWindow* CreateChildren(std::wstring_view xml);
    // Creates this window's children from the elements under `node`.
    bool CreateChildren(pugi::xml_node node);

    // ---- state ----
    DWORD GetState() const { return m_state; }
    // Adds and removes state bits; answers the old state. Fires
    // "on_state_changed" and repaints when the state changed.
    DWORD ModifyState(DWORD add, DWORD remove, bool update = true);
    bool IsChecked() const { return (m_state & WndState_Check) != 0; }
    void SetCheck(bool check);
    bool IsDisabled(bool checkParent = false) const;
    void EnableWindow(bool enable, bool update = true);
    bool IsVisible(bool checkParent = false) const;
    void SetVisible(bool visible, bool update = true);
    bool IsFocusable() const { return m_focusable; }
    bool IsMsgTransparent() const { return m_msgTransparent; }

    // ---- text and data ----
    // The text as shown (translated); the raw text with `raw`.
    std::wstring GetWindowText(bool raw = false) const;
    virtual void SetWindowText(const std::wstring& text);
    const std::wstring& GetToolTipText() const { return m_toolTip; }
    void SetToolTipText(const std::wstring& text) { m_toolTip = text; }
    ULONG_PTR GetUserData() const { return m_userData; }
    ULONG_PTR SetUserData(ULONG_PTR data);

    // ---- style ----
    int GetScale() const { return m_scale; }
    CRect GetStylePadding() const;  // pixels at the current scale
    CRect GetStyleMargin() const;   // the "extend"/"margin" room, pixels
    const SLayoutParam& GetLayoutParam() const { return m_layout; }
    LayoutKind GetLayoutKind() const { return m_layoutKind; }
    Gravity GetChildGravity() const { return m_childGravity; }
    int GetInterval() const { return m_interval.ToPixels(m_scale); }
    FontPtr GetFont() const;
    CColor GetTextColor() const;    // for the current state
    uint32_t GetTextAlign() const;  // DT_* flags
    SSkinObjBase* GetSkin() const;  // the background skin at the current scale
    CColor GetBkgndColor() const { return m_colorBkgnd; }
    uint8_t GetAlpha() const { return m_alpha; }

    // ---- geometry ----
    // In the container's coordinates.
    CRect GetWindowRect() const { return m_rcWindow; }
    CRect GetClientRect() const;
    // Places the window (and lays out its children).
    void Move(const CRect& rect);
    // The size the window wants; wid and hei are the room given (-1 unknown).
    virtual CSize GetDesiredSize(int wid, int hei);
    // The layout changed: the container lays the tree out again before painting.
    void RequestRelayout();
    // Lays the children out inside the client rectangle now.
    void UpdateLayout();
    // Lays out only the windows below that asked for it since the last pass.
    void UpdateDirtyDescendants();
    void Invalidate();
    void InvalidateRect(const CRect& rect);
    // The deepest visible, enabled window under the point (container coordinates).
    SWindow* HitTest(CPoint pt);
    // Before a press of this window is handled: WM_PARENTNOTIFY (wParam the press's message,
    // lParam its point) to every window above it, nearest first, so that a row hears a press
    // on a control inside it before the control does.
    void NotifyParentsOfPress(UINT msg, LPARAM lParam);

    // ---- focus and capture ----
    void SetFocus();
    void KillFocus();
    bool IsFocused() const;
    SWND SetCapture();
    bool ReleaseCapture();

    // ---- timers ----
    // UM_CONTROL_TIMER (wParam = id) every `elapse` ms while the window lives.
    bool SetTimer(UINT id, UINT elapse);
    void KillTimer(UINT id);

    // ---- events ----
    SEventSet* GetEventSet() { return &m_events; }
    bool SubscribeEvent(int id, const SEventSlot& slot) { return m_events.subscribeEvent(id, slot); }
    bool SubscribeEvent(std::wstring_view name, const SEventSlot& slot) { return m_events.subscribeEvent(name, slot); }
    // Subscribers first; a command (EVT_CMD) none of them took goes on to the
    // subscribers of the windows above, nearest first (a click on a row's
    // cell is the row's); when none handled it, the container (the host's
    // OnEvent, a list's panel). Nothing while muted. Answers whether handled.
    virtual bool FireEvent(EventArgs& evt);
    bool FireCommand();
    void SetEventMute(bool mute) { m_events.SetMute(mute); }
    bool IsEventMuted() const { return m_events.IsMuted(); }

    // ---- messages ----
    LRESULT SSendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, BOOL* handled = nullptr);
    // The message map; TRUE when handled (result in `result`).
    virtual BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // ---- painting ----
    // Paints the window and its visible children into the render target.
    void RenderTree(CRenderTarget* rt, const CRect& dirty);
    // Files dropped on the window; false passes them on to the parent.
    virtual bool OnDropFiles(const std::vector<std::wstring>& paths, CPoint pt) { return false; }

    // ---- slots the controls override ----
    // Which keys the window takes itself (DLGC_* style bits; 0 none).
    virtual UINT OnGetDlgCode() const { return 0; }
    // The cursor's name for the point ("arrow", "hand", "ibeam"...).
    virtual std::wstring GetCursorName(CPoint pt) const { return m_cursor; }
    // The tooltip for the point; empty for none.
    virtual std::wstring GetToolTipAt(CPoint pt) const { return m_toolTip; }
    // Who shows a tooltip at the point: the window whose handle names the
    // tip, the rectangle it holds for (container coordinates) and the text.
    // This window itself; a window that shows parts with tips of their own
    // (a list's rows) answers the part under the point.
    struct ToolTipOwner {
        SWND swnd = 0;
        CRect rect;
        std::wstring text;
    };
    virtual ToolTipOwner GetToolTipOwnerAt(CPoint pt) const { return {m_swnd, m_rcWindow, GetToolTipAt(pt)}; }
    // Lays out the children inside the client rectangle.
    virtual void UpdateChildrenPosition();
    // A scroll request; true when the window scrolled.
    virtual bool OnScroll(bool vertical, UINT code, int pos) { return false; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    HRESULT AfterAttribute(const std::wstring& name, const std::wstring& value, bool loading, HRESULT hr) override;
    void OnInitFinished(pugi::xml_node node) override;

    // Painting steps: background, content, after the children.
    virtual void BeforePaint(CRenderTarget* rt);
    virtual void OnPaint(CRenderTarget* rt);
    virtual void AfterPaint(CRenderTarget* rt) {}
    virtual void OnScaleChanged(int scale);
    virtual void OnLanguageChanged();
    virtual void OnColorize(uint32_t color) {}
    // Mouse and keys (points in container coordinates).
    virtual void OnLButtonDown(CPoint pt);
    virtual void OnLButtonUp(CPoint pt);
    virtual void OnMouseHover(CPoint pt);
    virtual void OnMouseLeave();
    // A press and release inside the enabled window: a window with an id or a name fires its
    // command (EVT_CMD), as the buttons do; others stay silent.
    virtual void OnClick();
    virtual void OnShowWindow(bool show) {}
    virtual void OnDestroy() {}

    // The text drawn by OnPaint in the client rectangle.
    void DrawWindowText(CRenderTarget* rt, const std::wstring& text, CRect rect);
    CSize MeasureText(const std::wstring& text, int maxWidth) const;

    void SetLayoutKind(LayoutKind kind) { m_layoutKind = kind; }
    SLayoutParam& LayoutParam() { return m_layout; }

private:
    friend class SHostWnd;
    void SetScaleRecursive(int scale);
    void DetachFromContainer();
    void DoDestroy();
    bool ParseFont(const std::wstring& value);
    bool ParseAccel(const std::wstring& value);
    SWindow* FindChild(const std::function<bool(const SWindow*)>& match, int depth) const;
    // The windows above, nearest first, held: a handler may take the tree apart meanwhile.
    std::vector<SAutoRefPtr<SWindow>> Ancestors() const;

    SWND m_swnd;
    SWindow* m_parent = nullptr;
    ISwndContainer* m_container = nullptr;
    std::vector<SAutoRefPtr<SWindow>> m_children;
    bool m_destroyed = false;

    DWORD m_state = WndState_Normal;
    bool m_visible = true;
    bool m_focusable = false;
    bool m_msgTransparent = false;
    std::wstring m_text;
    std::wstring m_toolTip;
    std::wstring m_cursor = L"arrow";
    ULONG_PTR m_userData = 0;
    UINT m_accelKey = 0;
    UINT m_accelModifiers = 0;

    int m_scale = 100;
    SLayoutSize m_padding[4];
    SLayoutParam m_layout;
    LayoutKind m_layoutKind = LayoutKind::Anchor;
    Gravity m_childGravity = Gravity::Default;
    SLayoutSize m_interval;
    CRect m_rcWindow;
    bool m_layoutDirty = true;
    bool m_descendantDirty = false;  // a window below waits for its layout pass

    std::wstring m_skinName;
    mutable SkinPtr m_skin;  // at m_scale
    mutable int m_skinScale = 0;
    CColor m_colorBkgnd = CColor::None();
    CColor m_colorBorder = CColor::None();
    CColor m_textColors[4] = {CColor::None(), CColor::None(), CColor::None(), CColor::None()};
    bool m_fontSet = false;
    CFontDesc m_font;  // size at 100 %
    mutable FontPtr m_fontCache;
    mutable int m_fontScale = 0;
    uint32_t m_align = 0;   // DT_LEFT, DT_CENTER or DT_RIGHT
    uint32_t m_valign = 4;  // DT_TOP, DT_VCENTER or DT_BOTTOM
    bool m_dotted = false;
    bool m_multiLines = false;
    uint8_t m_alpha = 255;
    SLayoutSize m_round[2];  // corner radii of the window's clip ("round")

    SEventSet m_events;
};

}  // namespace SOUI
