#pragma once

#include "platform/kit/controls/SListView.h"

namespace SOUI {

// "tileview": a list view whose items are tiles laid out in a grid, as many
// per line as fit ("itemWidth" wide each, at least one). Up and Down move
// the selection by a line, Left and Right by one tile. Everything else as
// SListView (adapter, recycled panels, selection events).
//
// Attributes (besides SListView's): "itemWidth" (default 120). UI thread only.
class STileView : public SListView {
    SOUI_CLASS_NAME(STileView, SListView, L"tileview")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<STileView>& GetAttributeTable();

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    int GetColumnCount(int listWidth) const override;
    int GetItemWidth(int listWidth) const override;

private:
    SLayoutSize m_itemWidth = SLayoutSize::Dp(120);
};

}  // namespace SOUI
