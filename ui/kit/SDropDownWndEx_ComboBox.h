#pragma once

#include <memory>

#include "platform/kit/controls/SDropDownWnd.h"

namespace SOUI {

class SComboBoxEx;
class SMgrTooltip;

// The drop-down window of "comboboxEx". With the tooltip swap on it puts the
// program's tooltip (SMgrTooltip) in place of the kit's once the window
// exists, and relays the input of its own loop to it; the swapped tooltip
// goes with the window. Before its tree goes it hands the combo box's list
// back, so the list outlives every drop-down. UI thread only.
class SDropDownWndEx_ComboBox : public SDropDownWnd {
public:
    SDropDownWndEx_ComboBox(SComboBoxEx* owner, bool swapToolTip);
    ~SDropDownWndEx_ComboBox() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void DropMgrTooltip();

    SComboBoxEx* m_combo;
    bool m_swapToolTip;
    std::unique_ptr<SMgrTooltip> m_mgrToolTip;  // while the window has it
};

}  // namespace SOUI
