#pragma once

#include "platform/kit/SWindow.h"

namespace SOUI {

// One row of a list view: a window made from the list's template, filled by
// the adapter for the row it shows now ("GetItemIndex").
//
// A click on the panel itself (a press and release not taken by a control
// inside it) fires EventItemPanelClick, which selects the row, then the
// panel's command (EVT_CMD), which the adapters follow as the row's click.
// A left press on a control inside the row fires EventItemPanelClick at
// once, before the control handles the press, so that the row is selected
// whatever part of it is pressed; the control's own click stays its own (its
// command reaches the panel's subscribers only when none of the control's
// took it, SWindow::FireEvent). A right click fires
// EventItemPanelRclick, a double click EventItemPanelDbclick. A disabled
// panel fires nothing. Made and recycled by its list view. UI thread only.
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
