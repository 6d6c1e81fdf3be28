#pragma once

#include <string>
#include <vector>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"

namespace SOUI {

class STabPage;

// The pointer came onto a tab ("on_tab_item_hover").
struct EventTabItemHover : TypedEvent<EVT_TAB_ITEMHOVER> {
    using TypedEvent::TypedEvent;
    int iHover = -1;
};

// The pointer left a tab ("on_tab_item_leave"): for another tab, the rest of
// the control, or outside it.
struct EventTabItemLeave : TypedEvent<EVT_TAB_ITEMLEAVE> {
    using TypedEvent::TypedEvent;
    int iLeave = -1;
};

// "tabctrl": pages ("page" children) shown one at a time under a row of
// tabs (or beside a column of them with "tabAlign" "left"). A click on a
// tab selects its page; Left and Right (Up and Down for a column) move the
// selection while the control has the focus. A change of page fires
// EventTabSelChanging (EVT_TAB_SELCHANGING; a subscriber may set "cancel")
// and then EventTabSelChanged (EVT_TAB_SELCHANGED). Selecting from code
// fires the same events. Pages are selected by index or by name. The pointer
// moving onto a tab fires EventTabItemHover with its index, and off it
// (onto another tab, the page, or out of the control) EventTabItemLeave,
// always before the next tab's hover.
//
// Attributes (besides SWindow's): "curSel" (default 0), "tabHeight"
// (default 32; 0 hides the tabs: pages switched only by code), "tabWidth"
// (default: each tab as wide as its title plus room), "tabAlign" ("top" or
// "left"), "tabSkin" (a state skin drawn behind each tab: normal, hover,
// selected), "tabInterval" (room between tabs), "colorTextSel" (the
// selected tab's text). UI thread only.
class STabCtrl : public SWindow {
    SOUI_CLASS_NAME(STabCtrl, SWindow, L"tabctrl")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<STabCtrl>& GetAttributeTable();
    STabCtrl();

    int GetItemCount() const;
    STabPage* GetItem(int index) const;
    int GetCurSel() const { return m_curSel; }
    STabPage* GetCurPage() const { return GetItem(m_curSel); }
    // False when the index is out of range or a subscriber cancelled.
    bool SetCurSel(int index);
    bool SetCurSel(const std::wstring& pageName);
    int GetPageIndex(const std::wstring& pageName) const;
    // Adds a page from its XML ("<page title=...>...</page>") at `index`
    // (-1: at the end); answers its index, or -1.
    int InsertItem(const std::wstring& xml, int index = -1);
    bool RemoveItem(int index);

    // The rectangle of a tab (container coordinates); empty when hidden.
    CRect GetItemRect(int index) const;
    // The area the pages fill.
    CRect GetPageRect() const;
    void UpdateChildrenPosition() override;
    UINT OnGetDlgCode() const override { return 0; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    std::vector<STabPage*> Pages() const;
    int TabExtent(int index) const;  // width (row) or height (column) of a tab
    int HitTab(CPoint pt) const;
    void ShowOnly(int index);
    // The tab under the pointer changed: leave for the old one, hover for the new one.
    void SetHover(int index);

    int m_curSel = 0;
    int m_hover = -1;
    SLayoutSize m_tabHeight = SLayoutSize::Dp(32);
    SLayoutSize m_tabWidth = SLayoutSize{SLayoutSize::kWrapContent, LayoutUnit::Px};
    SLayoutSize m_tabInterval = SLayoutSize::Dp(4);
    bool m_vertical = false;
    std::wstring m_tabSkin;
    CColor m_colorTextSel = CColor::None();
};

}  // namespace SOUI
