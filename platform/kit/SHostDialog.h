#pragma once

#include "platform/kit/SHostWnd.h"

namespace SOUI {

using INT_PTR = intptr_t;

// A modal host: DoModal creates the window (WM_CREATE builds the layout),
// sends WM_INITDIALOG, disables the owner, shows the dialog and runs a nested
// loop until EndDialog; then the owner is enabled again and the window is
// destroyed. A command 1 (OK, also the "btn_ok" control), 2 (cancel) or 8
// (close) that the dialog itself does not handle ends it with that code, as
// a control's EVT_CMD or as WM_COMMAND. A WM_QUIT ends the run with
// SMessageLoop::kQuitResult and stays pending for the loops around.
//
// EndDialog of an outer dialog while an inner one runs ends the outer run
// once the inner has returned. A dialog whose window or object is destroyed
// during its run ends it, and nothing of it is touched afterwards.
// UI thread only.
class SHostDialog : public SHostWnd {
    SOUI_CLASS_NAME(SHostDialog, SHostWnd, L"hostdialog")

public:
    explicit SHostDialog(std::wstring layoutName = L"");
    ~SHostDialog() override;

    virtual INT_PTR DoModal(HWND owner = nullptr);
    virtual void EndDialog(INT_PTR code);
    bool IsModalRunning() const { return m_loop.IsRunning(); }
    SMessageLoop* GetMsgLoop() override;

    BOOL OnEvent(EventArgs* evt) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    void OnHostDestroyed() override;

private:
    SMessageLoop m_loop{SMessageLoop::Kind::Nested};
    std::shared_ptr<bool> m_dialogAlive = std::make_shared<bool>(true);
};

}  // namespace SOUI
