// The program's main window built from its layouts, initialised against the
// local stand-ins of the maker's services (the engine fetches its credentials
// and catalogue there) and painted headless; then a repaint of the whole
// window. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchProgram.h"
#include "platform/kit/controls/SEdit.h"
#include "ui/main/text/PlainTextLimit.h"

namespace {

using namespace SOUI;

BenchProgram& TheProgram() {
    static BenchProgram program(L"MainWindowBench");
    return program;
}

std::unique_ptr<CMainDlg> MakeWindow(CBLLMain& engine) { return TheProgram().MakeWindow(engine); }

void BM_MainWindowFirstPaint(benchmark::State& state) {
    BenchProgram& program = TheProgram();
    for (auto _ : state) {
        std::unique_ptr<CBLLMain> engine = program.MakeEngine();
        std::unique_ptr<CMainDlg> dlg = MakeWindow(*engine);
        benchmark::DoNotOptimize(dlg->GetBackBuffer());
        state.PauseTiming();
        dlg.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MainWindowRepaint(benchmark::State& state) {
    BenchProgram& program = TheProgram();
    std::unique_ptr<CBLLMain> engine = program.MakeEngine();
    std::unique_ptr<CMainDlg> dlg = MakeWindow(*engine);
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
    BenchProgram& program = TheProgram();
    std::unique_ptr<CBLLMain> engine = program.MakeEngine();
    std::unique_ptr<CMainDlg> dlg = MakeWindow(*engine);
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
