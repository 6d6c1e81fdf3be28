#pragma once

#include <memory>

#include "engine/IBusyDialog.h"

namespace SOUI {

class SDlgLoading;

// The engine's busy dialog (IBusyDialog) as the program's SDlgLoading: made
// once, hidden, owned by the parent window, then shown, hidden and centred
// by the engine. Create answers null when the window cannot be made.
// UI thread only.
class CKitBusyDialog : public IBusyDialog {
public:
    static std::unique_ptr<CKitBusyDialog> Create(HWND parent);
    ~CKitBusyDialog() override;
    CKitBusyDialog(const CKitBusyDialog&) = delete;
    CKitBusyDialog& operator=(const CKitBusyDialog&) = delete;

    HWND GetHwnd() const override { return m_hwnd; }
    void SetStatus(int reason) override;
    void CenterOver(HWND owner) override;
    void Show() override;
    void Hide() override;
    void Redraw() override;
    bool IsVisible() const override;

    SDlgLoading& GetDialog() { return *m_dialog; }

private:
    CKitBusyDialog();

    std::unique_ptr<SDlgLoading> m_dialog;
    HWND m_hwnd = nullptr;
};

}  // namespace SOUI
