#pragma once

#include <string>
#include <vector>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "header": the column titles above a list. A click on a title fires
// EventHeaderClick (EVT_HEADER_CLICK); dragging a title's right edge resizes
// the column (EventHeaderItemChanging while dragging, EventHeaderItemChanged
// on release); with "itemSwapEnable" dragging a title onto another swaps the
// two columns (EventHeaderItemSwap). "fixWidth" turns resizing off.
//
// Layout: columns from "<items><item width=... text=.../></items>".
// Attributes (besides SWindow's): "fixWidth", "itemSwapEnable", "itemSkin"
// (title states normal, hover, pushed). UI thread only.
class SHeaderCtrl : public SWindow {
    SOUI_CLASS_NAME(SHeaderCtrl, SWindow, L"header")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SHeaderCtrl>& GetAttributeTable();
    SHeaderCtrl();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Answers the new column's index, or -1 for an index past the end.
    int InsertItem(int index, const std::wstring& text, int width, LPARAM data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    std::wstring GetItemText(int index) const;
    LPARAM GetItemData(int index) const;
    int GetItemWidth(int index) const;
    bool SetItemWidth(int index, int width);
    CRect GetItemRect(int index) const;
    int GetTotalWidth() const;
    // The column under a point, or -1.
    int HitItem(CPoint pt) const;
    // The resize cursor over a column's right edge.
    std::wstring GetCursorName(CPoint pt) const override {
        return HitDivider(pt) >= 0 ? L"sizewe" : SWindow::GetCursorName(pt);
    }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override;

private:
    struct Item {
        std::wstring text;
        int width = 0;  // pixels
        LPARAM data = 0;
    };
    // The column whose right edge is under the point (within a few pixels), or -1.
    int HitDivider(CPoint pt) const;

    std::vector<Item> m_items;
    bool m_fixWidth = false;
    bool m_swapEnable = false;
    std::wstring m_itemSkin;
    int m_hover = -1;
    int m_pressed = -1;
    int m_resizing = -1;
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;
};

}  // namespace SOUI
