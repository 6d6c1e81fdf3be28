/*
 * Runs a host window as a modal dialog on its own nested message loop. The loop ends on EndDialog,
 * a close, the window's destruction or the object's destruction. A shared flag, cleared by the
 * destructor, tells DoModal after each call that can run user code whether the object still
 * exists.
 */
#include "platform/kit/SHostDialog.h"

#include "platform/kit/IKitBackend.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

SHostDialog::SHostDialog(std::wstring layoutName) : SHostWnd(std::move(layoutName)) {}

SHostDialog::~SHostDialog() {
    *m_dialogAlive = false;
    m_loop.Quit(SMessageLoop::kQuitResult);
}

SMessageLoop* SHostDialog::GetMsgLoop() { return m_loop.IsRunning() ? &m_loop : SHostWnd::GetMsgLoop(); }

INT_PTR SHostDialog::DoModal(HWND owner) {
    // The local copy of the flag outlives the object, so it stays readable if WM_INITDIALOG or the
    // run destroys the dialog.
    std::shared_ptr<bool> alive = m_dialogAlive;
    if (!m_hWnd && !Create(owner))
        return -1;
    const HWND hwnd = m_hWnd;
    ::SendMessageW(hwnd, WM_INITDIALOG, 0, 0);
    if (!*alive)
        return SMessageLoop::kQuitResult;

    SHostWnd* ownerHost = owner ? FromHwnd(owner) : nullptr;
    // Only an owner that was enabled is disabled and later enabled again, so an owner already
    // disabled stays that way.
    const bool ownerWasEnabled = ownerHost && ownerHost->IsNativeEnabled();
    if (ownerWasEnabled)
        ownerHost->EnableNativeWindow(false);
    if (::IsWindow(hwnd))
        ShowWindow(SW_SHOWNORMAL);

    const int code = m_loop.Run();

    // The owner may be gone by now; look it up again.
    if (ownerWasEnabled)
        if (SHostWnd* o = FromHwnd(owner))
            o->EnableNativeWindow(true);
    if (!*alive)
        return code;
    // Skipped when the window was destroyed or replaced during the run.
    if (m_hWnd == hwnd && ::IsWindow(hwnd)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    return code;
}

void SHostDialog::EndDialog(INT_PTR code) { m_loop.Quit(static_cast<int>(code)); }

BOOL SHostDialog::OnEvent(EventArgs* evt) {
    if (SHostWnd::OnEvent(evt))
        return 1;
    if (evt->id == EVT_CMD && (evt->idFrom == IDOK || evt->idFrom == IDCANCEL || evt->idFrom == IDCLOSE)) {
        EndDialog(evt->idFrom);
        return 1;
    }
    return 0;
}

BOOL SHostDialog::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return 1;
    if (msg == WM_COMMAND) {
        // The command id is the low word of wParam, as with Win32 WM_COMMAND.
        const int id = static_cast<int>(wParam & 0xFFFF);
        if (id == IDOK || id == IDCANCEL || id == IDCLOSE) {
            EndDialog(id);
            return 1;
        }
    }
    if (msg == WM_CLOSE) {
        EndDialog(IDCANCEL);
        return 1;
    }
    return 0;
}

void SHostDialog::OnHostDestroyed() {
    // A window destroyed during its run ends the run.
    if (m_loop.IsRunning())
        m_loop.Quit(IDCANCEL);
}

}  // namespace SOUI
