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
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/XmlNesting.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

std::atomic<SWND> g_nextSwnd{1};

std::unordered_map<SWND, SWindow*>& LiveWindows() {
    thread_local std::unordered_map<SWND, SWindow*> windows;
    return windows;
}

CRenderTarget* MeasureTarget() {
    thread_local RenderTargetPtr rt = CRenderTarget::Create(1, 1);
    return rt.get();
}

int PaddingPixels(const SLayoutSize& s, int scale) {
    const int v = SLayoutSize{std::fabs(s.value), s.unit}.ToPixels(scale);
    return s.value < 0 ? -v : v;
}

std::optional<std::vector<SLayoutSize>> ParseSizeList(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    if (parts.size() != 1 && parts.size() != 2 && parts.size() != 4)
        return std::nullopt;
    std::vector<SLayoutSize> out;
    for (const std::wstring& p : parts) {
        std::optional<SLayoutSize> s = SLayoutSize::Parse(p);
        if (!s || s->value < 0)
            return std::nullopt;
        out.push_back(*s);
    }
    if (out.size() == 1)
        out = {out[0], out[0], out[0], out[0]};
    if (out.size() == 2)
        out = {out[0], out[1], out[0], out[1]};
    return out;
}

// "esc", "enter", "space", "tab", "delete", "f1".."f12", a letter or digit,
// each optionally after "ctrl+", "shift+", "alt+".
bool ParseAccelText(const std::wstring& value, UINT* key, UINT* modifiers) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L'+');
    UINT mods = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (EqualNoCase(parts[i], L"ctrl"))
            mods |= 1;
        else if (EqualNoCase(parts[i], L"shift"))
            mods |= 2;
        else if (EqualNoCase(parts[i], L"alt"))
            mods |= 4;
        else
            return false;
    }
    const std::wstring k = LowerAscii(parts.back());
    static const std::pair<const wchar_t*, UINT> kNamed[] = {
        {L"esc", VK_ESCAPE},  {L"escape", VK_ESCAPE}, {L"enter", VK_RETURN},  {L"return", VK_RETURN},
        {L"space", VK_SPACE}, {L"tab", VK_TAB},       {L"delete", VK_DELETE}, {L"del", VK_DELETE},
        {L"back", VK_BACK},   {L"left", VK_LEFT},     {L"right", VK_RIGHT},   {L"up", VK_UP},
        {L"down", VK_DOWN}};
    UINT code = 0;
    for (const auto& [name, vk] : kNamed)
        if (k == name)
            code = vk;
    if (code == 0 && k.size() == 1 && ((k[0] >= L'a' && k[0] <= L'z') || (k[0] >= L'0' && k[0] <= L'9')))
        code = static_cast<UINT>(k[0] >= L'a' ? k[0] - L'a' + L'A' : k[0]);
    if (code == 0 && k.size() >= 2 && k[0] == L'f') {
        std::optional<int> n = ParseInt(k.substr(1));
        if (n && *n >= 1 && *n <= 12)
            code = VK_F1 + static_cast<UINT>(*n - 1);
    }
    if (code == 0)
        return false;
    *key = code;
    *modifiers = mods;
    return true;
}

}  // namespace

SWindow::SWindow() : m_swnd(g_nextSwnd.fetch_add(1)) { LiveWindows()[m_swnd] = this; }

SWindow::~SWindow() {
    LiveWindows().erase(m_swnd);
    for (auto& child : m_children)
        child->m_parent = nullptr;
}

SWindow* SWindow::FromSwnd(SWND swnd) {
    auto& windows = LiveWindows();
    auto it = windows.find(swnd);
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
    if (m_container && m_container != container)
        DetachFromContainer();
    m_container = container;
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
    if (!child || child->m_parent)
        return;
    auto pos = m_children.end();
    if (after)
        for (auto it = m_children.begin(); it != m_children.end(); ++it)
            if (it->get() == after)
                pos = std::next(it);
    m_children.insert(pos, SAutoRefPtr<SWindow>(child));
    child->m_parent = this;
    child->SetContainer(m_container);
    if (child->m_scale != m_scale)
        child->SSendMessage(UM_SETSCALE, static_cast<WPARAM>(m_scale));
    RequestRelayout();
}

bool SWindow::RemoveChild(SWindow* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() != child)
            continue;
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
    for (auto& child : m_children)
        child->DetachFromContainer();
    if (m_container) {
        m_container->UnregisterAccel(m_swnd);
        m_container->OnWindowDetached(this);
    }
}

void SWindow::DoDestroy() {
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
        SAutoRefPtr<SWindow> keep = *it;
        Invalidate();
        child->DetachFromContainer();
        child->DoDestroy();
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
    while (!m_children.empty())
        DestroyChild(m_children.back().get());
}

bool SWindow::Destroy() { return m_parent ? m_parent->DestroyChild(this) : false; }

SWindow* SWindow::FindChild(const std::function<bool(const SWindow*)>& match, int depth) const {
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
    if (name.empty())
        return nullptr;
    return FindChild([name](const SWindow* w) { return w->GetName() == name; }, depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const {
    return FindChild([id](const SWindow* w) { return w->GetID() == id; }, depth);
}

SWindow* SWindow::CreateChildren(std::wstring_view xml) {
    pugi::xml_document doc;
    std::string text = "<children>" + platform::WideToUtf8(xml) + "</children>";
    if (!doc.load_buffer(text.data(), text.size())) {
        KitLog(L"malformed child layout");
        return nullptr;
    }
    if (XmlNestsDeeperThan(doc.first_child(), kMaxXmlNesting)) {
        KitLog(L"child layout of " + std::wstring(GetObjectClass()) + L" \"" + GetName() +
               L"\" refused: its elements nest deeper than " + std::to_wstring(kMaxXmlNesting) + L" levels");
        return nullptr;
    }
    const size_t before = m_children.size();
    SLayoutCreator::CreateChildren(this, doc.first_child());
    return m_children.size() > before ? m_children[before].get() : nullptr;
}

bool SWindow::CreateChildren(pugi::xml_node node) { return SLayoutCreator::CreateChildren(this, node); }

void SWindow::OnInitFinished(pugi::xml_node node) { CreateChildren(node); }

// ---- state ----

DWORD SWindow::ModifyState(DWORD add, DWORD remove, bool update) {
    const DWORD old = m_state;
    m_state = (m_state & ~remove) | add;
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
    if (m_visible == visible)
        return;
    if (update)
        Invalidate();
    m_visible = visible;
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
    if (m_parent)
        m_parent->RequestRelayout();
    if (update)
        Invalidate();
}

// ---- text ----

std::wstring SWindow::GetWindowText(bool raw) const {
    if (raw)
        return m_text;
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->tr(m_text, L"text") : m_text;
}

void SWindow::SetWindowText(const std::wstring& text) {
    if (text == m_text)
        return;
    m_text = text;
    if (m_layout.width.IsWrapContent() || m_layout.height.IsWrapContent())
        RequestRelayout();
    Invalidate();
}

ULONG_PTR SWindow::SetUserData(ULONG_PTR data) { return std::exchange(m_userData, data); }

// ---- style ----

CRect SWindow::GetStylePadding() const {
    return CRect(PaddingPixels(m_padding[0], m_scale), PaddingPixels(m_padding[1], m_scale),
                 PaddingPixels(m_padding[2], m_scale), PaddingPixels(m_padding[3], m_scale));
}

CRect SWindow::GetStyleMargin() const {
    return CRect(PaddingPixels(m_layout.extend[0], m_scale), PaddingPixels(m_layout.extend[1], m_scale),
                 PaddingPixels(m_layout.extend[2], m_scale), PaddingPixels(m_layout.extend[3], m_scale));
}

FontPtr SWindow::GetFont() const {
    if (m_fontCache && m_fontScale == m_scale)
        return m_fontCache;
    CFontDesc desc = m_font;
    if (!m_fontSet && m_parent) {
        desc = m_parent->GetFont()->GetDesc();
    } else if (!m_fontSet) {
        SApplication* app = SApplication::getSingletonPtr();
        desc = app ? app->GetDefaultFont() : CFontDesc();
        desc.size = ScaleValue(static_cast<float>(desc.size), m_scale);
    } else {
        desc.size = ScaleValue(static_cast<float>(desc.size), m_scale);
    }
    m_fontCache = CKitFont::Create(desc);
    m_fontScale = m_scale;
    return m_fontCache;
}

CColor SWindow::GetTextColor() const {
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
    if (m_multiLines) {
        flags |= DT_WORDBREAK;
    } else {
        flags |= DT_SINGLELINE | m_valign;
    }
    if (m_dotted)
        flags |= DT_END_ELLIPSIS;
    return flags | DT_NOPREFIX;
}

SSkinObjBase* SWindow::GetSkin() const {
    if (m_skinName.empty())
        return nullptr;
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
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

void SWindow::Move(const CRect& rect) {
    if (rect != m_rcWindow) {
        InvalidateRect(m_rcWindow);
        m_rcWindow = rect;
        m_layoutDirty = true;
        Invalidate();
    }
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
    CRect rc(0, 0, maxWidth > 0 ? maxWidth : 100000, 100000);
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
        if (m_layoutKind == LayoutKind::Anchor)
            content = SAnchorLayout::Measure(this, wid < 0 ? -1 : wid - padX, hei < 0 ? -1 : hei - padY);
        else
            content = SLinearLayout::Measure(this, m_layoutKind == LayoutKind::Vertical, wid < 0 ? -1 : wid - padX,
                                             hei < 0 ? -1 : hei - padY);
    }
    const std::wstring text = GetWindowText();
    if (!text.empty()) {
        CSize t = MeasureText(text, m_multiLines && wid > 0 ? wid - padX : -1);
        content.cx = std::max(content.cx, t.cx);
        content.cy = std::max(content.cy, t.cy);
    }
    CSize out(content.cx + padX, content.cy + padY);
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
    m_layoutDirty = false;
    UpdateChildrenPosition();
    UpdateDirtyDescendants();
}

void SWindow::UpdateDirtyDescendants() {
    m_descendantDirty = false;
    for (auto& child : m_children) {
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
    if (!m_container || !IsVisible(true) || rect.IsRectEmpty())
        return;
    m_container->OnRedraw(rect);
}

SWindow* SWindow::HitTest(CPoint pt) {
    if (!m_visible || !m_rcWindow.PtInRect(pt))
        return nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (SWindow* hit = (*it)->HitTest(pt))
            return hit;
    return m_msgTransparent ? nullptr : this;
}

// ---- focus and capture ----

void SWindow::SetFocus() {
    if (m_container)
        m_container->OnSetSwndFocus(m_swnd);
}

void SWindow::KillFocus() {
    if (IsFocused())
        m_container->OnSetSwndFocus(0);
}

bool SWindow::IsFocused() const { return m_container && m_container->GetFocus() == m_swnd; }

SWND SWindow::SetCapture() { return m_container ? m_container->OnSetSwndCapture(m_swnd) : 0; }

bool SWindow::ReleaseCapture() {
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
    if (m_events.FireEvent(evt) > 0)
        return true;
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
    SAutoRefPtr<SWindow> keep(this);
    LRESULT result = 0;
    BOOL done = ProcessSwndMessage(msg, wParam, lParam, result);
    if (handled)
        *handled = done;
    return result;
}

BOOL SWindow::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        OnLButtonDown(pt);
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
        m_skin.reset();
        m_fontCache.reset();
    }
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
    SetCapture();
    ModifyState(WndState_PushDown, 0);
}

void SWindow::OnLButtonUp(CPoint pt) {
    const bool wasDown = (m_state & WndState_PushDown) != 0;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown);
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

void SWindow::OnClick() {}

// ---- painting ----

void SWindow::RenderTree(CRenderTarget* rt, const CRect& dirty) {
    if (!m_visible || m_rcWindow.IsRectEmpty() || (m_rcWindow & dirty).IsRectEmpty())
        return;
    const CSize round(m_round[0].ToPixels(m_scale), m_round[1].ToPixels(m_scale));
    if (round.cx > 0 || round.cy > 0)
        rt->PushClipRoundRect(m_rcWindow, round);
    else
        rt->PushClipRect(m_rcWindow);
    const bool layer = m_alpha < 255;
    if (layer)
        rt->PushLayer(m_alpha);
    BeforePaint(rt);
    OnPaint(rt);
    for (size_t i = 0; i < m_children.size(); ++i) {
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
    FontPtr old = rt->SelectFont(GetFont());
    CColor oldColor = rt->SetTextColor(GetTextColor());
    rt->DrawText(text, rect, GetTextAlign());
    rt->SetTextColor(oldColor);
    rt->SelectFont(old);
}

// ---- attributes ----

bool SWindow::ParseFont(const std::wstring& value) {
    SApplication* app = SApplication::getSingletonPtr();
    CFontDesc desc = m_fontSet ? m_font : (app ? app->GetDefaultFont() : CFontDesc());
    for (const std::wstring& part : SplitTrimmed(value, L',')) {
        size_t colon = part.find(L':');
        if (colon == std::wstring::npos)
            return false;
        std::wstring key = LowerAscii(TrimBlanks(part.substr(0, colon)));
        std::wstring v(TrimBlanks(part.substr(colon + 1)));
        if (key == L"face") {
            desc.face = v;
        } else if (key == L"size") {
            std::optional<int> n = ParseInt(v);
            if (!n || *n < 1 || *n > 500)
                return false;
            desc.size = *n;
        } else if (key == L"bold" || key == L"italic" || key == L"underline" || key == L"strike") {
            bool on = ParseBool(v);
            (key == L"bold"        ? desc.bold
             : key == L"italic"    ? desc.italic
             : key == L"underline" ? desc.underline
                                   : desc.strike) = on;
        } else {
            return false;
        }
    }
    m_font = desc;
    m_fontSet = true;
    m_fontCache.reset();
    return true;
}

bool SWindow::ParseAccel(const std::wstring& value) {
    UINT key = 0, mods = 0;
    if (!ParseAccelText(value, &key, &mods))
        return false;
    if (m_container)
        m_container->UnregisterAccel(m_swnd);
    m_accelKey = key;
    m_accelModifiers = mods;
    if (m_container)
        m_container->RegisterAccel(key, mods, m_swnd);
    return true;
}

HRESULT SWindow::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    auto colorAttr = [&](CColor& target) {
        std::optional<CColor> c = ParseKitColor(value);
        if (!c)
            return E_FAIL;
        target = *c;
        return S_OK;
    };
    auto layoutResult = [](bool ok) { return ok ? S_OK : E_FAIL; };

    if (name == L"class") {
        ApplyStyleClass(value, loading);
        return S_OK;
    }
    if (name == L"text") {
        SetWindowText(value);
        return S_OK;
    }
    if (name == L"tip" || name == L"tooltip") {
        m_toolTip = value;
        return S_FALSE;
    }
    if (name == L"data") {
        std::optional<int> v = ParseInt(value);
        if (!v)
            return E_FAIL;
        m_userData = static_cast<ULONG_PTR>(static_cast<uint32_t>(*v));
        return S_FALSE;
    }
    if (name == L"visible" || name == L"show") {
        SetVisible(ParseBool(value), !loading);
        return S_OK;
    }
    if (name == L"enable") {
        EnableWindow(ParseBool(value), !loading);
        return S_OK;
    }
    if (name == L"disable") {
        EnableWindow(!ParseBool(value), !loading);
        return S_OK;
    }
    if (name == L"check") {
        SetCheck(ParseBool(value));
        return S_OK;
    }
    if (name == L"pos")
        return layoutResult(m_layout.ParsePos(value));
    if (name == L"size")
        return layoutResult(m_layout.ParseSize(value));
    if (name == L"width")
        return layoutResult(m_layout.ParseWidth(value));
    if (name == L"height")
        return layoutResult(m_layout.ParseHeight(value));
    if (name == L"offset")
        return layoutResult(m_layout.ParseOffset(value));
    if (name == L"extend" || name == L"margin")
        return layoutResult(m_layout.ParseExtend(value));
    if (name == L"weight") {
        std::optional<double> w = ParseFloat(value);
        if (!w || *w < 0 || *w > 10000)
            return E_FAIL;
        m_layout.weight = static_cast<float>(*w);
        return S_OK;
    }
    if (name == L"layout_gravity") {
        std::optional<Gravity> g = ParseGravity(value);
        if (!g)
            return E_FAIL;
        m_layout.gravity = *g;
        return S_OK;
    }
    if (name == L"gravity") {
        std::optional<Gravity> g = ParseGravity(value);
        if (!g)
            return E_FAIL;
        m_childGravity = *g;
        return S_OK;
    }
    if (name == L"interval") {
        std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
        if (!s || s->value < 0)
            return E_FAIL;
        m_interval = *s;
        return S_OK;
    }
    if (name == L"layout") {
        if (EqualNoCase(value, L"hbox") || EqualNoCase(value, L"horizontal"))
            m_layoutKind = LayoutKind::Horizontal;
        else if (EqualNoCase(value, L"vbox") || EqualNoCase(value, L"vertical"))
            m_layoutKind = LayoutKind::Vertical;
        else if (EqualNoCase(value, L"soui") || EqualNoCase(value, L"anchor"))
            m_layoutKind = LayoutKind::Anchor;
        else
            return E_FAIL;
        return S_OK;
    }
    if (name == L"padding" || name == L"inset") {
        std::optional<std::vector<SLayoutSize>> v = ParseSizeList(value);
        if (!v)
            return E_FAIL;
        for (int i = 0; i < 4; ++i)
            m_padding[i] = (*v)[i];
        return S_OK;
    }
    if (name == L"skin") {
        if (!value.empty()) {
            SApplication* app = SApplication::getSingletonPtr();
            if (!app || !app->GetSkinPool().HasSkin(value))
                return E_FAIL;
        }
        m_skinName = value;
        m_skin.reset();
        return S_OK;
    }
    if (name == L"ncskin")
        return S_FALSE;
    if (name == L"round") {
        std::vector<std::wstring> parts = SplitTrimmed(value, L',');
        if (parts.size() != 1 && parts.size() != 2)
            return E_FAIL;
        SLayoutSize r[2];
        for (size_t i = 0; i < parts.size(); ++i) {
            std::optional<SLayoutSize> s = SLayoutSize::Parse(parts[i]);
            // -1 (no rounding) is allowed as the dialogs pass it.
            if (!s || (s->value < 0 && !s->IsWrapContent()))
                return E_FAIL;
            r[i] = s->IsWrapContent() ? SLayoutSize() : *s;
        }
        m_round[0] = r[0];
        m_round[1] = parts.size() == 2 ? r[1] : r[0];
        return S_OK;
    }
    if (name == L"colorbkgnd")
        return colorAttr(m_colorBkgnd);
    if (name == L"colorborder")
        return colorAttr(m_colorBorder);
    if (name == L"colortext")
        return colorAttr(m_textColors[0]);
    if (name == L"colortexthover")
        return colorAttr(m_textColors[1]);
    if (name == L"colortextpush")
        return colorAttr(m_textColors[2]);
    if (name == L"colortextdisable")
        return colorAttr(m_textColors[3]);
    if (name == L"font")
        return ParseFont(value) ? S_OK : E_FAIL;
    if (name == L"fontsize")
        return ParseFont(L"size:" + value) ? S_OK : E_FAIL;
    if (name == L"align") {
        if (EqualNoCase(value, L"left"))
            m_align = DT_LEFT;
        else if (EqualNoCase(value, L"center"))
            m_align = DT_CENTER;
        else if (EqualNoCase(value, L"right"))
            m_align = DT_RIGHT;
        else
            return E_FAIL;
        return S_OK;
    }
    if (name == L"valign") {
        if (EqualNoCase(value, L"top"))
            m_valign = DT_TOP;
        else if (EqualNoCase(value, L"middle") || EqualNoCase(value, L"center"))
            m_valign = DT_VCENTER;
        else if (EqualNoCase(value, L"bottom"))
            m_valign = DT_BOTTOM;
        else
            return E_FAIL;
        return S_OK;
    }
    if (name == L"dotted") {
        m_dotted = ParseBool(value);
        return S_OK;
    }
    if (name == L"multilines" || name == L"multiline") {
        m_multiLines = ParseBool(value);
        return S_OK;
    }
    if (name == L"alpha") {
        std::optional<int> v = ParseInt(value);
        if (!v || *v < 0 || *v > 255)
            return E_FAIL;
        m_alpha = static_cast<uint8_t>(*v);
        return S_OK;
    }
    if (name == L"cursor") {
        m_cursor = value;
        return S_FALSE;
    }
    if (name == L"focusable") {
        m_focusable = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"msgtransparent") {
        m_msgTransparent = ParseBool(value);
        return S_FALSE;
    }
    if (name == L"accel")
        return ParseAccel(value) ? S_FALSE : E_FAIL;
    return SObject::OnAttribute(name, value, loading);
}

HRESULT SWindow::AfterAttribute(const std::wstring& name, const std::wstring& value, bool loading, HRESULT hr) {
    if (hr == S_OK && !loading) {
        RequestRelayout();
        Invalidate();
    }
    return hr;
}

}  // namespace SOUI
