#pragma once

// What the benchmarks of the main window need: the program's controls and
// resources on a headless back end, the UI definitions, the local stand-ins of
// the maker's services, an account service in a temporary data folder, and the
// main window made as the program makes it.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ProgramResources.h"
#include "app/UiDefinitions.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLMain.h"
#include "platform/account/CAccountService.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SLayoutSize.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"
#include "ui/main/window/CMainDlg.h"

namespace SOUI {

struct BenchProgram {
    std::string home;
    SHeadlessBackend backend;
    SApplication app;
    SUiDefinitions definitions;
    std::unique_ptr<CEngineStandIns> standIns;
    std::unique_ptr<CAccountService> service;
    std::unique_ptr<CBLLAccount> account;
    CFakeEngineDialogs dialogs;

    explicit BenchProgram(const wchar_t* hostName) : app(&backend, hostName) {
        char folder[] = "/tmp/tvc-bench-XXXXXX";
        home = mkdtemp(folder);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        RegisterUiKitControls(app);
        InstallProgramResources(app, GetProgramResourceFolder());
        LoadUiDefinitions(definitions, GetProgramResourceFolder(), L"default");
        standIns = std::make_unique<CEngineStandIns>();
        CAccountService::Options options;
        options.dataFolder = home + "/TarvoTextVoiceConverter";
        service = std::make_unique<CAccountService>(options);
        account = std::make_unique<CBLLAccount>(service.get());
    }
    ~BenchProgram() {
        ReleaseUiDefinitions(definitions);
        std::filesystem::remove_all(home);
    }

    // An engine of its own, without a sound card.
    std::unique_ptr<CBLLMain> MakeEngine() {
        CBLLMain::Services services;
        services.dialogs = &dialogs;
        services.account = account.get();
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        return std::make_unique<CBLLMain>(services);
    }
    // The main window over engine, shown and painted once.
    std::unique_ptr<CMainDlg> MakeWindow(CBLLMain& engine) {
        CMainDlgServices services;
        services.dialogs = &dialogs;
        services.systemBox = [](const std::wstring&, const std::wstring&) {};
        auto dlg = std::make_unique<CMainDlg>(engine, services);
        dlg->CreateAndInitialise();
        dlg->ShowWindow(SW_SHOWNORMAL);
        dlg->Paint();
        return dlg;
    }
};

}  // namespace SOUI
