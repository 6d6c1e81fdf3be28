#pragma once

#include <memory>

#include <gtk/gtk.h>

#include "app/ProgramResources.h"
#include "app/UiDefinitions.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "platform/account/CAccountService.h"
#include "platform/kit/SLayoutSize.h"
#include "tests/engine/fakes/CDesktopRecorder.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"
#include "ui/main/CMainDlg.h"
#include "ui/main/PlaceholderControls.h"

namespace SOUI {

// The program's resources and controls on the GTK application of GtkKitTest,
// the maker's services as local stand-ins and a temporary data folder; Start
// makes the main window as the program does, with an engine of its own and
// the engine's dialogs as recording fakes. The screen's Xft.dpi is put back
// after the test.
class MainDlgOnScreenTest : public GtkKitTest {
protected:
    void SetUp() override {
        GtkKitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        CDlgStackMgr::Instance()->Reset();
        ASSERT_TRUE(InstallProgramResources(*m_app, GetProgramResourceFolder()));
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, GetProgramResourceFolder(), L"default"));
        RegisterUiKitControls(*m_app);
        RegisterPlaceholderControls(*m_app);
        CAccountService::Options options;
        options.dataFolder = m_home.File("data/TarvoTextVoiceConverter");
        m_service = std::make_unique<CAccountService>(options);
        m_account = std::make_unique<CBLLAccount>(m_service.get());
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        if (m_app) {
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
            CDlgStackMgr::Instance()->Reset();
            ReleaseUiDefinitions(m_definitions);
        }
        GtkKitTest::TearDown();
    }

    // The main window as the program makes it, with an engine of its own; shown once the
    // start-up has ended (no splash, no account service: the window shows itself).
    struct Program {
        std::unique_ptr<CBLLMain> engine;
        std::unique_ptr<CMainDlg> dlg;
        ~Program() {
            dlg.reset();
            engine.reset();
        }
    };
    void Start(Program& program) {
        CBLLMain::Services services = m_desktop.MakeServices(m_engineDialogs, m_account.get());
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        program.engine = std::make_unique<CBLLMain>(services);
        CMainDlgServices window;
        window.engine = program.engine.get();
        window.dialogs = &m_dialogs;
        program.dlg = std::make_unique<CMainDlg>(window);
        ASSERT_TRUE(program.dlg->CreateAndInitialise());
    }

    CTempFolder m_home;
    CScopedEnv m_xdg{"XDG_DATA_HOME", m_home.File("data")};
    CEngineStandIns m_standIns;
    std::unique_ptr<CAccountService> m_service;
    std::unique_ptr<CBLLAccount> m_account;
    CFakeEngineDialogs m_dialogs;
    IEngineDialogs* m_engineDialogs = &m_dialogs;  // the engine's; the main window's stay m_dialogs
    CDesktopRecorder m_desktop;
    SUiDefinitions m_definitions;
    int m_oldDpi = 0;
};

}  // namespace SOUI
