#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CItemPanelPool.h"
#include "platform/kit/controls/CScrollBarPart.h"
#include "platform/kit/controls/ILvAdapter.h"
#include "ui/kit/SListViewExHorDataSetObserver.h"

namespace SOUI {

class SItemPanel;

// "listviewexhor": an adapter-driven list laid out from left to right. Items
// are panels made from the layout's <template> (its "itemWidth", else its
// "defHeight", gives each item's width) and take the list's height, cut to
// "itemMaxHeight" x scale / 100 pixels when that is set: below the cut a
// point is the list's, not the item's. Only visible items have panels; the
// others go back to a pool per view type.
//
// Left and Right move the current item, Home, End, Page Up and Page Down
// scroll by a page or to an end; the wheel scrolls sideways. A click on an
// item selects it: EventLVSelChanging (even for the current item), then
// EventLVSelChanged when it changed. With "mouseInShowScroll" the bar shows
// only while the mouse is over the list or an item; leaving the list fires
// EventListHorMouseLeave. Data changes while the list is hidden are applied
// when it is shown again, two of them as one full refresh. Every scroll
// fires EventScroll.
//
// Attributes (besides SWindow's): "itemBorderStyle", "dividerSkin",
// "dividerSize", "wantTab", "mouseInShowScroll", "itemMaxHeight", "sbWid";
// "sbSkin", "sbArrowSize" and "itemHeightOfWhole" are accepted and unused.
// The focus that leaves the current item's child for a window outside the
// list is remembered and given back to that child when the list gains the
// focus; another current item forgets it.
// UI thread only. The adapter is the program's; it must outlive the list or
// be set to null first.
class SListViewExHor : public SWindow {
    SOUI_CLASS_NAME(SListViewExHor, SWindow, L"listviewexhor")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SListViewExHor>& GetAttributeTable();
    SListViewExHor();
    ~SListViewExHor() override;

    // False without a template. Null detaches the adapter.
    bool SetAdapter(ILvAdapter* adapter);
    ILvAdapter* GetAdapter() const { return m_adapter; }
    SListViewExHorDataSetObserver* GetObserver() const { return m_observer.get(); }

    int GetSel() const { return m_sel; }
    // index < 0: none. Nothing without an adapter, while selection is
    // blocked, or past the last item.
    void SetSel(int index, bool notify);
    void SetSelectionBlocked(bool blocked) { m_selBlocked = blocked; }
    void ScrollItemIntoView(int index);
    // The item under a point (container coordinates), or -1.
    int ItemAtPoint(CPoint pt) const;
    SItemPanel* GetItemPanel(int index) const;
    bool NeedsScrollBar() const;
    bool IsScrollBarShown() const { return m_barShown; }
    int GetScrollPos() const { return m_bar.GetPos(); }
    bool SetScrollPos(int pos, UINT code = 4 /* SB_THUMBPOSITION */);
    // Full refreshes run so far (a test's window into the hidden-change rule).
    int GetDataRefreshCount() const { return m_dataRefreshes; }
    int GetItemRefreshCount() const { return m_itemRefreshes; }
    // The current item's child that had the focus when the focus left the list; 0 for none.
    SWND GetStoredFocus() const { return m_storedFocus; }

    // From the observer.
    void OnDataRefresh();
    void OnDataInvalidated();
    void OnItemRefresh(int index);

    void UpdateChildrenPosition() override;
    UINT OnGetDlgCode() const override { return m_wantTab ? 0xFFFFu : 0x80000001u; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void AfterPaint(CRenderTarget* rt) override;
    void OnShowWindow(bool show) override;
    void OnMouseHover(CPoint pt) override;
    void OnMouseLeave() override;
    void OnDestroy() override;

private:
    int ItemWidth() const;
    int DividerWidth() const;
    int Pitch() const { return ItemWidth() + DividerWidth(); }
    int TotalWidth() const;
    // The item height used for hits and painting, in pixels.
    int ItemHeight() const;
    CRect ItemRect(int index) const;
    void RecalcScrollBar();
    void RefreshItems();
    void ReturnPanel(SItemPanel* panel);
    SItemPanel* TakePanel(int viewType);
    pugi::xml_node TemplateFor(int viewType) const;
    bool OnPanelClick(EventArgs* evt);
    bool OnDescendantHover(EventArgs* evt);
    bool OnDescendantKillFocus(EventArgs* evt);
    // Hover and focus events of a panel's windows reach the list.
    void SubscribeDescendants(SWindow* window);
    // The visible panel that holds the window (or is it), or null.
    SItemPanel* PanelOf(const SWindow* window) const;
    // The current item's panel gives the focus back to the child that had it when the focus
    // left the list.
    void RestorePanelFocus();
    // Whether the container's hover window is this list or inside it.
    bool HoverIsInside() const;
    void UpdateMouseInside();
    bool OnKeyDown(UINT vk);
    void FireScroll(UINT code);

    ILvAdapter* m_adapter = nullptr;
    std::unique_ptr<SListViewExHorDataSetObserver> m_observer;
    pugi::xml_document m_template;
    bool m_hasTemplate = false;
    bool m_fixedWidth = true;  // "itemWidth" given: an item change refills just that item
    SLayoutSize m_itemWidth = SLayoutSize::Dp(30);
    SLayoutSize m_dividerSize = SLayoutSize::Dp(0);
    SLayoutSize m_sbWidth = SLayoutSize::Dp(6);
    std::wstring m_dividerSkin;
    std::wstring m_itemBorderSkin;
    bool m_wantTab = false;
    bool m_mouseInShowScroll = false;
    bool m_mouseInside = false;
    int m_itemMaxHeight = 0;  // dp-like units scaled by the window scale; 0 no cap
    bool m_selBlocked = false;
    bool m_updatePending = false;
    int m_pendingItem = -2;  // -2 none, -1 everything
    bool m_dataInvalidated = false;
    int m_sel = -1;
    SWND m_storedFocus = 0;                // see GetStoredFocus
    std::map<int, SItemPanel*> m_visible;  // item -> panel (children)
    CItemPanelPool m_panels;
    CScrollBarPart m_bar{false};
    bool m_barShown = false;
    int m_dataRefreshes = 0;
    bool m_refill = false;  // the data changed: the next RefreshItems fills the items kept again
    int m_itemRefreshes = 0;
};

}  // namespace SOUI
