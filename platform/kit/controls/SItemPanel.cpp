/*
 * Turns input on a list row into row events. A click on the panel fires the row click and then the
 * command. A left press on a child control fires the row click at once. A right button release or
 * a double click fires its own event, and none of these messages go on to the base class.
 */
#include "platform/kit/controls/SItemPanel.h"

#include "platform/kit/SEventArgs.h"

namespace SOUI {

void SItemPanel::OnClick() {
    // The reference holds the panel alive through the handlers. The command is fired only if the
    // panel survived them.
    SAutoRefPtr<SWindow> keep(this);  // the list may recycle the row while it selects it
    EventItemPanelClick e(this);
    FireEvent(e);
    if (!IsDestroyed())
        FireCommand();
}

BOOL SItemPanel::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Swallowed in every case. A row click fires only for a left press in a child, while the panel
    // and its ancestors are visible and enabled.
    if (msg == WM_PARENTNOTIFY) {
        if (wParam == WM_LBUTTONDOWN && IsVisible(true) && !IsDisabled(true)) {
            EventItemPanelClick e(this);
            FireEvent(e);
        }
        return 1;
    }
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
