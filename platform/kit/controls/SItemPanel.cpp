#include "platform/kit/controls/SItemPanel.h"

#include "platform/kit/SEventArgs.h"

namespace SOUI {

void SItemPanel::OnClick() {
    EventItemPanelClick e(this);
    FireEvent(e);
}

BOOL SItemPanel::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_RBUTTONUP) {
        EventItemPanelRclick e(this);
        FireEvent(e);
        return 1;
    }
    if (msg == WM_LBUTTONDBLCLK) {
        EventItemPanelDbclick e(this);
        FireEvent(e);
        return 1;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

}  // namespace SOUI
