#pragma once

#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CItemPanelPool.h"
#include "platform/kit/controls/CScrollBarPart.h"
#include "platform/kit/controls/ILvAdapter.h"

namespace SOUI {

class SItemPanel;

// "listview": rows given by an adapter (ILvAdapter), each shown in an item
// panel made from the layout's <template> child. Only the visible rows have
// panels; a panel leaving the view goes back to a pool of its view type and
// is given to the next row of that type (getView refills it). The wheel and
// the scroll bar scroll; a click on a row, or a press on a control inside it,
// selects it: EventLVSelChanging (EVT_LV_SELCHANGING, cancellable) then
// EventLVSelChanged (EVT_LV_SELCHANGED). notifyDataSetChanged fills the
// visible rows again, each in the panel it has.
//
// Attributes (besides SWindow's): "itemHeight" (default 40), "sbWidth"
// (default 10), "colorSelBkgnd" (the selected row's background, drawn under
// its panel). UI thread only.
class SListView : public SWindow, public ILvDataSetObserver {
    SOUI_CLASS_NAME(SListView, SWindow, L"listview")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SListView>& GetAttributeTable();
    SListView();
    ~SListView() override;

    // Not owned; null detaches the current adapter.
    void SetAdapter(ILvAdapter* adapter);
    ILvAdapter* GetAdapter() const { return m_adapter; }
    int GetSel() const { return m_sel; }
    // From code: no events; -1 clears.
    bool SetSel(int index);
    void EnsureVisible(int index);
    int GetScrollPos() const { return m_bar.GetPos(); }
    bool SetScrollPos(int pos);
    // The panel showing a row, or null when the row is not visible.
    SItemPanel* GetItemPanel(int index) const;
    // Panels made so far (visible and pooled).
    size_t GetPanelCount() const;
    int GetItemHeight() const { return m_itemHeight.ToPixels(GetScale()); }

    void onChanged() override;
    void UpdateChildrenPosition() override;

protected:
    // Items per line and an item's width for a list area of that width (a
    // list view: one item as wide as the list; a tile view: a grid).
    virtual int GetColumnCount(int listWidth) const { return 1; }
    virtual int GetItemWidth(int listWidth) const { return listWidth; }

    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void BeforePaint(CRenderTarget* rt) override;
    void AfterPaint(CRenderTarget* rt) override;

private:
    bool OnPanelClick(EventArgs* evt);
    // Whether the keyboard's window is the panel or inside it.
    bool HoldsFocus(const SWindow* panel) const;
    void SelectByUser(int index);
    // Gives every visible row a panel and places it; returns unused panels to the pools.
    void LayoutRows();
    SItemPanel* TakePanel(int viewType);
    pugi::xml_node TemplateFor(int viewType) const;

    ILvAdapter* m_adapter = nullptr;
    pugi::xml_document m_template;
    std::map<int, SItemPanel*> m_visible;  // row -> panel (children of this window)
    CItemPanelPool m_panels;
    int m_sel = -1;
    SLayoutSize m_itemHeight = SLayoutSize::Dp(40);
    SLayoutSize m_sbWidth = SLayoutSize::Dp(10);
    CColor m_colorSel = CColor::None();
    CScrollBarPart m_bar{true};
    int m_columns = 1;      // items per line at the last layout
    bool m_refill = false;  // the data changed: the next layout fills the rows kept again
};

}  // namespace SOUI
