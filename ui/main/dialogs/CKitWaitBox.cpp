/*
 * Forwards added lines and the modal run to the tip box, turning any result but OK or cancel into
 * IDCLOSE.
 */
#include "ui/main/dialogs/CKitWaitBox.h"

namespace SOUI {

IWaitBox& CKitWaitBox::AddLine(const std::wstring& text) {
    m_box.AddLine(text);
    return *this;
}

int CKitWaitBox::DoModal(HWND owner) {
    const INT_PTR result = m_box.DoModal(owner);
    return result == IDOK || result == IDCANCEL ? static_cast<int>(result) : IDCLOSE;
}

}  // namespace SOUI
