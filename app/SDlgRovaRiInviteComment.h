#pragma once

#include <string>

#include "foundation/CWndProcHook.h"
#include "platform/kit/SHostWnd.h"
#include "ui/kit/SDpiHandler.h"

namespace SOUI {

// The invitation to give the program five stars
// ("LAYOUTGLOBAL:XML_DLG_ROVARI_INVITE_COMMENT"), docked 22 pixels inside a
// host window's right edge and 50 above its bottom, following the host's
// moves (WM_WINDOWPOSCHANGED seen through a window-procedure hook). A
// product name wider than 194 pixels widens the window to the left by the
// excess over 195. The close button dismisses the invitation for the rest
// of the run: every later request answers none.
//
// One per process, made on request; it is released once its window is gone
// and a later request (before dismissal) makes a new one. UI thread only.
class SDlgRovaRiInviteComment : public SHostWnd, public SDpiHandler<SDlgRovaRiInviteComment> {
public:
    static constexpr int kDockRight = 22;          // pixels inside the host's right edge
    static constexpr int kDockBottom = 50;         // pixels above the host's bottom
    static constexpr int kNameWidthLimit = 194;    // pixels of name the layout holds
    static constexpr UINT kWindowPosChanged = 71;  // WM_WINDOWPOSCHANGED

    // The invitation (made on first request); null after dismissal.
    static SDlgRovaRiInviteComment* GetInstance();
    // Drops the invitation (its window too), as at the end of the run.
    static void ReleaseInstance();
    static bool IsDismissed();

    // The second text becomes the product name shown; the first is kept only.
    void SetTexts(const std::wstring& first, const std::wstring& productName);
    // Makes the window (WM_INITDIALOG included) and shows it; false when it cannot be made.
    bool Open(HWND owner = nullptr);
    // Follows the host's moves; no window detaches. -1 when the host is no window.
    int Attach(HWND host);
    int Attach(SHostWnd* host) { return Attach(host ? host->GetHwnd() : nullptr); }
    void Dock(HWND host);
    void Dock(SHostWnd* host) { Dock(host ? host->GetHwnd() : nullptr); }
    const std::wstring& GetProductName() const { return m_productName; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;
    void OnScaleChanged(int scale, const CRect& target) override;

    ~SDlgRovaRiInviteComment() override;

protected:
    void OnHostDestroyed() override { m_windowGone = true; }

private:
    SDlgRovaRiInviteComment();
    void OnInitDialog();

    CWndProcHook m_hook;
    std::wstring m_firstText;
    std::wstring m_productName;
    SWindow* m_txtTip1 = nullptr;
    bool m_windowGone = false;
};

}  // namespace SOUI
