#pragma once

#include <memory>

#include <gtk/gtk.h>

#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "platform/account/CAccountService.h"
#include "tests/app/ProgramUiSetUp.h"
#include "tests/engine/fakes/CDesktopRecorder.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/support/CTempHome.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/main/window/CMainDlg.h"

namespace SOUI {

// The program's resources, controls and UI definitions on the GTK back end,
// with the maker's services as local stand-ins and a temporary data folder:
// what a main window needs to be made as the program makes it.
class MainWindowGtkTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(SetUpProgramUi(*m_app, m_definitions));
        CAccountService::Options options;
        options.dataFolder = m_home.File("data/TarvoTextVoiceConverter");
        m_service = std::make_unique<CAccountService>(options);
        m_account = std::make_unique<CBLLAccount>(m_service.get());
    }
    void TearDown() override {
        if (m_app) {
            CDlgStackMgr::Instance()->Reset();
            ReleaseUiDefinitions(m_definitions);
        }
        GtkKitTest::TearDown();
    }

    // An engine of its own for a main window, without a sound card, with m_engineDialogs.
    std::unique_ptr<CBLLMain> MakeEngine() {
        CBLLMain::Services services = m_desktop.MakeServices(m_engineDialogs, m_account.get());
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        return std::make_unique<CBLLMain>(services);
    }
    // The main window (of class Dlg) over the engine, made and initialised; null on failure.
    template <typename Dlg>
    std::unique_ptr<Dlg> MakeMainDlg(CBLLMain& engine) {
        CMainDlgServices window;
        window.dialogs = &m_dialogs;
        auto dlg = std::make_unique<Dlg>(engine, window);
        return dlg->CreateAndInitialise() ? std::move(dlg) : nullptr;
    }

    CTempHome m_home;
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_service;
    std::unique_ptr<CBLLAccount> m_account;
    CFakeEngineDialogs m_dialogs;
    IEngineDialogs* m_engineDialogs = &m_dialogs;  // the engine's; the main window's stay m_dialogs
    CDesktopRecorder m_desktop;
    SUiDefinitions m_definitions;
};

}  // namespace SOUI
