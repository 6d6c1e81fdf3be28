/*
 * Adapts SDlgLoading to the engine's busy dialog. Create builds the window under the parent, and
 * every other method forwards to the dialog.
 */
#include "ui/main/dialogs/CKitBusyDialog.h"

#include "platform/win/WinMessages.h"
#include "ui/main/dialogs/SDlgLoading.h"

namespace SOUI {

CKitBusyDialog::CKitBusyDialog() : m_dialog(std::make_unique<SDlgLoading>()) {}

CKitBusyDialog::~CKitBusyDialog() = default;

std::unique_ptr<CKitBusyDialog> CKitBusyDialog::Create(HWND parent) {
    std::unique_ptr<CKitBusyDialog> dialog(new CKitBusyDialog());
    dialog->m_hwnd = dialog->m_dialog->Create(parent);
    // When the window cannot be made, the wrapper and its dialog are dropped and the caller gets
    // null.
    if (!dialog->m_hwnd)
        return nullptr;
    return dialog;
}

void CKitBusyDialog::SetStatus(int reason) { m_dialog->SetStatus(reason); }

void CKitBusyDialog::CenterOver(HWND owner) { m_dialog->CenterWindow(owner); }

void CKitBusyDialog::Show() { m_dialog->ShowOverlay(true); }

void CKitBusyDialog::Hide() { m_dialog->ShowOverlay(false); }

void CKitBusyDialog::Redraw() { m_dialog->Redraw(); }

bool CKitBusyDialog::IsVisible() const { return m_dialog->IsWindowVisible(); }

}  // namespace SOUI
