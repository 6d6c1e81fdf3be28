/*
 * Implements the base window of the UI tree. Each window holds its children through
 * reference-counted pointers and knows its parent, the container hosting it, its state bits, text,
 * font, skin and layout settings. A per-thread table maps each SWND handle to its window, so
 * focus, capture and timers held by handle can be resolved. Layout is lazy: RequestRelayout marks
 * windows dirty upward and notifies the container, and Move or UpdateLayout later repositions only
 * the dirty branches. Messages go through SSendMessage to ProcessSwndMessage, events bubble from
 * FireEvent to ancestors and the container, and RenderTree paints recursively.
 */
#include "platform/kit/SWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include <pugixml.hpp>

#include "platform/kit/SAnchorLayout.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SLayoutCreator.h"
#include "platform/kit/SLinearLayout.h"
#include "platform/kit/XmlNesting.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// Handles come from one atomic counter shared by all threads, so windows made on different threads
// get distinct handles.
std::atomic<SWND> g_nextSwnd{1};

// Each thread's table holds only the windows constructed on that thread, so FromSwnd looks up only
// those.
std::unordered_map<SWND, SWindow*>& LiveWindows() {
    thread_local std::unordered_map<SWND, SWindow*> windows;
    return windows;
}

CRenderTarget* MeasureTarget() {
    // A 1x1 target used only to measure text, made once per thread.
    thread_local RenderTargetPtr rt = CRenderTarget::Create(1, 1);
    return rt.get();
}

int PaddingPixels(const SLayoutSize& s, int scale) {
    // ToPixels is given only the magnitude and the sign is restored afterwards, so a padding of -4
    // becomes minus the pixels of 4.
    const int v = SLayoutSize{std::fabs(s.value), s.unit}.ToPixels(scale);
    return s.value < 0 ? -v : v;
}

}  // namespace

// The counter starts at 1, so handle 0 is never issued and can stand for no window, as in
// OnSetSwndFocus(0).
SWindow::SWindow() : m_swnd(g_nextSwnd.fetch_add(1)) { LiveWindows()[m_swnd] = this; }

SWindow::~SWindow() {
    // Children lose their parent pointer, so none of them walks up into this window after it is
    // gone.
    LiveWindows().erase(m_swnd);
    for (auto& child : m_children)
        child->m_parent = nullptr;
}

SWindow* SWindow::FromSwnd(SWND swnd) {
    auto& windows = LiveWindows();
    auto it = windows.find(swnd);
    // A destroyed window stays in the table until it is deleted, but it is no longer resolved by
    // handle.
    if (it == windows.end() || it->second->m_destroyed)
        return nullptr;
    return it->second;
}

// ---- tree ----

SWindow* SWindow::GetRoot() const {
    const SWindow* w = this;
    while (w->m_parent)
        w = w->m_parent;
    return const_cast<SWindow*>(w);
}

void SWindow::SetContainer(ISwndContainer* container) {
    // Moving to another container first unregisters this subtree's accelerators there and reports
    // the detach.
    if (m_container && m_container != container)
        DetachFromContainer();
    m_container = container;
    // The accelerator is registered with each new container, and children follow through the
    // recursion below.
    if (m_container && m_accelKey)
        m_container->RegisterAccel(m_accelKey, m_accelModifiers, m_swnd);
    for (auto& child : m_children)
        child->SetContainer(container);
}

SWindow* SWindow::GetChild(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }

SWindow* SWindow::GetNextSibling() const {
    if (!m_parent)
        return nullptr;
    auto& siblings = m_parent->m_children;
    // A linear scan of the parent's list; the last child has no next sibling.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

SWindow* SWindow::GetPrevSibling() const {
    if (!m_parent)
        return nullptr;
    auto& siblings = m_parent->m_children;
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return siblings[i - 1].get();
    return nullptr;
}

void SWindow::InsertChild(SWindow* child, SWindow* after) {
    // A child that already has a parent is refused and must be removed first.
    if (!child || child->m_parent)
        return;
    auto pos = m_children.end();
    // A null or unknown after puts the child at the end.
    if (after)
        for (auto it = m_children.begin(); it != m_children.end(); ++it)
            if (it->get() == after)
                pos = std::next(it);
    m_children.insert(pos, SAutoRefPtr<SWindow>(child));
    child->m_parent = this;
    child->SetContainer(m_container);
    // A child set to another scale is brought to the parent's scale before the relayout.
    if (child->m_scale != m_scale)
        child->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(m_scale));
    RequestRelayout();
}

bool SWindow::RemoveChild(SWindow* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() != child)
            continue;
        // Unlike DestroyChild, this does not destroy the child, and erasing its entry may release
        // the last reference to it.
        child->DetachFromContainer();
        child->m_container = nullptr;
        child->m_parent = nullptr;
        m_children.erase(it);
        RequestRelayout();
        Invalidate();
        return true;
    }
    return false;
}

void SWindow::DetachFromContainer() {
    // Children detach first, then this window drops its accelerator by handle and reports itself
    // detached.
    for (auto& child : m_children)
        child->DetachFromContainer();
    if (m_container) {
        m_container->UnregisterAccel(m_swnd);
        m_container->OnWindowDetached(this);
    }
}

void SWindow::DoDestroy() {
    // Guards against a second destruction; OnDestroy runs on a parent before its children.
    if (m_destroyed)
        return;
    OnDestroy();
    for (auto& child : m_children)
        child->DoDestroy();
    m_destroyed = true;
}

bool SWindow::DestroyChild(SWindow* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() != child)
            continue;
        // Keeps the child alive after its entry is erased, until the container's deferred release.
        SAutoRefPtr<SWindow> keep = *it;
        // The parent's area is marked for redraw while the parent is still linked to its
        // container.
        Invalidate();
        child->DetachFromContainer();
        child->DoDestroy();
        // The container is read before the field is cleared, so the last release can be handed to
        // it; with no container, the child may be deleted when keep goes.
        ISwndContainer* container = child->m_container;
        m_children.erase(it);
        child->m_parent = nullptr;
        child->m_container = nullptr;
        if (container)
            container->DeferRelease(child);
        RequestRelayout();
        return true;
    }
    return false;
}

void SWindow::DestroyAllChildren() {
    // Destroys the last child each time until none are left.
    while (!m_children.empty())
        DestroyChild(m_children.back().get());
}

// A window with no parent cannot destroy itself this way and returns false.
bool SWindow::Destroy() { return m_parent ? m_parent->DestroyChild(this) : false; }

SWindow* SWindow::FindChild(const std::function<bool(const SWindow*)>& match, int depth) const {
    // depth counts levels: 1 searches direct children only, 0 searches nothing, a negative depth
    // has no limit. The search is depth-first, so a match inside an earlier child beats a later
    // direct child.
    if (depth == 0)
        return nullptr;
    for (const auto& child : m_children) {
        if (match(child.get()))
            return child.get();
        if (SWindow* found = child->FindChild(match, depth < 0 ? -1 : depth - 1))
            return found;
    }
    return nullptr;
}

SWindow* SWindow::FindChildByName(std::wstring_view name, int depth) const {
    // An empty name is refused instead of being matched against windows whose name is empty.
    if (name.empty())
        return nullptr;
    return FindChild([name](const SWindow* w) { return w->GetName() == name; }, depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const {
    return FindChild([id](const SWindow* w) { return w->GetID() == id; }, depth);
}

SWindow* SWindow::CreateChildren(std::wstring_view xml) {
    pugi::xml_document doc;
    // The wrapper lets the text hold several sibling elements, which XML allows only under one
    // root.
    std::string text = "<children>" + platform::WideToUtf8(xml) + "</children>";
    if (!doc.load_buffer(text.data(), text.size())) {
        KitLog(L"malformed child layout");
        return nullptr;
    }
    // Nesting is checked before any window is made, so a refused layout adds no children.
    if (XmlNestsDeeperThan(doc.first_child(), kMaxXmlNesting)) {
        KitLog(L"child layout of " + std::wstring(GetObjectClass()) + L" \"" + GetName() +
               L"\" refused: its elements nest deeper than " + std::to_wstring(kMaxXmlNesting) + L" levels");
        return nullptr;
    }
    const size_t before = m_children.size();
    SLayoutCreator::CreateChildren(this, doc.first_child());
    // Returns the first new child, found by the child count from before creation, or null when
    // none was added.
    return m_children.size() > before ? m_children[before].get() : nullptr;
}

bool SWindow::CreateChildren(pugi::xml_node node) { return SLayoutCreator::CreateChildren(this, node); }

void SWindow::OnInitFinished(pugi::xml_node node) { CreateChildren(node); }

// ---- state ----

DWORD SWindow::ModifyState(DWORD add, DWORD remove, bool update) {
    const DWORD old = m_state;
    // remove is cleared before add is set, so a bit given in both ends up set.
    m_state = (m_state & ~remove) | add;
    // Only a real change fires EventSwndStateChanged and redraws.
    if (m_state != old) {
        EventSwndStateChanged e(this);
        e.oldState = old;
        e.newState = m_state;
        FireEvent(e);
        if (update)
            Invalidate();
    }
    return old;
}

void SWindow::SetCheck(bool check) { ModifyState(check ? WndState_Check : 0, check ? 0 : WndState_Check); }

bool SWindow::IsDisabled(bool checkParent) const {
    if (m_state & WndState_Disable)
        return true;
    // A window counts as disabled if it has the disable bit or, when checkParent is set, any
    // ancestor has it.
    return checkParent && m_parent && m_parent->IsDisabled(true);
}

void SWindow::EnableWindow(bool enable, bool update) {
    ModifyState(enable ? 0 : WndState_Disable, enable ? WndState_Disable : 0, update);
}

bool SWindow::IsVisible(bool checkParent) const {
    if (!m_visible)
        return false;
    return !checkParent || !m_parent || m_parent->IsVisible(true);
}

void SWindow::SetVisible(bool visible, bool update) {
    // The same value again fires no event and asks for no relayout.
    if (m_visible == visible)
        return;
    // InvalidateRect ignores invisible windows, so a window being hidden must request its old area
    // while still visible.
    if (update)
        Invalidate();
    m_visible = visible;
    // The invisible state bit follows m_visible; update is false because this method handles the
    // redraw itself.
    ModifyState(visible ? 0 : WndState_Invisible, visible ? WndState_Invisible : 0, false);
    SSendMessage(WM_SHOWWINDOW, visible ? 1 : 0);
    if (!visible && m_container) {
        // A hidden window keeps neither the focus nor the capture.
        if (SWindow* focus = FromSwnd(m_container->GetFocus()))
            for (SWindow* w = focus; w; w = w->m_parent)
                if (w == this) {
                    m_container->OnSetSwndFocus(0);
                    break;
                }
    }
    EventSwndVisibleChanged e(this);
    e.visible = visible;
    FireEvent(e);
    // The parent lays out again because one of its children changed visibility.
    if (m_parent)
        m_parent->RequestRelayout();
    // A window being shown is visible only now, so only this second call reaches the container.
    if (update)
        Invalidate();
}

// ---- text ----

std::wstring SWindow::GetWindowText(bool raw) const {
    if (raw)
        return m_text;
    SApplication* app = SApplication::getSingletonPtr();
    // Translated under the "text" context when an application exists; raw returns the stored
    // string as is.
    return app ? app->tr(m_text, L"text") : m_text;
}

void SWindow::SetWindowText(const std::wstring& text) {
    if (text == m_text)
        return;
    m_text = text;
    // Only a size that wraps its content depends on the text, so only then is a relayout needed.
    if (m_layout.width.IsWrapContent() || m_layout.height.IsWrapContent())
        RequestRelayout();
    Invalidate();
}

// Returns the previous user data.
ULONG_PTR SWindow::SetUserData(ULONG_PTR data) { return std::exchange(m_userData, data); }

// ---- style ----

CRect SWindow::GetStylePadding() const {
    return CRect(PaddingPixels(m_padding[0], m_scale), PaddingPixels(m_padding[1], m_scale),
                 PaddingPixels(m_padding[2], m_scale), PaddingPixels(m_padding[3], m_scale));
}

// Margins come from the layout's extend values and are converted like padding.
CRect SWindow::GetStyleMargin() const {
    return CRect(PaddingPixels(m_layout.extend[0], m_scale), PaddingPixels(m_layout.extend[1], m_scale),
                 PaddingPixels(m_layout.extend[2], m_scale), PaddingPixels(m_layout.extend[3], m_scale));
}

FontPtr SWindow::GetFont() const {
    // The cached font is rebuilt whenever the scale has changed since it was made.
    if (m_fontCache && m_fontScale == m_scale)
        return m_fontCache;
    CFontDesc desc = m_font;
    if (!m_fontSet && m_parent) {
        // With no font of its own, a window takes the parent's description, which is already
        // scaled, so it is not scaled again.
        desc = m_parent->GetFont()->GetDesc();
    } else if (!m_fontSet) {
        SApplication* app = SApplication::getSingletonPtr();
        desc = app ? app->GetDefaultFont() : CFontDesc();
        // A root with no font of its own gets the application's default font, scaled, or a default
        // CFontDesc when there is no application.
        desc.size = ScaleValue(static_cast<float>(desc.size), m_scale);
    } else {
        desc.size = ScaleValue(static_cast<float>(desc.size), m_scale);
    }
    m_fontCache = CKitFont::Create(desc);
    m_fontScale = m_scale;
    return m_fontCache;
}

CColor SWindow::GetTextColor() const {
    // Index 0 is normal, 1 hover, 2 pushed and 3 disabled, and disabled wins over pushed, which
    // wins over hover. A colour left unset for that state falls back to the normal colour, then to
    // the parent's, then to black.
    int index = 0;
    if (IsDisabled(true))
        index = 3;
    else if (m_state & WndState_PushDown)
        index = 2;
    else if (m_state & WndState_Hover)
        index = 1;
    if (!m_textColors[index].IsNone())
        return m_textColors[index];
    if (!m_textColors[0].IsNone())
        return m_textColors[0];
    return m_parent ? m_parent->GetTextColor() : CColor(0, 0, 0);
}

uint32_t SWindow::GetTextAlign() const {
    uint32_t flags = m_align;
    // Multi-line text wraps and takes no vertical alignment; single-line text takes m_valign.
    if (m_multiLines) {
        flags |= DT_WORDBREAK;
    } else {
        flags |= DT_SINGLELINE | m_valign;
    }
    if (m_dotted)
        flags |= DT_END_ELLIPSIS;
    // Ampersands are always drawn literally.
    return flags | DT_NOPREFIX;
}

SSkinObjBase* SWindow::GetSkin() const {
    if (m_skinName.empty())
        return nullptr;
    // Fetched again after a scale change, so the pool can hand out its copy at the new scale. An
    // unknown name leaves m_skin null, so it is looked up again on every call.
    if (!m_skin || m_skinScale != m_scale) {
        SApplication* app = SApplication::getSingletonPtr();
        m_skin = app ? app->GetSkinPool().GetSkin(m_skinName, m_scale) : SkinPtr();
        m_skinScale = m_scale;
    }
    return m_skin.get();
}

// ---- geometry and layout ----

CRect SWindow::GetClientRect() const {
    CRect rc = m_rcWindow;
    rc.DeflateRect(GetStylePadding());
    // Padding wider or taller than the window gives an empty rect at the left or top edge, not an
    // inverted one.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

void SWindow::Move(const CRect& rect) {
    if (rect != m_rcWindow) {
        // Both the old and the new area are redrawn.
        InvalidateRect(m_rcWindow);
        m_rcWindow = rect;
        m_layoutDirty = true;
        Invalidate();
    }
    // Layout also runs without a move when something has marked this window dirty.
    if (m_layoutDirty)
        UpdateLayout();
}

CSize SWindow::MeasureText(const std::wstring& text, int maxWidth) const {
    if (text.empty())
        return {};
    CRenderTarget* rt = MeasureTarget();
    if (!rt)
        return {};
    FontPtr old = rt->SelectFont(GetFont());
    // With no limit, the box is very wide and word wrap is turned off below, which gives the
    // single-line extent.
    CRect rc(0, 0, maxWidth > 0 ? maxWidth : 100000, 100000);
    // Alignment and ellipsis bits are stripped, so the measured rect starts at the origin and
    // covers the full text.
    uint32_t flags = GetTextAlign() & ~(DT_END_ELLIPSIS | DT_VCENTER | DT_BOTTOM | DT_CENTER | DT_RIGHT);
    if (maxWidth <= 0)
        flags &= ~DT_WORDBREAK;
    rt->DrawText(text, rc, flags | DT_CALCRECT);
    rt->SelectFont(old);
    return rc.Size();
}

CSize SWindow::GetDesiredSize(int wid, int hei) {
    const CRect pad = GetStylePadding();
    const int padX = pad.left + pad.right, padY = pad.top + pad.bottom;
    CSize content;
    if (!m_children.empty()) {
        // The space given to the layout excludes padding, and -1 stays -1 to mean unconstrained.
        if (m_layoutKind == LayoutKind::Anchor)
            content = SAnchorLayout::Measure(this, wid < 0 ? -1 : wid - padX, hei < 0 ? -1 : hei - padY);
        else
            content = SLinearLayout::Measure(this, m_layoutKind == LayoutKind::Vertical, wid < 0 ? -1 : wid - padX,
                                             hei < 0 ? -1 : hei - padY);
    }
    const std::wstring text = GetWindowText();
    if (!text.empty()) {
        // Multi-line text wraps to the width less padding, other text is measured on one line, and
        // the larger of the children's and the text's extent is kept in each direction.
        CSize t = MeasureText(text, m_multiLines && wid > 0 ? wid - padX : -1);
        content.cx = std::max(content.cx, t.cx);
        content.cy = std::max(content.cy, t.cy);
    }
    CSize out(content.cx + padX, content.cy + padY);
    // A non-special width or height set in the layout replaces the measured one.
    if (!m_layout.width.IsSpecial() && m_layout.widthSet)
        out.cx = m_layout.width.ToPixels(m_scale);
    if (!m_layout.height.IsSpecial() && m_layout.heightSet)
        out.cy = m_layout.height.ToPixels(m_scale);
    return out;
}

void SWindow::RequestRelayout() {
    m_layoutDirty = true;
    SWindow* p = m_parent;
    if (p) {
        p->m_layoutDirty = true;
        // A parent that wraps its content changes size with it.
        while (p->m_parent && (p->m_layout.width.IsWrapContent() || p->m_layout.height.IsWrapContent())) {
            p = p->m_parent;
            p->m_layoutDirty = true;
        }
        // Every window above keeps its place but must lead the next layout pass down here.
        for (SWindow* a = p->m_parent; a; a = a->m_parent)
            a->m_descendantDirty = true;
    }
    if (m_container)
        m_container->OnRelayoutRequest();
}

void SWindow::UpdateChildrenPosition() {
    if (m_layoutKind == LayoutKind::Anchor)
        SAnchorLayout::Layout(this);
    else
        SLinearLayout::Layout(this, m_layoutKind == LayoutKind::Vertical);
}

void SWindow::UpdateLayout() {
    // Cleared before laying out, so a request made during the layout marks the window dirty again.
    m_layoutDirty = false;
    UpdateChildrenPosition();
    UpdateDirtyDescendants();
}

void SWindow::UpdateDirtyDescendants() {
    m_descendantDirty = false;
    for (auto& child : m_children) {
        // Hidden children are skipped and keep their dirty flags.
        if (!child->IsVisible())
            continue;
        if (child->m_layoutDirty)
            child->UpdateLayout();
        else if (child->m_descendantDirty)
            child->UpdateDirtyDescendants();
    }
}

void SWindow::Invalidate() { InvalidateRect(m_rcWindow); }

void SWindow::InvalidateRect(const CRect& rect) {
    // Nothing is redrawn for a window with no container, a hidden window or a window under a
    // hidden ancestor, or an empty rect.
    if (!m_container || !IsVisible(true) || rect.IsRectEmpty())
        return;
    m_container->OnRedraw(rect);
}

SWindow* SWindow::HitTest(CPoint pt) {
    if (!m_visible || !m_rcWindow.PtInRect(pt))
        return nullptr;
    // Children are tested last to first, the reverse of painting order, so the child drawn on top
    // wins. A message-transparent window returns null, so the hit falls to its parent, though its
    // own children can still be hit.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (SWindow* hit = (*it)->HitTest(pt))
            return hit;
    return m_msgTransparent ? nullptr : this;
}

std::vector<SAutoRefPtr<SWindow>> SWindow::Ancestors() const {
    // Holds references, so ancestors stay alive while handlers run during the walk.
    std::vector<SAutoRefPtr<SWindow>> parents;
    for (SWindow* p = m_parent; p; p = p->m_parent)
        parents.emplace_back(p);
    return parents;
}

void SWindow::NotifyParentsOfPress(UINT msg, LPARAM lParam) {
    for (auto& p : Ancestors())
        if (!p->IsDestroyed())
            p->SSendMessage(WM_PARENTNOTIFY, msg, lParam);
}

// ---- focus and capture ----

void SWindow::SetFocus() {
    if (m_container)
        m_container->OnSetSwndFocus(m_swnd);
}

void SWindow::KillFocus() {
    // Only the focused window gives up focus; IsFocused has already checked that m_container is
    // set.
    if (IsFocused())
        m_container->OnSetSwndFocus(0);
}

bool SWindow::IsFocused() const { return m_container && m_container->GetFocus() == m_swnd; }

SWND SWindow::SetCapture() { return m_container ? m_container->OnSetSwndCapture(m_swnd) : 0; }

bool SWindow::ReleaseCapture() {
    // Only the window that holds the capture can release it.
    return m_container && m_container->GetCapture() == m_swnd && m_container->OnReleaseSwndCapture();
}

// ---- timers ----

bool SWindow::SetTimer(UINT id, UINT elapse) { return m_container && m_container->SetControlTimer(m_swnd, id, elapse); }

void SWindow::KillTimer(UINT id) {
    if (m_container)
        m_container->KillControlTimer(m_swnd, id);
}

// ---- events ----

bool SWindow::FireEvent(EventArgs& evt) {
    if (m_events.IsMuted())
        return false;
    SAutoRefPtr<SWindow> keep(this);  // a handler may destroy the sender
    // Handled here when at least one of the window's own subscribers took it.
    if (m_events.FireEvent(evt) > 0)
        return true;
    if (evt.id == EVT_CMD && evt.bubbleUp) {
        // A command nobody took here is one of the window around it (a cell's is its row's):
        // offered to the subscribers above, nearest first.
        for (auto& p : Ancestors())
            if (!p->IsDestroyed() && p->m_events.FireEvent(evt) > 0)
                return true;
    }
    // An event still not taken is offered to the container if it bubbles.
    if (evt.bubbleUp && m_container)
        return m_container->OnFireEvent(evt);
    return false;
}

bool SWindow::FireCommand() {
    EventCmd e(this);
    return FireEvent(e);
}

// ---- messages ----

LRESULT SWindow::SSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL* handled) {
    // Keeps the window alive even if a handler destroys it during the message.
    SAutoRefPtr<SWindow> keep(this);
    LRESULT result = 0;
    BOOL done = ProcessSwndMessage(msg, wParam, lParam, result);
    if (handled)
        *handled = done;
    return result;
}

BOOL SWindow::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Coordinates are decoded for every message but used only by the mouse cases.
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        OnLButtonDown(pt);
        // Returning 1 marks the message handled; the default case returns 0 so callers can tell it
        // was not taken.
        return 1;
    case WM_LBUTTONUP:
        OnLButtonUp(pt);
        return 1;
    case WM_MOUSEHOVER:
        OnMouseHover(pt);
        return 1;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 1;
    case WM_SETFOCUS: {
        EventSetFocus e(this);
        FireEvent(e);
        Invalidate();
        return 1;
    }
    case WM_KILLFOCUS: {
        EventKillFocus e(this);
        FireEvent(e);
        Invalidate();
        return 1;
    }
    case WM_SHOWWINDOW:
        OnShowWindow(wParam != 0);
        return 1;
    case UM_SETSCALE:
        OnScaleChanged(static_cast<int>(wParam));
        return 1;
    case UM_SETLANGUAGE:
        OnLanguageChanged();
        return 1;
    case UM_SETCOLORIZE:
        OnColorize(static_cast<uint32_t>(wParam));
        // Colourize is passed to the whole tree here, while scale and language are passed on by
        // their handlers.
        for (auto& child : m_children)
            child->SSendMessage(UM_SETCOLORIZE, wParam);
        return 1;
    default:
        return 0;
    }
}

void SWindow::OnScaleChanged(int scale) {
    if (scale != m_scale) {
        m_scale = scale;
        // Dropping the cached skin and font makes GetSkin and GetFont rebuild them at the new
        // scale.
        m_skin.reset();
        m_fontCache.reset();
    }
    // Iterates over a copy, so a handler that adds or removes children does not break the loop.
    std::vector<SAutoRefPtr<SWindow>> children = m_children;
    for (auto& child : children)
        child->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(scale));
    RequestRelayout();
    Invalidate();
}

void SWindow::OnLanguageChanged() {
    std::vector<SAutoRefPtr<SWindow>> children = m_children;
    for (auto& child : children)
        child->SSendMessage(UM_SETLANGUAGE);
    RequestRelayout();
    Invalidate();
}

void SWindow::OnLButtonDown(CPoint pt) {
    if (m_focusable)
        SetFocus();
    // The capture keeps the button-up coming to this window even if the pointer leaves it.
    SetCapture();
    ModifyState(WndState_PushDown, 0);
}

void SWindow::OnLButtonUp(CPoint pt) {
    const bool wasDown = (m_state & WndState_PushDown) != 0;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown);
    // A click needs the press to have begun here, the release to land inside the window, and the
    // window and its ancestors to be enabled.
    if (wasDown && m_rcWindow.PtInRect(pt) && !IsDisabled(true))
        OnClick();
}

void SWindow::OnMouseHover(CPoint pt) {
    ModifyState(WndState_Hover, 0);
    EventSwndMouseHover e(this);
    FireEvent(e);
}

void SWindow::OnMouseLeave() {
    ModifyState(0, WndState_Hover);
    EventSwndMouseLeave e(this);
    FireEvent(e);
}

void SWindow::OnClick() {
    // Only a window that has an ID or a name sends a command.
    if (GetID() != 0 || !GetName().empty())
        FireCommand();
}

// ---- painting ----

void SWindow::RenderTree(CRenderTarget* rt, const CRect& dirty) {
    // Skipped when hidden, empty or outside the dirty area.
    if (!m_visible || m_rcWindow.IsRectEmpty() || (m_rcWindow & dirty).IsRectEmpty())
        return;
    // Rounded corners clip the window and all its children.
    const CSize round(m_round[0].ToPixels(m_scale), m_round[1].ToPixels(m_scale));
    if (round.cx > 0 || round.cy > 0)
        rt->PushClipRoundRect(m_rcWindow, round);
    else
        rt->PushClipRect(m_rcWindow);
    // A partly transparent window is drawn into a layer, so it and its children fade together.
    const bool layer = m_alpha < 255;
    if (layer)
        rt->PushLayer(m_alpha);
    BeforePaint(rt);
    OnPaint(rt);
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Each child is held by reference and the index loop reads the size again each time, so
        // removing a child during painting does not delete it mid-call or break the loop.
        SAutoRefPtr<SWindow> child = m_children[i];
        child->RenderTree(rt, dirty);
    }
    AfterPaint(rt);
    if (layer)
        rt->PopLayer();
    rt->PopClip();
}

void SWindow::BeforePaint(CRenderTarget* rt) {
    if (!m_colorBkgnd.IsNone())
        rt->FillSolidRect(m_rcWindow, m_colorBkgnd);
    if (SSkinObjBase* skin = GetSkin())
        skin->Draw(rt, m_rcWindow, SkinStateIndex(m_state, skin->GetStates()));
    if (!m_colorBorder.IsNone())
        rt->DrawRectangle(m_rcWindow, CPen{m_colorBorder, 1, PenStyle::Solid});
}

void SWindow::OnPaint(CRenderTarget* rt) {
    const std::wstring text = GetWindowText();
    if (!text.empty())
        DrawWindowText(rt, text, GetClientRect());
}

void SWindow::DrawWindowText(CRenderTarget* rt, const std::wstring& text, CRect rect) {
    // Font and colour are restored afterwards, so the target is left as it was found.
    FontPtr old = rt->SelectFont(GetFont());
    CColor oldColor = rt->SetTextColor(GetTextColor());
    rt->DrawText(text, rect, GetTextAlign());
    rt->SetTextColor(oldColor);
    rt->SelectFont(old);
}

}  // namespace SOUI
