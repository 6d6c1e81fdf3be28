/*
 * Replaces the kit's tooltip of a combo box's drop-down with an SMgrTooltip once window creation
 * succeeds, and passes that tooltip the messages of the drop-down's own loop. On destruction it
 * tells the owning combo box first, then detaches and frees the swapped tooltip.
 */
#include "ui/kit/SDropDownWndEx_ComboBox.h"

#include "platform/kit/SApplication.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SMgrTooltip.h"

namespace SOUI {

SDropDownWndEx_ComboBox::SDropDownWndEx_ComboBox(SComboBoxEx* owner, bool swapToolTip)
    : SDropDownWnd(owner),
      m_combo(owner),
      m_swapToolTip(swapToolTip) {}

SDropDownWndEx_ComboBox::~SDropDownWndEx_ComboBox() { DropMgrTooltip(); }

BOOL SDropDownWndEx_ComboBox::PreTranslateMessage(MSG* msg) {
    // The drop-down's own loop runs while it is open: its input reaches the tooltip here.
    if (m_mgrToolTip && m_mgrToolTip->PreTranslateMessage(msg))
        return 1;
    return SDropDownWnd::PreTranslateMessage(msg);
}

BOOL SDropDownWndEx_ComboBox::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_CREATE) {
        SDropDownWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        // The kit's tooltip exists only after the base has handled WM_CREATE, and a result of -1
        // means creation failed, so the swap runs after the base call and only on success.
        if (m_swapToolTip && result != -1 && GetToolTip()) {
            // The old tooltip is removed from the loop's message filters before the factory
            // destroys it, so the loop never calls a freed filter.
            IToolTip* kitTip = SetToolTip(nullptr);
            if (SMessageLoop* loop = GetMsgLoop())
                loop->RemoveMessageFilter(kitTip);
            if (SApplication* app = SApplication::getSingletonPtr(); app && app->GetToolTipFactory())
                app->GetToolTipFactory()->DestroyToolTip(kitTip);
            m_mgrToolTip = std::make_unique<SMgrTooltip>(hwnd);
            SetToolTip(m_mgrToolTip.get());
        }
        return 1;
    }
    if (msg == WM_DESTROY) {
        if (m_combo)
            m_combo->OnDropDownDestroying(this);
        DropMgrTooltip();
    }
    return SDropDownWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void SDropDownWndEx_ComboBox::DropMgrTooltip() {
    if (!m_mgrToolTip)
        return;
    // The window's tooltip is cleared only if it is still this one; a tooltip set since then stays
    // in place.
    if (GetToolTip() == m_mgrToolTip.get())
        SetToolTip(nullptr);
    m_mgrToolTip.reset();
}

}  // namespace SOUI
