#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// One row of a list view: a window made from the list's template, filled by
// the adapter for the row it shows now ("GetItemIndex"). A click on the
// panel itself (not taken by a control inside it) selects the row and fires
// EventItemPanelClick; a right click EventItemPanelRclick. Made and recycled
// by its list view. UI thread only.
class SItemPanel : public SWindow {
    SOUI_CLASS_NAME(SItemPanel, SWindow, L"itempanel")

public:
    int GetItemIndex() const { return m_index; }
    void SetItemIndex(int index) { m_index = index; }
    int GetViewType() const { return m_viewType; }
    void SetViewType(int type) { m_viewType = type; }

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnClick() override;

private:
    int m_index = -1;
    int m_viewType = 0;
};

}  // namespace SOUI
