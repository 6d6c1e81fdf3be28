// Start to visible main window: the program's entry (kit, classes, resources, single-instance
// lock, account service, installation check, main window and its start-up against the local
// stand-ins of the maker's services) on the headless back end, timed from the call of wWinMain
// to the main window being shown. A timed program: each run starts the entry afresh in a data
// folder of its own and quits once the window is shown; the median and the slowest run are
// printed against the goal of 0.5 s.
//
//   start_bench [runs]      (default 10)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramEntry.h"
#include "engine/CBLLMain.h"
#include "net/CServiceSettings.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CEngineStandIns.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/support/CAppAccountStandIn.h"
#include "tests/support/CLogServerStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.5;
constexpr UINT kWatchdogMs = 20000;

// The headless back end, noting when the main window is first shown and ending the run there.
class CShowTimingBackend : public SOUI::SHeadlessBackend {
public:
    void ShowNativeWindow(HWND hwnd, bool show, bool activate) override {
        SHeadlessBackend::ShowNativeWindow(hwnd, show, activate);
        if (show && hwnd && hwnd == mainWnd && !shownAt) {
            shownAt = Clock::now();
            PostQuitMessage(0);
        }
    }

    HWND mainWnd = nullptr;
    std::optional<Clock::time_point> shownAt;
};

// One start of the entry in a fresh data folder; the seconds to the shown main window, or a
// negative value when it was not shown.
double StartOnce(const std::filesystem::path& home, CFakeEngineDialogs& dialogs) {
    std::filesystem::remove_all(home / "data");
    const std::filesystem::path data = home / "data" / "TarvoTextVoiceConverter";
    std::filesystem::create_directories(data);
    std::ofstream(data / "config.ini").close();

    CBLLMain::Services services;
    services.dialogs = &dialogs;
    services.initAudio = [] { return 0; };
    services.terminateAudio = [] {};
    services.exitProcess = [](int code) { std::fprintf(stderr, "the program asked to end with %d\n", code); };
    CBLLMain engine(services);

    CShowTimingBackend* backend = nullptr;
    HWND watchdog = nullptr;
    CProgramEntryHooks hooks;
    hooks.createBackend = [&backend] {
        auto made = std::make_unique<CShowTimingBackend>();
        backend = made.get();
        return made;
    };
    hooks.messageBox = [](HWND, const std::wstring& text, const std::wstring&, UINT) {
        std::fprintf(stderr, "box: %ls\n", text.c_str());
        return SOUI::IDOK;
    };
    hooks.exitProcess = [](int code) { std::fprintf(stderr, "the program asked to end with %d\n", code); };
    hooks.startSplash = [] {};
    hooks.engine = &engine;
    hooks.dialogs = &dialogs;
    hooks.beforeLoop = [&backend, &watchdog](HWND mainWnd) {
        backend->mainWnd = mainWnd;
        // A start-up that never shows the window ends the run all the same.
        watchdog = CreateMessageWindow([](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_TIMER) {
                KillTimer(hwnd, 1);
                PostQuitMessage(1);
            }
            return 0;
        });
        SetTimer(watchdog, 1, kWatchdogMs);
    };
    SetProgramEntryHooks(std::move(hooks));

    const Clock::time_point start = Clock::now();
    wWinMain(nullptr, nullptr, L"", 1);
    double seconds = -1;
    if (backend && backend->shownAt)
        seconds = std::chrono::duration<double>(*backend->shownAt - start).count();
    if (watchdog)
        DestroyWindow(watchdog);
    SetProgramEntryHooks({});
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    char folder[] = "/tmp/tvc-start-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path home = folder;
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);

    CEngineStandIns standIns;
    if (!standIns.IsRunning())
        return 1;
    CAppAccountStandIn account(standIns.Server(), kTestAppServerKey, kTestWebServiceKey);
    account.SetConfig({{"latest_version", "303"}, {"statistics_switch", "0"}, {"account_switch", "0"}});
    const std::string reportKey = "stand-in-report-key";
    CLogServerStandIn log(standIns.Server(), reportKey);
    CServiceSettings settings = *CServiceSettings::Current();
    settings.logServerUrl = standIns.Server().BaseUrl() + "/";
    settings.reportKey = reportKey;
    CServiceSettings::Replace(settings);

    CFakeEngineDialogs dialogs;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double seconds = StartOnce(home, dialogs);
        if (seconds < 0) {
            std::fprintf(stderr, "run %d: the main window was not shown\n", i + 1);
            std::filesystem::remove_all(home);
            return 1;
        }
        times.push_back(seconds);
    }
    std::filesystem::remove_all(home);
    // The first start also loads the fonts and the resources' images into the process.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf(
        "start to visible main window (headless, %d runs): first %.3f s, median %.3f s, slowest %.3f s; "
        "goal under %.1f s: %s\n",
        runs, first, median, times.back(), kGoalSeconds, times.back() < kGoalSeconds ? "met" : "missed");
    return 0;
}
