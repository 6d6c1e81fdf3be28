#pragma once

#include "ui/kit/SDlgBase.h"

class CBLLMain;

namespace SOUI {

class SWindow;

// The general settings "通用设置" on "LAYOUT:dlg_file_com_set": the engine's
// two after-conversion options (a product-named folder inside the output
// folder, shutting the computer down after a run) as check boxes. "确定"
// stores both in the engine, asks the main window to refresh its output
// folder lists (WM_REFRESH_OUTDIR, posted) and saves the settings file;
// "取消" and the close button store nothing. Every way out ends the run
// with 8: what was applied is read from the engine.
//
// The window is at least 320 x 148 (scaled) plus the root's padding and is
// centred on its owner at the start and after a scale change. The main
// window and the engine are borrowed. UI thread only.
class SDlgFileComSet : public SDlgBase {
public:
    static constexpr INT_PTR kResult = 8;
    static constexpr int kMinWidth = 320;   // layout units, before scaling
    static constexpr int kMinHeight = 148;  // layout units, before scaling

    SDlgFileComSet(HWND mainWnd, CBLLMain& engine);

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void FitAndCentre();
    void LoadChecks();
    void Apply();

    int m_minWidth = kMinWidth;
    int m_minHeight = kMinHeight;
    SWindow* m_checkShutDown = nullptr;
    SWindow* m_checkCreatNewDir = nullptr;
    HWND m_mainWnd = nullptr;
    CBLLMain& m_engine;
};

}  // namespace SOUI
