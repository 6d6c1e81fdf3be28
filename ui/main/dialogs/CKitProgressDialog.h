#pragma once

#include <memory>

#include "engine/IProgressDialog.h"

namespace SOUI {

class SDlgProgress;

// The engine's progress dialog (IProgressDialog) as the program's SDlgProgress.
// Its window is made at once, hidden and owned by the notify window, so that
// the engine has the handle for its progress messages before the run; the
// run shows it centred over the owner it is given, and ends with the window.
// Create answers null when the window cannot be made. UI thread only.
class CKitProgressDialog : public IProgressDialog {
public:
    static std::unique_ptr<CKitProgressDialog> Create(HWND notifyWindow);
    ~CKitProgressDialog() override;
    CKitProgressDialog(const CKitProgressDialog&) = delete;
    CKitProgressDialog& operator=(const CKitProgressDialog&) = delete;

    HWND GetHwnd() const override { return m_hwnd; }
    int DoModal(HWND owner) override;

private:
    explicit CKitProgressDialog(HWND notifyWindow);

    std::unique_ptr<SDlgProgress> m_dialog;
    HWND m_hwnd = nullptr;
};

}  // namespace SOUI
