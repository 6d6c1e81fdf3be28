#pragma once

#include <vector>

#include "platform/win/WinTypes.h"

namespace SOUI {

class IDlgRecall;

// The process-wide record of the program's open modal dialogs (bottom
// first) and of the top-level windows that stay disabled while any of them
// is open. Every modal dialog pushes itself when its run starts and pops
// itself when it ends; popping a dialog closes every dialog above it (mode
// 0), including entries that have no window of their own (a file chooser);
// only entries whose window is already destroyed are dropped without a
// Close. BestOwner picks the owner of a new dialog: the topmost shown
// dialog, the main window, a shown registered window, else the desktop.
//
// Made on first use and never destroyed. UI thread only; dialogs and
// windows are borrowed (a dialog pops itself before it goes).
class CDlgStackMgr {
public:
    static constexpr int kResultDone = 100;
    static constexpr int kResultPushed = 101;

    static CDlgStackMgr* Instance();

    // Registers a top-level window (once); disabled at once while a dialog is open.
    void AddWindow(HWND hwnd, bool atBack = true);
    // Enables the window and drops its last registration.
    void RemoveWindow(HWND hwnd);
    const std::vector<HWND>& GetWindows() const { return m_windows; }

    // Appends a dialog and disables every registered window; 101.
    int PushDialog(IDlgRecall* dialog);
    // Removes the dialog (and in mode 0 closes and removes every dialog above
    // it, top first); the last pop enables the registered windows. Always 100.
    int PopDialog(IDlgRecall* dialog);
    int PopDialogWithMode(IDlgRecall* dialog, int mode);
    // Closes every dialog from the top down; 101, or 100 when none was open.
    int CloseAll();
    // Enables or disables every registered window; answers their count.
    int EnableAll(bool enable);

    HWND BestOwner() const;
    bool IsEmpty() const { return m_dialogs.empty(); }
    int GetDialogCount() const { return static_cast<int>(m_dialogs.size()); }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    HWND GetMainWnd() const { return m_mainWnd; }
    void SetMainWnd(HWND hwnd) { m_mainWnd = hwnd; }

    // Forgets every dialog and window (tests start from an empty stack).
    void Reset();

private:
    CDlgStackMgr() = default;

    int m_mode = 0;
    std::vector<IDlgRecall*> m_dialogs;
    std::vector<HWND> m_windows;
    HWND m_mainWnd = nullptr;
};

}  // namespace SOUI
