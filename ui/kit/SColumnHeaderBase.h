#pragma once

#include <string>
#include <vector>

#include "platform/kit/controls/SHeaderCtrl.h"

namespace SOUI {

// What the program's two column headers share on top of the kit's header:
// columns read from "<items><item>caption</item>...</items>" (the element
// text, trimmed and translated, is the caption; "width", "weight",
// "userData" and "sortFlag" are handed to the subclass), a one-pixel divider
// skin drawn between columns ("dividerSkin", and after the last one with
// "dividerRight"), "matchParent" (which forces "fixWidth" on) and no resize
// cursor over the column edges. A header without an "items" child has no
// columns. UI thread only.
class SColumnHeaderBase : public SHeaderCtrl {
    SOUI_CLASS_NAME(SColumnHeaderBase, SHeaderCtrl, L"columnheaderbase")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SColumnHeaderBase>& GetAttributeTable();
    bool IsMatchParent() const { return m_matchParent != 0; }
    bool HasItems() const { return m_hasItems; }
    // The column's sort flag as the layout gave it (0 for a column added later).
    UINT GetSortFlag(int index) const;
    std::wstring GetCursorName(CPoint pt) const override { return SWindow::GetCursorName(pt); }
    // Sets the column widths from what was recorded at creation.
    virtual void RelayoutColumns() = 0;
    // With "matchParent", a new width lays the columns out again.
    void UpdateChildrenPosition() override;

protected:
    struct DeclaredColumn {
        std::wstring caption;
        int width = 50;
        int weight = 0;
        LPARAM userData = 0;
        UINT sortFlag = 0;
    };
    // Appends one declared column to the kit header (and records what the subclass keeps).
    virtual void AddDeclaredColumn(const DeclaredColumn& column) = 0;

    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(CRenderTarget* rt) override;

    int m_matchParent = 0;

private:
    // The column's cell after the dividers took their pixels.
    CRect DrawDividers(CRenderTarget* rt, int index, CRect rc, int state) const;

    std::wstring m_dividerSkin;
    bool m_dividerRight = false;
    std::wstring m_itemSkin;
    bool m_hasItems = false;
    std::vector<UINT> m_sortFlags;
    int m_lastWidth = -1;  // client width of the last relayout, pixels
    int m_hover = -1;
    int m_pressed = -1;
};

}  // namespace SOUI
