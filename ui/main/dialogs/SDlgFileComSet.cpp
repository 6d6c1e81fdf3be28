/*
 * Runs the general-settings dialog. At WM_INITDIALOG the base handles the message first; then the
 * window is grown to its minimum and centred, and the two check boxes are found and set from the
 * engine's settings. OK copies both boxes back into the engine, posts the refresh to the main
 * window, saves, and ends with kResult; the other buttons end with kResult and store nothing. The
 * check-box pointers are valid from WM_INITDIALOG until WM_DESTROY clears them.
 */
#include "ui/main/dialogs/SDlgFileComSet.h"

#include <algorithm>

#include "engine/CBLLMain.h"
#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SKitDefs.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

SDlgFileComSet::SDlgFileComSet(HWND mainWnd, CBLLMain& engine)
    : SDlgBase(L"LAYOUT:dlg_file_com_set"),
      m_mainWnd(mainWnd),
      m_engine(engine) {}

BOOL SDlgFileComSet::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_INITDIALOG) {
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        FitAndCentre();
        LoadChecks();
        result = 1;
        return 1;
    }
    if (msg == WM_DPICHANGED) {
        const BOOL handled = SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        FitAndCentre();
        return handled;
    }
    // Clearing the pointers keeps Apply from touching controls that are gone; Apply reads a
    // missing box as unchecked.
    if (msg == WM_DESTROY)
        m_checkShutDown = m_checkCreatNewDir = nullptr;
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgFileComSet::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD) {
        if (evt->nameFrom == L"btn_close" || evt->nameFrom == L"btn_no") {
            EndDialog(kResult);
            return 1;
        }
        if (evt->nameFrom == L"btn_set_ok") {
            Apply();
            return 1;
        }
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgFileComSet::FitAndCentre() {
    UpdateLayout();
    const CRect pad = GetStylePadding();
    // Example: at 150 percent with 8 pixels of padding on each side, the minimum width is 480 + 16
    // = 496.
    const int minWidth = ScaleByPercent(m_minWidth, GetScale()) + pad.left + pad.right;
    const int minHeight = ScaleByPercent(m_minHeight, GetScale()) + pad.top + pad.bottom;
    const CRect rect = GetNativeRect();
    // Only a window below the minimum is resized. Each side grows on its own, and the top-left
    // corner stays put.
    if (rect.Width() < minWidth || rect.Height() < minHeight) {
        const CSize size(std::max(rect.Width(), minWidth), std::max(rect.Height(), minHeight));
        MoveWindow(CRect(rect.TopLeft(), size));
        Redraw();
    }
    CenterWindow(GetOwner());
}

void SDlgFileComSet::LoadChecks() {
    m_checkShutDown = FindChildByName(L"check_done_shutDown");
    m_checkCreatNewDir = FindChildByName(L"check_done_creatNewDir");
    const CCommonSettings& common = m_engine.GetCommonSettings();
    if (m_checkShutDown)
        m_checkShutDown->SetCheck(common.isclose != 0);
    if (m_checkCreatNewDir)
        m_checkCreatNewDir->SetCheck(common.doneCreatDir != 0);
}

void SDlgFileComSet::Apply() {
    // Starting from the engine's current settings keeps every field except these two.
    CCommonSettings common = m_engine.GetCommonSettings();
    common.isclose = m_checkShutDown && m_checkShutDown->IsChecked() ? 1 : 0;
    common.doneCreatDir = m_checkCreatNewDir && m_checkCreatNewDir->IsChecked() ? 1 : 0;
    m_engine.SetCommonSettings(common);
    ::PostMessageW(m_mainWnd, WM_REFRESH_OUTDIR, 0, 0);
    m_engine.SaveSettings();
    EndDialog(kResult);
}

}  // namespace SOUI
