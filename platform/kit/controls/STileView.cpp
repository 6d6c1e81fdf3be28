#include "platform/kit/controls/STileView.h"

#include <algorithm>

#include "platform/kit/controls/ControlAttr.h"

namespace SOUI {

HRESULT STileView::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"itemwidth") {
        SLayoutSize width;
        if (ParseSizeAttr(value, width) == E_FAIL || width.ToPixels(100) == 0)
            return E_FAIL;
        m_itemWidth = width;
        return S_OK;
    }
    return SListView::OnAttribute(name, value, loading);
}

int STileView::GetColumnCount(int listWidth) const {
    return std::max(1, listWidth / std::max(1, m_itemWidth.ToPixels(GetScale())));
}

int STileView::GetItemWidth(int listWidth) const { return std::max(1, m_itemWidth.ToPixels(GetScale())); }

}  // namespace SOUI
