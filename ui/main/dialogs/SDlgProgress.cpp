/*
 * Runs a modal progress dialog whose bar only rises. WM_PROGRESS_VALUE raises the bar, and
 * WM_PROGRESS_END ends the run with kEnded. Every user exit ends the run and sends
 * WM_PROGRESS_CLOSED to the notify window. The m_ended flag, reset by each DoModal, lets that
 * notice go out at most once per run and keeps a cancel after the end silent.
 */
#include "ui/main/dialogs/SDlgProgress.h"

#include <algorithm>

#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/StrFormat.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

SDlgProgress::SDlgProgress(HWND notifyWindow) : SDlgBase(L"LAYOUT:xml_progress"), m_notifyWindow(notifyWindow) {}

SDlgProgress::~SDlgProgress() {
    if (m_hWnd)
        DestroyWindow();
}

INT_PTR SDlgProgress::DoModal(HWND parent) {
    // Reset on each run so that a reused dialog can notify again.
    m_ended = false;
    return SDlgBase::DoModal(parent);
}

BOOL SDlgProgress::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        FindControls();
        break;
    case WM_PROGRESS_VALUE:
        OnProgress(static_cast<int>(wParam));
        result = 0;
        return 1;
    case WM_PROGRESS_END:
        m_ended = true;
        EndDialog(kEnded);
        result = 0;
        return 1;
    case WM_CLOSE:
        OnCancel();
        result = 0;
        return 1;
    case WM_DESTROY:
        // Cleared so a later value looks the controls up again.
        m_slider = nullptr;
        m_percent = nullptr;
        break;
    default:
        break;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgProgress::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD && (evt->nameFrom == L"btn_close" || evt->nameFrom == L"btn_txt_cancel")) {
        OnCancel();
        return 1;
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgProgress::FindControls() {
    m_slider = dynamic_cast<SProgress*>(FindChildByName(L"slider_convert"));
    m_percent = FindChildByName(L"wnd_percent");
}

void SDlgProgress::OnProgress(int percent) {
    // A value sent before the dialog's first run finds the controls itself.
    if (!m_slider)
        FindControls();
    // Example: with the bar at 40, values of 30 or 40 are ignored and 55 sets it.
    if (!m_slider || m_slider->GetValue() >= percent)
        return;
    m_slider->SetValue(percent);
    // The text shows what the bar shows, so that an out-of-range value never reads "150%".
    if (m_percent)
        m_percent->SetWindowText(StrFormat(L"%d", m_slider->GetValue()));
}

void SDlgProgress::OnCancel() {
    if (m_ended)
        return;
    m_ended = true;
    EndDialog(kEnded);
    ::SendMessageW(m_notifyWindow, WM_PROGRESS_CLOSED, 0, 0);
}

}  // namespace SOUI
