#pragma once

#include <memory>

#include "ui/main/bars/CMainBarSettings.h"
#include "ui/main/window/CMainDlg.h"

class CBLLAccount;
class CBLLMain;
class IEngineDialogs;
namespace SOUI {
class CDlgStackMgr;
}  // namespace SOUI

// What the parts of one run of the program share: the engine, the account, the stack of open
// dialogs, the engine's dialogs, the addresses and pages of the maker's services, and the main
// window. The program's entry makes it once the installation check has passed and hands it on
// by reference; each part is handed what it uses. The engine, the account, the dialog stack and
// the dialogs are borrowed and outlive the context; the settings and the main window are its own.
// UI thread only.
struct CProgramContext {
    CBLLMain& engine;
    CBLLAccount& account;
    SOUI::CDlgStackMgr& dialogStack;
    IEngineDialogs& dialogs;
    CMainBarSettings settings;
    // Made by the entry over the engine; it goes before the services it borrows.
    std::unique_ptr<SOUI::CMainDlg> mainWindow;
};
