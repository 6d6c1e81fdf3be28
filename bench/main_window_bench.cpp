// The program's main window built from its layouts, initialised against the
// local stand-ins of the maker's services (the engine fetches its credentials
// and catalogue there) and painted headless; then a repaint of the whole
// window. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <stdlib.h>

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
#include "ui/main/CMainDlg.h"
#include "ui/main/PlaceholderControls.h"

namespace {

using namespace SOUI;

struct Program {
    std::string home;
    SHeadlessBackend backend;
    SApplication app{&backend, L"MainWindowBench"};
    SUiDefinitions definitions;
    std::unique_ptr<CEngineStandIns> standIns;
    std::unique_ptr<CAccountService> service;
    std::unique_ptr<CBLLAccount> account;
    CFakeEngineDialogs dialogs;

    Program() {
        char folder[] = "/tmp/tvc-bench-XXXXXX";
        home = mkdtemp(folder);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
        SetCurrentThemeName(L"default");
        InstallProgramResources(app, GetProgramResourceFolder());
        LoadUiDefinitions(definitions, GetProgramResourceFolder(), L"default");
        RegisterUiKitControls(app);
        RegisterPlaceholderControls(app);
        standIns = std::make_unique<CEngineStandIns>();
        CAccountService::Options options;
        options.dataFolder = home + "/TarvoTextVoiceConverter";
        service = std::make_unique<CAccountService>(options);
        account = std::make_unique<CBLLAccount>(service.get());
    }
    ~Program() {
        ReleaseUiDefinitions(definitions);
        std::filesystem::remove_all(home);
    }

    std::unique_ptr<CBLLMain> MakeEngine() {
        CBLLMain::Services services;
        services.dialogs = &dialogs;
        services.account = account.get();
        services.initAudio = [] { return 0; };
        services.terminateAudio = [] {};
        return std::make_unique<CBLLMain>(services);
    }
};

Program& TheProgram() {
    static Program program;
    return program;
}

std::unique_ptr<CMainDlg> MakeWindow(CBLLMain* engine) {
    CMainDlgServices services;
    services.engine = engine;
    services.dialogs = &TheProgram().dialogs;
    services.systemBox = [](const std::wstring&, const std::wstring&) {};
    auto dlg = std::make_unique<CMainDlg>(services);
    dlg->CreateAndInitialise();
    dlg->ShowWindow(SW_SHOWNORMAL);
    dlg->Paint();
    return dlg;
}

void BM_MainWindowFirstPaint(benchmark::State& state) {
    Program& program = TheProgram();
    for (auto _ : state) {
        std::unique_ptr<CBLLMain> engine = program.MakeEngine();
        std::unique_ptr<CMainDlg> dlg = MakeWindow(engine.get());
        benchmark::DoNotOptimize(dlg->GetBackBuffer());
        state.PauseTiming();
        dlg.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MainWindowRepaint(benchmark::State& state) {
    Program& program = TheProgram();
    std::unique_ptr<CBLLMain> engine = program.MakeEngine();
    std::unique_ptr<CMainDlg> dlg = MakeWindow(engine.get());
    for (auto _ : state) {
        dlg->Redraw();
        benchmark::DoNotOptimize(dlg->GetBackBuffer());
    }
    dlg.reset();
}
BENCHMARK(BM_MainWindowRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
