/*
 * Runs the toast's lifetime on one timer. Show resets the countdown, starts the ticks and shows
 * the window without activating it. Each tick of this id counts down unless m_hover is set; ticks
 * of other ids pass on to the base routing. The toast fades over the last fifth of the duration
 * and hides at zero.
 */
#include "ui/kit/SDlgToastBase.h"

#include "platform/kit/IKitBackend.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

SDlgToastBase::SDlgToastBase(std::wstring layoutName) : SDlgBaseWnd(std::move(layoutName)) {}

SDlgToastBase::~SDlgToastBase() {
    if (IKitBackend* backend = GetThreadBackend(); backend && m_hWnd)
        backend->KillTimer(m_hWnd, kTimerId);
}

void SDlgToastBase::Show() {
    m_remaining = m_duration;
    m_step = static_cast<float>(kTickMs);
    SetFadeAlpha(255);
    IKitBackend* backend = GetThreadBackend();
    // The same id replaces a running countdown.
    if (backend)
        backend->SetTimer(m_hWnd, kTimerId, kTickMs);
    Relayout();
    ShowWindow(SW_SHOWNOACTIVATE);
    if (backend)
        backend->SetNativeTopMost(m_hWnd, true);
}

void SDlgToastBase::SetFadeAlpha(int alpha) {
    // An unchanged alpha costs no redraw.
    if (alpha == m_fadeAlpha)
        return;
    m_fadeAlpha = alpha;
    // The whole window is painted again at that alpha.
    SetAttribute(L"alpha", std::to_wstring(alpha));
    Redraw();
}

void SDlgToastBase::OnTimer(UINT_PTR id) {
    if (id != kTimerId || m_hover)
        return;
    m_remaining -= m_step;
    if (m_remaining <= 0) {
        ShowWindow(SW_HIDE);
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kTimerId);
        // The reset brings the remaining time back above the fade threshold, so the fade step
        // below leaves the alpha alone after hiding.
        m_remaining = m_duration;
    }
    const float fade = 0.2f * m_duration;
    // 255 x remaining / fade, in this order so that whole values stay whole.
    if (m_remaining <= fade)
        SetFadeAlpha(static_cast<int>(255 * m_remaining / fade));
}

BOOL SDlgToastBase::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_TIMER && wParam == kTimerId) {
        OnTimer(wParam);
        result = 0;
        return 1;
    }
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

}  // namespace SOUI
