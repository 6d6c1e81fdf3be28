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
#include "platform/kit/controls/SEdit.h"
#include "ui/main/PlainTextLimit.h"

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
        RegisterUiKitControls(app);
        InstallProgramResources(app, GetProgramResourceFolder());
        LoadUiDefinitions(definitions, GetProgramResourceFolder(), L"default");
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

// The text page's editor holding 4999 Chinese characters and 300 markers; one iteration types a
// character in the middle and deletes it again: two keystrokes, each counted against the limit.
void BM_TextPageKeystrokes(benchmark::State& state) {
    Program& program = TheProgram();
    std::unique_ptr<CBLLMain> engine = program.MakeEngine();
    std::unique_ptr<CMainDlg> dlg = MakeWindow(engine.get());
    if (SWindow* single = dlg->FindChildByName(CUIMain::kSingleVoiceButton)) {
        EventCmd click(single);
        single->FireEvent(click);
    }
    auto* editor = dynamic_cast<SEdit*>(dlg->FindChildByName(L"edit_one"));
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    std::wstring text;
    for (int i = 0; i < 4999; ++i) {
        text += static_cast<wchar_t>(0x4E00 + i % 2000);
        if (i % 17 == 16 && i / 17 < 300)
            text += i % 2 ? L"[1s]" : L"[=jiao4]";
    }
    editor->SetWindowText(text);
    editor->SetFocus();
    editor->SetSel(2500, 2500);
    const HWND hwnd = dlg->GetHwnd();
    program.backend.TypeText(hwnd, L"字");
    if (editor->GetText().size() != text.size() + 1 || dlg->FindChildByName(L"txt_count")->GetWindowText() != L"5000") {
        state.SkipWithError("typing did not reach the editor and its count");
        return;
    }
    program.backend.PressKey(hwnd, VK_BACK);
    for (auto _ : state) {
        program.backend.TypeText(hwnd, L"字");
        program.backend.PressKey(hwnd, VK_BACK);
    }
    if (dlg->FindChildByName(L"txt_count")->GetWindowText() != L"4999")
        state.SkipWithError("the count is not 4999");
    state.SetItemsProcessed(state.iterations() * 2);
    dlg.reset();
}
BENCHMARK(BM_TextPageKeystrokes)->Unit(benchmark::kMillisecond);

// A paste of 5001 characters and 1000 pause markers cut back to the limit in one call.
void BM_TextPageOverLimitPaste(benchmark::State& state) {
    std::wstring pasted(5001, L'中');
    for (int i = 0; i < 1000; ++i)
        pasted += L"[1s]";
    for (auto _ : state) {
        std::wstring text = pasted;
        benchmark::DoNotOptimize(CutToPlainLimit(text, 5000));
    }
}
BENCHMARK(BM_TextPageOverLimitPaste)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
