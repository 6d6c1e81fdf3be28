/*
 * Supplies the engine's per-use dialogs from the kit's windows. Each factory passes straight to
 * the matching Create, and only the wait box comes from the borrowed others.
 */
#include "ui/main/dialogs/CKitEngineDialogs.h"

#include "ui/kit/CDlgFileSel.h"

#include "engine/IBusyDialog.h"
#include "engine/IFailedFilesBox.h"
#include "engine/IFileDialog.h"
#include "engine/IProgressDialog.h"
#include "engine/IWaitBox.h"
#include "ui/main/dialogs/CKitBusyDialog.h"
#include "ui/main/dialogs/CKitProgressDialog.h"

namespace SOUI {

// The file dialog comes from the kit's file-selection dialog.
std::unique_ptr<IFileDialog> CKitEngineDialogs::CreateFileDialog() { return CDlgFileSel::CreateForEngine(); }

std::unique_ptr<IWaitBox> CKitEngineDialogs::CreateWaitBox(const std::wstring& title, const std::wstring& okText,
                                                           const std::wstring& cancelText) {
    return m_others.CreateWaitBox(title, okText, cancelText);
}

std::unique_ptr<IProgressDialog> CKitEngineDialogs::CreateProgressDialog(HWND notifyWindow) {
    return CKitProgressDialog::Create(notifyWindow);
}

std::unique_ptr<IBusyDialog> CKitEngineDialogs::CreateBusyDialog(HWND parent) { return CKitBusyDialog::Create(parent); }

}  // namespace SOUI
