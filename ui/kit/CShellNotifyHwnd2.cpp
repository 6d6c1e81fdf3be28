/*
 * Runs the tray icon's message-only window and routes what reaches it. Create builds the object,
 * keeps it only if the native window was made, and registers that window with the dialog stack.
 * From then on the object lives as long as the window and deletes itself in its WM_CLOSE handler.
 * OnMessage re-adds the icon on the taskbar notice and steps the animation on its timer. It offers
 * callback and command messages to the host's message map before OnNotify handles clicks itself.
 */
#include "ui/kit/CShellNotifyHwnd2.h"

#include <memory>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/SShellNotifyIcon.h"

namespace SOUI {

CShellNotifyHwnd2* CShellNotifyHwnd2::Create(HWND host, SShellNotifyIcon* icon) {
    // Owned here until the window exists; from then on it deletes itself when it is closed.
    auto drop = [](CShellNotifyHwnd2* w) { delete w; };  // the destructor is private
    std::unique_ptr<CShellNotifyHwnd2, decltype(drop)> wnd(new CShellNotifyHwnd2(host, icon), drop);
    // When the window was not made, the unique_ptr deletes the object on return.
    if (!wnd->m_hwnd)
        return nullptr;
    CDlgStackMgr::Instance()->AddWindow(wnd->m_hwnd, true);
    return wnd.release();
}

CShellNotifyHwnd2::CShellNotifyHwnd2(HWND host, SShellNotifyIcon* icon) : m_host(host), m_icon(icon) {
    m_hwnd = ::CreateMessageWindow(
        [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return OnMessage(msg, wParam, lParam); });
}

bool CShellNotifyHwnd2::OfferToHost(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    SHostWnd* host = SHostWnd::FromHwnd(m_host);
    return host && host->ProcessWindowMessage(m_host, msg, wParam, lParam, *result);
}

LRESULT CShellNotifyHwnd2::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTaskbarCreatedMsg)
        return m_icon ? m_icon->AddIcon() : 0;
    if (msg == WM_TIMER && wParam == kAnimationTimerId) {
        if (m_icon)
            m_icon->NextFrame();
        return 0;
    }
    if (msg == WM_CLOSE) {
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hwnd, kAnimationTimerId);
        CDlgStackMgr::Instance()->RemoveWindow(m_hwnd);
        // The handle is copied and the member cleared before DestroyWindow. After delete this,
        // only locals may be used.
        const HWND hwnd = m_hwnd;
        m_hwnd = nullptr;
        ::DestroyWindow(hwnd);
        delete this;
        return 0;
    }
    if (msg == kCallbackMsg || msg == WM_COMMAND) {
        LRESULT result = 0;
        if (OfferToHost(msg, wParam, lParam, &result))
            return result;
        if (msg == kCallbackMsg)
            OnNotify(lParam);
    }
    return 0;
}

void CShellNotifyHwnd2::OnNotify(LPARAM mouseMsg) {
    // Clicks are dropped while the dialog stack reports any window.
    if (!CDlgStackMgr::Instance()->IsEmpty())
        return;
    if (mouseMsg == WM_LBUTTONDOWN) {
        if (const HWND main = CDlgStackMgr::Instance()->GetMainWnd())
            BringHostToFront(main, true);
    } else if (mouseMsg == WM_RBUTTONDOWN) {
        if (m_icon)
            m_icon->ShowMenu();
    }
}

}  // namespace SOUI
