/*
 * Implements a horizontally scrolling list view fed by an adapter. Each shown item is an
 * SItemPanel built from the XML template that OnInitFinished stores, and SetAdapter refuses
 * adapters until that template exists. RefreshItems keeps panels only for the indices inside the
 * client width: it reuses panels by index and view type, takes others from the pool, and returns
 * the rest. The adapter's observer drives OnDataRefresh, OnItemRefresh and OnDataInvalidated.
 * These are deferred while the list is hidden and replayed by OnShowWindow. Selection, keyboard
 * moves, wheel and scroll-bar input all end in SetSel or SetScrollPos, and the focus of a control
 * inside the selected panel is remembered across the list losing and regaining focus.
 */
#include "ui/kit/SListViewExHor.h"

#include "platform/kit/controls/ItemTemplate.h"

#include <algorithm>
#include <utility>

#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "ui/kit/EventListHorMouseLeave.h"

namespace SOUI {
namespace {

// These are the codes reported in EventScroll: the first for thumb drags and clicks on the bar,
// the second for wheel scrolling.
constexpr UINT kScrollThumbTrack = 5;
constexpr UINT kScrollLine = 0;

// Rounds to the nearest value for positive inputs. For example, 40 at scale 150 gives (6000 + 50)
// / 100 = 60.
int MulDivRound(int value, int num, int den) { return static_cast<int>((int64_t(value) * num + den / 2) / den); }

// Sizes and switches kept for the next layout: nothing to refresh now.
HRESULT SetQuietSize(const std::wstring& value, SLayoutSize& target) {
    // Every well-formed value is reported as S_FALSE, so the change waits for the next layout.
    return ParseSizeAttr(value, target) == E_FAIL ? E_FAIL : S_FALSE;
}

// A switch written as a number: 1 is on, anything else off.
HRESULT SetQuietSwitch(const std::wstring& value, bool& target) {
    int n = 0;
    // The parse result is returned unchanged, and the switch is set from n in every case.
    const HRESULT hr = ParseIntAttr(value, n, S_FALSE);
    target = n == 1;
    return hr;
}

}  // namespace

SListViewExHor::SListViewExHor() : m_observer(std::make_unique<SListViewExHorDataSetObserver>(this)) {
    // Made focusable so that the list receives key messages.
    SetAttribute(L"focusable", L"1");
    // Registers the mouse-leave event so that subscribers can attach to it by name.
    GetEventSet()->addEvent(EVT_LISTHOR_MOUSE_LEAVE, kEventListHorMouseLeaveName);
}

SListViewExHor::~SListViewExHor() {
    // OnDestroy already unregisters and clears the adapter, so this runs only when the control is
    // destroyed without that step.
    if (m_adapter)
        m_adapter->unregisterDataSetObserver(m_observer.get());
}

void SListViewExHor::OnDestroy() {
    if (m_adapter)
        m_adapter->unregisterDataSetObserver(m_observer.get());
    // Clearing the adapter here keeps the destructor from unregistering a second time.
    m_adapter = nullptr;
    SWindow::OnDestroy();
}

bool SListViewExHor::SetAdapter(ILvAdapter* adapter) {
    // Items are built from the template read in OnInitFinished. Without it the adapter is refused
    // and false is returned.
    if (!m_hasTemplate)
        return false;
    if (m_adapter) {
        m_adapter->unregisterDataSetObserver(m_observer.get());
        // The panels of the old adapter are destroyed rather than pooled, because their children
        // were built for its view types.
        for (const auto& panel : m_panels.GetAll())
            DestroyChild(panel.get());
        m_panels.Clear();
        m_visible.clear();
    }
    m_adapter = adapter;
    // The selection and the scroll position start over for every adapter, including a null one,
    // which leaves an empty list.
    m_sel = -1;
    m_bar.SetPos(0);
    if (!m_adapter)
        return true;
    m_adapter->registerDataSetObserver(m_observer.get());
    // The first refresh builds the shown items. It is deferred when the list is hidden.
    OnDataRefresh();
    return true;
}

// ---- geometry ----

int SListViewExHor::ItemWidth() const { return std::max(1, m_itemWidth.ToPixels(GetScale())); }

int SListViewExHor::DividerWidth() const { return std::max(0, m_dividerSize.ToPixels(GetScale())); }

int SListViewExHor::TotalWidth() const {
    const int count = m_adapter ? m_adapter->getCount() : 0;
    // This is count times Pitch() less one DividerWidth(). An empty list has width 0.
    return count > 0 ? count * Pitch() - DividerWidth() : 0;
}

int SListViewExHor::ItemHeight() const {
    const int height = GetClientRect().Height();
    if (m_itemMaxHeight <= 0)
        return height;
    // itemmaxheight is given in unscaled pixels and is scaled by percent, then capped by the
    // client height. 0 or less means the full client height.
    return std::min(height, MulDivRound(m_itemMaxHeight, GetScale(), 100));
}

CRect SListViewExHor::ItemRect(int index) const {
    const CRect client = GetClientRect();
    // Items run left to right from the client left edge and are shifted by the scroll position.
    // Their height comes from ItemHeight and starts at the client top.
    const int left = client.left + index * Pitch() - m_bar.GetPos();
    return {left, client.top, left + ItemWidth(), client.top + ItemHeight()};
}

bool SListViewExHor::NeedsScrollBar() const { return GetClientRect().Width() < TotalWidth(); }

int SListViewExHor::ItemAtPoint(CPoint pt) const {
    // Only items that currently have panels are hit-tested, so points past the last shown item
    // give -1.
    for (const auto& [index, panel] : m_visible)
        if (ItemRect(index).PtInRect(pt))
            return index;
    return -1;
}

SItemPanel* SListViewExHor::GetItemPanel(int index) const {
    auto it = m_visible.find(index);
    return it == m_visible.end() ? nullptr : it->second;
}

// ---- data ----

void SListViewExHor::OnDataRefresh() {
    if (!m_adapter)
        return;
    if (!IsVisible(true)) {
        // While hidden, the refresh is only recorded. -1 in m_pendingItem stands for a full
        // refresh, replayed by OnShowWindow.
        m_updatePending = true;
        m_pendingItem = -1;
        return;
    }
    ++m_dataRefreshes;
    // Every shown item is filled again in the panel it has, so that the pointer, the press
    // and the focus stay with the item they are on.
    m_refill = true;
    // A selection past the new item count is dropped without any selection event.
    if (m_sel >= m_adapter->getCount())
        m_sel = -1;
    RecalcScrollBar();
    RefreshItems();
}

void SListViewExHor::OnDataInvalidated() {
    m_dataInvalidated = true;
    // The rebuild is deferred to AfterPaint, which runs RefreshItems on the next paint.
    Invalidate();
}

void SListViewExHor::OnItemRefresh(int index) {
    if (!m_adapter)
        return;
    if (!IsVisible(true)) {
        m_updatePending = true;
        // -2 means nothing is pending, so the first hidden item refresh remembers its index. Any
        // further pending refresh becomes a full one. For example, refreshes of items 3 and 5
        // while hidden replay as a single OnDataRefresh.
        m_pendingItem = m_pendingItem == -2 ? index : -1;
        return;
    }
    SItemPanel* panel = GetItemPanel(index);
    // Items without a panel are not shown, so there is nothing to redraw now. They are filled when
    // they scroll into view.
    if (!panel)
        return;
    ++m_itemRefreshes;
    // With a fixed width, only this panel is refilled in place. Otherwise the shown items are laid
    // out again with RefreshItems.
    if (m_fixedWidth)
        m_adapter->getView(index, panel, TemplateFor(panel->GetViewType()));
    else
        RefreshItems();
    Invalidate();
}

void SListViewExHor::OnShowWindow(bool show) {
    SWindow::OnShowWindow(show);
    // The replay runs only when the list becomes visible along its whole parent chain and
    // something is pending.
    if (!show || !IsVisible(true) || !m_updatePending)
        return;
    const int pending = m_pendingItem;
    // The pending state is reset before the replay, so the replayed call starts from a clean
    // state.
    m_updatePending = false;
    m_pendingItem = -2;
    if (pending == -1)
        OnDataRefresh();
    else
        OnItemRefresh(pending);
}

// ---- layout ----

void SListViewExHor::RecalcScrollBar() {
    const CRect client = GetClientRect();
    const int page = client.Width(), total = TotalWidth();
    m_barShown = false;
    if (page < total) {
        // When "mouseinshowscroll" is on, the bar is shown only while the pointer is inside the
        // list.
        if (!m_mouseInShowScroll || m_mouseInside) {
            m_barShown = true;
            m_bar.SetRange(total, page);
        }
    } else {
        // When everything fits, the range is set to a single page and the position goes back to 0,
        // so no item stays scrolled out.
        m_bar.SetRange(page, page);
        m_bar.SetPos(0);
    }
    const int sb = m_sbWidth.ToPixels(GetScale());
    // The bar lies along the bottom of the client area and is sbwid high. Item heights do not
    // shrink for it.
    m_bar.SetRect(CRect(client.left, client.bottom - sb, client.right, client.bottom));
    Invalidate();
}

pugi::xml_node SListViewExHor::TemplateFor(int viewType) const {
    // The view type count is passed so that the template lookup can pick the per-type template.
    return ItemTemplateFor(m_template.document_element(), m_adapter ? m_adapter->getViewTypeCount() : 0, viewType);
}

SItemPanel* SListViewExHor::TakePanel(int viewType) {
    // The callback builds a panel's children from the template's element children and hooks the
    // panel's click and its descendants' hover, leave and kill-focus events to this list.
    return m_panels.Take(this, viewType, [&](SItemPanel& panel) {
        if (pugi::xml_node tmpl = TemplateFor(viewType)) {
            // The template's own attributes describe the list's items, not the panel.
            for (pugi::xml_node child : tmpl.children())
                if (child.type() == pugi::node_element)
                    panel.CreateChildren(child);
        }
        panel.SubscribeEvent(EVT_ITEMPANEL_CLICK, Subscriber(&SListViewExHor::OnPanelClick, this));
        SubscribeDescendants(&panel);
    });
}

void SListViewExHor::SubscribeDescendants(SWindow* window) {
    window->SubscribeEvent(EVT_MOUSE_HOVER, Subscriber(&SListViewExHor::OnDescendantHover, this));
    window->SubscribeEvent(EVT_MOUSE_LEAVE, Subscriber(&SListViewExHor::OnDescendantHover, this));
    window->SubscribeEvent(EVT_KILLFOCUS, Subscriber(&SListViewExHor::OnDescendantKillFocus, this));
    // Recurses over the children present now. Windows added later to a panel are not subscribed.
    for (size_t i = 0; i < window->GetChildrenCount(); ++i)
        SubscribeDescendants(window->GetChild(i));
}

SItemPanel* SListViewExHor::PanelOf(const SWindow* window) const {
    // Walks up from the window to the ancestor that is a direct child of the list. It gives null
    // for windows outside the list, for the list itself and for direct children that are not
    // panels.
    for (; window && window != this; window = window->GetParent())
        if (window->GetParent() == this)
            if (auto* panel = dynamic_cast<SItemPanel*>(const_cast<SWindow*>(window)))
                return panel;
    return nullptr;
}

bool SListViewExHor::OnDescendantKillFocus(EventArgs* evt) {
    const auto* child = dynamic_cast<SWindow*>(evt->sender);
    SItemPanel* current = GetItemPanel(m_sel);
    // Only focus leaving a control inside the selected item is tracked.
    if (!child || !current || PanelOf(child) != current)
        return false;
    // The focus is already the new window's: kept only when it leaves the list.
    ISwndContainer* container = GetContainer();
    const SWindow* now = container ? SWindow::FromSwnd(container->GetFocus()) : nullptr;
    while (now && now != this)
        now = now->GetParent();
    // The walk ends at the list when the new focus is inside it, or at null when it is outside.
    // The child is remembered only when the focus has left the list. A move inside the list
    // forgets any earlier stored focus.
    m_storedFocus = now ? 0 : child->GetSwnd();
    return false;
}

void SListViewExHor::RestorePanelFocus() {
    // The stored handle is used once. It is cleared whether or not the focus is restored.
    SWindow* stored = SWindow::FromSwnd(m_storedFocus);
    m_storedFocus = 0;
    SItemPanel* current = GetItemPanel(m_sel);
    // The focus returns only to a visible, enabled control that is still inside the selected
    // panel, and never to the panel itself.
    if (stored && current && stored != current && PanelOf(stored) == current && stored->IsVisible(true) &&
        !stored->IsDisabled(true))
        stored->SetFocus();
}

void SListViewExHor::ReturnPanel(SItemPanel* panel) {
    // The check and hover states are cleared so that a pooled panel reused for another index
    // starts plain.
    panel->ModifyState(0, WndState_Check | WndState_Hover, false);
    // The panel is hidden with its events muted, so hiding it fires no visibility events.
    panel->SetEventMute(true);
    panel->SetVisible(false, false);
    panel->SetEventMute(false);
    m_panels.Return(panel);
}

void SListViewExHor::RefreshItems() {
    if (!m_adapter)
        return;
    const CRect client = GetClientRect();
    const int count = m_adapter->getCount();
    const int pitch = Pitch(), pos = m_bar.GetPos();
    // Example: with a pitch of 100, a scroll position of 250 and a client 300 wide, first is 2,
    // and items 2 to 5 get panels, because item 6 starts at 350 and is past the width.
    const int first = std::max(0, pos / pitch);
    std::map<int, SItemPanel*> visible;
    std::map<int, SItemPanel*> old = std::move(m_visible);
    m_visible.clear();
    // The refill flag is consumed here, so only the first layout after OnDataRefresh refills the
    // reused panels.
    const bool refill = std::exchange(m_refill, false);
    for (int index = first; index < count && index * pitch - pos < client.Width(); ++index) {
        const int viewType = m_adapter->getItemViewType(index);
        SItemPanel* panel = nullptr;
        // A panel is reused only for the same index and the same view type. Otherwise the old
        // panel goes back to the pool below.
        if (auto it = old.find(index); it != old.end() && it->second->GetViewType() == viewType) {
            panel = it->second;
            old.erase(it);
            if (refill)
                m_adapter->getView(index, panel, TemplateFor(viewType));
        } else {
            panel = TakePanel(viewType);
            panel->SetItemIndex(index);
            // The new panel is shown with events muted, and then filled by the adapter.
            panel->SetEventMute(true);
            panel->SetVisible(true, false);
            panel->SetEventMute(false);
            m_adapter->getView(index, panel, TemplateFor(viewType));
        }
        panel->SetItemIndex(index);
        // The check state always follows m_sel, whether the panel is reused or new.
        panel->ModifyState(index == m_sel ? WndState_Check : 0, index == m_sel ? 0 : WndState_Check, false);
        panel->Move(ItemRect(index));
        visible[index] = panel;
    }
    // Panels of items no longer shown are returned to the pool.
    for (auto& [index, panel] : old)
        ReturnPanel(panel);
    m_visible = std::move(visible);
    Invalidate();
}

void SListViewExHor::UpdateChildrenPosition() {
    RecalcScrollBar();
    RefreshItems();
}

// ---- selection and scrolling ----

void SListViewExHor::SetSel(int index, bool notify) {
    // The call is ignored without an adapter, while selection is blocked, or for an index past the
    // last item. Negative indexes mean no selection.
    if (!m_adapter || m_selBlocked || index >= m_adapter->getCount())
        return;
    if (index < 0)
        index = -1;
    const int old = m_sel;
    // The changing event fires even when the index equals the current selection, and a handler can
    // cancel it.
    if (notify) {
        EventLVSelChanging changing(this);
        changing.oldSel = old;
        changing.newSel = index;
        FireEvent(changing);
        if (changing.cancel) {
            m_sel = old;
            return;
        }
    }
    if (index == old)
        return;
    m_sel = index;
    m_storedFocus = 0;
    // If the focus is on a control inside the old item, it moves to the list itself before the
    // item loses its check state.
    if (SItemPanel* panel = GetItemPanel(old)) {
        // The old item drops its focused child: the keys stay with the list.
        ISwndContainer* container = GetContainer();
        if (container && PanelOf(SWindow::FromSwnd(container->GetFocus())) == panel)
            SetFocus();
        panel->ModifyState(0, WndState_Check);
        panel->Invalidate();
    }
    if (SItemPanel* panel = GetItemPanel(index)) {
        panel->ModifyState(WndState_Check, 0);
        panel->Invalidate();
    }
    Invalidate();
    if (notify) {
        EventLVSelChanged changed(this);
        changed.oldSel = old;
        changed.newSel = index;
        FireEvent(changed);
    }
}

bool SListViewExHor::SetScrollPos(int pos, UINT code) {
    // When the bar reports no change, nothing is laid out and no scroll event fires.
    if (!m_bar.SetPos(pos))
        return false;
    RefreshItems();
    FireScroll(code);
    return true;
}

void SListViewExHor::FireScroll(UINT code) {
    EventScroll e(this);
    e.code = static_cast<int>(code);
    e.pos = m_bar.GetPos();
    e.vertical = false;
    FireEvent(e);
}

void SListViewExHor::ScrollItemIntoView(int index) {
    const int count = m_adapter ? m_adapter->getCount() : 0;
    if (index < 0 || index >= count)
        return;
    const int page = GetClientRect().Width(), pos = m_bar.GetPos();
    const int left = index * Pitch(), right = left + ItemWidth();
    // An item cut off on the left is scrolled flush left. One cut off on the right is scrolled so
    // that its pitch ends at the page edge. The last item uses the bar's maximum position.
    if (left < pos)
        SetScrollPos(left);
    else if (right > pos + page)
        SetScrollPos(index == count - 1 ? m_bar.GetMaxPos() : (index + 1) * Pitch() - page);
}

bool SListViewExHor::OnPanelClick(EventArgs* evt) {
    // Selected first, so that the focus comes back only into the item clicked.
    if (auto* panel = dynamic_cast<SItemPanel*>(evt->sender))
        SetSel(panel->GetItemIndex(), true);
    // Setting the focus leads to WM_SETFOCUS and RestorePanelFocus. The stored focus was cleared
    // by SetSel when the selection changed.
    SetFocus();
    return false;
}

bool SListViewExHor::OnKeyDown(UINT vk) {
    // The adapter is not checked here. ProcessSwndMessage calls this only when one is set.
    const int count = m_adapter->getCount();
    const int page = GetClientRect().Width();
    int target = -1;
    if (vk == VK_RIGHT) {
        // With no selection (-1), Right selects item 0, while Left does nothing.
        if (m_sel < count - 1)
            target = m_sel + 1;
    } else if (vk == VK_LEFT) {
        if (m_sel > 0)
            target = m_sel - 1;
    } else if (vk == VK_PRIOR || vk == VK_HOME) {
        // Home and Page Up scroll first, then select the first item that has a panel after the
        // scroll. End and Page Down select the last such item.
        SetScrollPos(vk == VK_HOME ? 0 : m_bar.GetPos() - page);
        if (!m_visible.empty())
            target = m_visible.begin()->first;
    } else if (vk == VK_NEXT || vk == VK_END) {
        SetScrollPos(vk == VK_END ? m_bar.GetMaxPos() : m_bar.GetPos() + page);
        if (!m_visible.empty())
            target = m_visible.rbegin()->first;
    } else {
        return false;
    }
    if (target >= 0) {
        ScrollItemIntoView(target);
        SetSel(target, true);
    }
    // The handled keys are reported as handled even when the selection does not change.
    return true;
}

// ---- mouse ----

bool SListViewExHor::HoverIsInside() const {
    ISwndContainer* container = GetContainer();
    // The pointer counts as inside when the hovered window is the list or any window below it.
    for (SWindow* w = container ? FromSwnd(container->GetHover()) : nullptr; w; w = w->GetParent())
        if (w == this)
            return true;
    return false;
}

void SListViewExHor::UpdateMouseInside() {
    const bool inside = HoverIsInside();
    // This acts only on a change between inside and outside. It is called from the list's own
    // hover and leave and from those of every subscribed descendant.
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    // With "mouseinshowscroll", entering or leaving shows or hides the bar and lays out the items
    // again.
    if (m_mouseInShowScroll && NeedsScrollBar() && m_barShown != inside) {
        RecalcScrollBar();
        RefreshItems();
    }
    if (!inside) {
        // The leave event fires when the pointer has left the list and all of its items.
        EventListHorMouseLeave e(this);
        FireEvent(e);
    }
}

bool SListViewExHor::OnDescendantHover(EventArgs*) {
    UpdateMouseInside();
    return false;
}

void SListViewExHor::OnMouseHover(CPoint pt) {
    SWindow::OnMouseHover(pt);
    UpdateMouseInside();
}

void SListViewExHor::OnMouseLeave() {
    SWindow::OnMouseLeave();
    UpdateMouseInside();
}

BOOL SListViewExHor::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const CPoint pt(PointParamX(lParam), PointParamY(lParam));
    switch (msg) {
    case WM_MOUSEWHEEL: {
        // Returning 0 leaves the wheel to other handlers when there is nothing to scroll.
        if (!m_adapter || !m_bar.IsNeeded())
            return 0;
        // Each wheel notch moves the position by one item pitch.
        SetScrollPos(m_bar.GetPos() - CScrollBarPart::WheelNotches(wParam) * Pitch(), kScrollLine);
        return 1;
    }
    case WM_SETFOCUS:
        SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
        // The base class handles the focus first. Then the control remembered in the selected item
        // gets the focus back.
        RestorePanelFocus();
        return 1;
    case WM_LBUTTONDOWN:
        // Every press focuses the list. Presses on items are handled through the panels' click
        // events.
        SetFocus();
        if (m_barShown && m_bar.GetRect().PtInRect(pt)) {
            // The mouse is captured so that a thumb drag keeps receiving moves outside the list.
            SetCapture();
            // A press that moves the bar is reported as thumb tracking.
            if (m_bar.OnLButtonDown(pt))
                SetScrollPos(m_bar.GetPos(), kScrollThumbTrack);
        }
        return 1;
    case WM_MOUSEMOVE:
        UpdateMouseInside();
        if (m_bar.IsDragging() && m_bar.OnMouseMove(pt)) {
            RefreshItems();
            FireScroll(kScrollThumbTrack);
        }
        return 1;
    case WM_LBUTTONUP:
        if (m_bar.IsDragging()) {
            m_bar.OnLButtonUp();
            ReleaseCapture();
        }
        return 1;
    case WM_KEYDOWN:
        if (!m_adapter)
            return 0;
        // With "wanttab", the selected item sees the key first. Keys it handles do not move the
        // selection.
        if (SItemPanel* panel = m_wantTab ? GetItemPanel(m_sel) : nullptr) {
            // The current item sees the key first (a tab between its own controls).
            BOOL handled = 0;
            panel->SSendMessage(msg, wParam, lParam, &handled);
            if (handled)
                return 1;
        }
        return OnKeyDown(static_cast<UINT>(wParam)) ? 1 : 0;
    default:
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
}

// ---- painting ----

void SListViewExHor::AfterPaint(CRenderTarget* rt) {
    // This handles the rebuild requested by OnDataInvalidated. The Invalidate inside RefreshItems
    // asks for another paint.
    if (m_dataInvalidated) {
        m_dataInvalidated = false;
        RefreshItems();
    }
    SApplication* app = SApplication::getSingletonPtr();
    auto skinOf = [&](const std::wstring& name) -> SkinPtr {
        // No application, an empty name or an unknown skin name gives no skin.
        return app && !name.empty() && app->GetSkinPool().HasSkin(name) ? app->GetSkinPool().GetSkin(name, GetScale())
                                                                        : SkinPtr();
    };
    const SkinPtr border = skinOf(m_itemBorderSkin), divider = skinOf(m_dividerSkin);
    rt->PushClipRect(GetClientRect());
    for (const auto& [index, panel] : m_visible) {
        const CRect item = ItemRect(index);
        // The border is drawn only when the selected item currently has a panel.
        if (index == m_sel && border)
            border->Draw(rt, item, 0);
        // A divider follows every shown item, the last one included.
        if (divider && DividerWidth() > 0)
            divider->Draw(rt, CRect(item.right, item.top, item.right + DividerWidth(), item.bottom), 0);
    }
    // The scroll bar is drawn after the clip is removed, over the items.
    rt->PopClip();
    if (m_barShown)
        m_bar.Draw(rt, nullptr, false);
}

// ---- attributes ----

void SListViewExHor::OnInitFinished(pugi::xml_node node) {
    pugi::xml_node tmpl = node.child("template");
    if (!tmpl)
        return;
    m_template.append_copy(tmpl);
    m_hasTemplate = true;
    // A positive itemWidth on the template fixes the item width. This lets OnItemRefresh refill a
    // single panel in place.
    std::optional<SLayoutSize> width = SLayoutSize::Parse(platform::Utf8ToWide(tmpl.attribute("itemWidth").value()));
    if (width && width->ToPixels(100) > 0) {
        m_itemWidth = *width;
        m_fixedWidth = true;
    } else {
        const char* def = tmpl.attribute("defHeight").value();
        // Without itemWidth, the template's defHeight sets the item width. When defHeight is
        // absent it defaults to "30dp", and when it fails to parse it falls back to 30dp.
        m_itemWidth = SLayoutSize::Parse(platform::Utf8ToWide(*def ? def : "30dp")).value_or(SLayoutSize::Dp(30));
        m_fixedWidth = false;
    }
    // Without an adapter this returns at once. With one set, the items are built from the new
    // template.
    OnDataRefresh();
}

const SAttrTable<SListViewExHor>& SListViewExHor::GetAttributeTable() {
    using L = SListViewExHor;
    using V = const std::wstring&;
    // Accepted and ignored, so these names do not reach SWindow.
    constexpr auto ignored = [](L&, V, bool) { return S_FALSE; };
    static const SAttrTable<SListViewExHor> table{
        {L"itemborderstyle",
         [](L& l, V v, bool) {
             l.m_itemBorderSkin = v;
             return S_FALSE;
         }},
        {L"dividerskin",
         [](L& l, V v, bool) {
             l.m_dividerSkin = v;
             return S_OK;
         }},
        {L"dividersize", [](L& l, V v, bool) { return SetQuietSize(v, l.m_dividerSize); }},
        {L"sbwid", [](L& l, V v, bool) { return SetQuietSize(v, l.m_sbWidth); }},
        {L"wanttab", [](L& l, V v, bool) { return SetQuietSwitch(v, l.m_wantTab); }},
        {L"mouseinshowscroll", [](L& l, V v, bool) { return SetQuietSwitch(v, l.m_mouseInShowScroll); }},
        {L"itemmaxheight", [](L& l, V v, bool) { return ParseIntAttr(v, l.m_itemMaxHeight, S_FALSE); }},
        {L"sbskin", ignored},
        {L"sbarrowsize", ignored},
        {L"itemheightofwhole", ignored},
    };
    return table;
}

HRESULT SListViewExHor::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Names missing from this table go to SWindow.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
