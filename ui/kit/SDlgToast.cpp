/*
 * Shows short text toasts. ShowText or AddLine stores the lines and the skin, and the base's Show
 * starts the countdown and calls Relayout. Relayout turns the stored lines into newly created,
 * measured edit children of wnd_tip. The line windows are held as SWND handles and resolved on
 * each use, so a destroyed one is skipped. WM_INITDIALOG finds the two controls and runs the first
 * layout.
 */
#include "ui/kit/SDlgToast.h"

#include <algorithm>

#include "foundation/StrFormat.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CWindowTextMeasurer.h"

namespace SOUI {

SDlgToast::SDlgToast() : SDlgToastBase(L"LAYOUTGLOBAL:dlg_toast") {}

bool SDlgToast::CreateHidden() {
    if (!Create(nullptr, 0, 0, 0, 0))
        return false;
    ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

void SDlgToast::ShowText(const std::wstring& line, const std::wstring& skin) {
    // The new text replaces any earlier lines, and Show then lays them out.
    AddLine(line, true);
    SetSkin(skin);
    Show();
}

void SDlgToast::ShowText(const std::wstring& line1, const std::wstring& line2, const std::wstring& skin) {
    AddLine(line1, true);
    // An empty second line adds nothing, which leaves a one-line toast.
    AddLine(line2, false);
    SetSkin(skin);
    Show();
}

void SDlgToast::AddLine(const std::wstring& text, bool clear) {
    if (clear)
        m_lines.clear();
    if (!text.empty())
        m_lines.push_back(text);
}

std::vector<SWindow*> SDlgToast::GetLineWindows() const {
    std::vector<SWindow*> windows;
    // Handles of windows that are already gone resolve to null and are left out.
    for (SWND swnd : m_lineWindows)
        if (SWindow* w = SWindow::FromSwnd(swnd))
            windows.push_back(w);
    return windows;
}

BOOL SDlgToast::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        m_wndTip = FindChildByName(L"wnd_tip");
        m_imgTip = FindChildByName(L"img_tip");
        if (!m_wndTip || !m_imgTip)
            KitLog(L"the toast layout lacks wnd_tip or img_tip");
        Relayout();
        m_initialised = 1;
        // The lines are laid out before the base handles the message.
        SDlgToastBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        result = 1;
        return 1;
    }
    return SDlgToastBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgToast::Relayout() {
    if (m_imgTip) {
        m_imgTip->SetAttribute(L"skin", m_iconSkin);
        m_imgTip->SetVisible(!m_iconSkin.empty());
    }
    for (SWindow* w : GetLineWindows())
        w->Destroy();
    m_lineWindows.clear();
    if (m_wndTip) {
        for (const std::wstring& line : m_lines) {
            SWindow* child = m_wndTip->CreateChildren(L"<edit class=\"toastcls_txt\"/>");
            if (!child)
                continue;
            child->SetWindowText(line);
            // The kit's edit does not size itself to its text: the line gets the measured size.
            const CRect pad = child->GetStylePadding();
            CWindowTextMeasurer measurer(child);
            const TextSize size = MeasureWindowText(&measurer, line);
            // A text of 120 by 18 with 8 px padding on each side gets "136px,34px".
            child->SetAttribute(L"size", StrFormat(L"%dpx,%dpx", size.width + pad.left + pad.right,
                                                   size.height + pad.top + pad.bottom));
            m_lineWindows.push_back(child->GetSwnd());
        }
    }
    Redraw();
    // The window is sized to the new lines first and then centred over the dialog stack's best
    // owner, so the centring uses the new size.
    AutoSizeToContent();
    CenterWindow(CDlgStackMgr::Instance()->BestOwner());
    Redraw();
}

}  // namespace SOUI
