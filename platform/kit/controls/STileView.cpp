/*
 * Fixes the tile width from the "itemWidth" attribute and derives the grid's column count from it.
 * SListView asks for both when it lays out lines; the item width stays the same whatever the
 * list's width.
 */
#include "platform/kit/controls/STileView.h"

#include <algorithm>

#include "platform/kit/controls/ControlAttr.h"

namespace SOUI {

const SAttrTable<STileView>& STileView::GetAttributeTable() {
    static const SAttrTable<STileView> table{
        {L"itemwidth",
         [](STileView& t, const std::wstring& v, bool) {
             SLayoutSize width;
             // A width that parses but comes to 0 pixels at scale 100 is refused, so the column
             // count never divides by zero through this attribute.
             if (ParseSizeAttr(v, width) == E_FAIL || width.ToPixels(100) == 0)
                 return E_FAIL;
             t.m_itemWidth = width;
             return S_OK;
         }},
    };
    return table;
}

HRESULT STileView::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr
                                                                      : SListView::OnAttribute(name, value, loading);
}

int STileView::GetColumnCount(int listWidth) const {
    // Columns are whole tiles that fit the list. With a 120 px tile, a 500 px list gives 500 / 120
    // = 4 columns, and an 80 px list gives 0, raised to 1.
    return std::max(1, listWidth / std::max(1, m_itemWidth.ToPixels(GetScale())));
}

int STileView::GetItemWidth(int listWidth) const { return std::max(1, m_itemWidth.ToPixels(GetScale())); }

}  // namespace SOUI
