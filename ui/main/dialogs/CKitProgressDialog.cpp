/*
 * Wraps SDlgProgress for the engine. Create makes the window under the notify window so its handle
 * exists before the run, and DoModal centres it over the owner and runs it modally.
 */
#include "ui/main/dialogs/CKitProgressDialog.h"

#include "ui/main/dialogs/SDlgProgress.h"

namespace SOUI {

CKitProgressDialog::CKitProgressDialog(HWND notifyWindow) : m_dialog(std::make_unique<SDlgProgress>(notifyWindow)) {}

CKitProgressDialog::~CKitProgressDialog() = default;

std::unique_ptr<CKitProgressDialog> CKitProgressDialog::Create(HWND notifyWindow) {
    std::unique_ptr<CKitProgressDialog> dialog(new CKitProgressDialog(notifyWindow));
    // A window that cannot be made drops the wrapper, so Create returns null.
    dialog->m_hwnd = dialog->m_dialog->Create(notifyWindow);
    if (!dialog->m_hwnd)
        return nullptr;
    return dialog;
}

int CKitProgressDialog::DoModal(HWND owner) {
    // One run per window: the run destroys it when it ends.
    if (!m_dialog->GetHwnd())
        return kEnded;
    // Centred before the modal loop starts, and the loop's result is returned as an int.
    m_dialog->CenterWindow(owner);
    return static_cast<int>(m_dialog->DoModal(owner));
}

}  // namespace SOUI
