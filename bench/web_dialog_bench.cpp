// The web dialog run modally against the local page server: the time from
// DoModal to the page shown in it (the view reported the page loaded and the
// dialog took the page's size), the first run with WebKit's processes still to
// start and then in the session the views share. Needs an X display (run under
// xvfb-run). Run: see README.md, "Benchmarks".

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/WebBench.h"
#include "app/CBLLStatistics.h"
#include "app/SDlgWke.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "tests/app/ProgramUiSetUp.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CRecordingUrlOpener.h"
#include "tests/support/CRecordingUsageReporter.h"
#include "ui/kit/SWkeWebkit.h"

namespace {

using namespace SOUI;
using Clock = std::chrono::steady_clock;

// The dialog, ending its run once the page's outcome has been handled: when that was.
class STimedDialog : public SDlgWke {
public:
    using SDlgWke::SDlgWke;
    Clock::time_point shown{};
    bool loaded = false;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        const BOOL handled = SDlgWke::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (msg == WM_WEB_LOAD_RESULT && !loaded && shown == Clock::time_point{}) {
            shown = Clock::now();
            loaded = static_cast<int>(static_cast<intptr_t>(wp)) == 0;
            EndDialog(8);
        }
        return handled;
    }
};

struct Bench : WebBench {
    SUiDefinitions definitions;
    std::unique_ptr<CBLLAccount> account;
    CRecordingUsageReporter reporter;
    CBLLStatistics statistics{&reporter};
    CRecordingUrlOpener opener;

    Bench() : WebBench(L"WebDialogBench") {
        if (!SetUpProgramUi(app, definitions))
            std::fprintf(stderr, "the program's resources did not load\n");
        account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            []() -> std::unique_ptr<IAccountRoot> { return std::make_unique<CRecordingAccountRoot>(); }));
        account->SetProductText(ProductText::AppServerUrl, pages->WideUrl("/"));
        pages->SetPage("/Index/UserLogin/DoMergeLogin", {400, 300, "", "login"});
    }
    ~Bench() { ReleaseUiDefinitions(definitions); }

    // Runs the login page's dialog; the seconds from DoModal to the page shown, or -1.
    double RunOnce() {
        STimedDialog dialog(*account, statistics, opener);
        dialog.SetPageType(1);
        const Clock::time_point start = Clock::now();
        dialog.DoModal(nullptr);
        if (!dialog.loaded)
            return -1;
        return std::chrono::duration<double>(dialog.shown - start).count();
    }
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void Time(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = TheBench().RunOnce();
        if (seconds < 0) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The first run starts WebKit's web and network processes; the others reuse the network session.
void BM_DoModalToPageShownFirst(benchmark::State& state) { Time(state); }
void BM_DoModalToPageShown(benchmark::State& state) { Time(state); }

BENCHMARK(BM_DoModalToPageShownFirst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_DoModalToPageShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return SOUI::RunWebBenchmarks(argc, argv); }
