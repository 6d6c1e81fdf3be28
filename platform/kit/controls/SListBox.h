#pragma once

#include <string>
#include <vector>

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/CScrollBarPart.h"

namespace SOUI {

// "listbox": a column of text rows, one of them selected. A click selects
// the row under the pointer, Up/Down/Home/End move the selection while the
// control has the focus, the wheel and the scroll bar (shown when the rows
// do not fit) scroll. A change made by the user fires EventLBSelChanging
// (EVT_LB_SELCHANGING; a subscriber may set "cancel") and then
// EventLBSelChanged (EVT_LB_SELCHANGED); a double click on a row fires
// EVT_LB_DBCLICK. SetCurSel from code fires nothing.
//
// Layout: rows come from "<items><item text=... data=... icon=.../></items>".
// Attributes (besides SWindow's): "itemHeight" (default 30), "curSel",
// "itemSkin" (row states: normal, hover, selected), "iconSkin" (frames
// picked by the row's icon index), "colorItemBkgnd", "colorItemHoverBkgnd",
// "colorItemSelBkgnd", "colorTextSel", "sbSkin", "sbWidth" (default 10),
// "textIndent" (room before the text, default 10). UI thread only.
class SListBox : public SWindow {
    SOUI_CLASS_NAME(SListBox, SWindow, L"listbox")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SListBox>& GetAttributeTable();
    SListBox();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Answers the new row's index (-1 for an index past the end).
    int AddString(const std::wstring& text, int icon = -1, LPARAM data = 0);
    int InsertString(int index, const std::wstring& text, int icon = -1, LPARAM data = 0);
    bool DeleteString(int index);
    void DeleteAll();
    std::wstring GetText(int index) const;
    bool SetText(int index, const std::wstring& text);
    LPARAM GetItemData(int index) const;
    bool SetItemData(int index, LPARAM data);
    // The first row from `start` + 1 whose text equals `text` (without case); -1 when none.
    int FindString(int start, const std::wstring& text) const;
    int GetCurSel() const { return m_curSel; }
    // -1 clears the selection; false for an index out of range.
    bool SetCurSel(int index);
    int GetTopIndex() const;
    void EnsureVisible(int index);
    // The row under a point (container coordinates), or -1.
    int HitTest(CPoint pt) const;
    CRect GetItemRect(int index) const;
    int GetItemHeight() const { return m_itemHeight.ToPixels(GetScale()); }
    CSize GetDesiredSize(int wid, int hei) override;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override;
    // Draws one row (the program's lists draw more).
    virtual void DrawItem(CRenderTarget* rt, const CRect& rect, int index);

    struct Item {
        std::wstring text;
        int icon = -1;
        LPARAM data = 0;
    };
    std::vector<Item> m_items;

private:
    // Selects as the user did: the events fire; answers whether it changed.
    bool SelectByUser(int index);
    // Sets the bar's range and rectangle for the current size and rows.
    void UpdateScrollBar();
    CRect GetListRect() const;

    int m_curSel = -1;
    int m_hover = -1;
    SLayoutSize m_itemHeight = SLayoutSize::Dp(30);
    SLayoutSize m_textIndent = SLayoutSize::Dp(10);
    SLayoutSize m_sbWidth = SLayoutSize::Dp(10);
    std::wstring m_itemSkin;
    std::wstring m_iconSkin;
    std::wstring m_sbSkin;
    CColor m_colorItem = CColor::None();
    CColor m_colorItemHover = CColor::None();
    CColor m_colorItemSel = CColor::None();
    CColor m_colorTextSel = CColor::None();
    CScrollBarPart m_bar{true};
    bool m_barHot = false;
};

}  // namespace SOUI
