// A web view of the GTK back end showing a page of the local page server: the
// time from making the view to the page drawn in its host window, with a fresh
// network session (new web and network processes) and in the session the
// views share, and the resident memory of WebKit's processes while one page
// is shown. Needs an X display (run under xvfb-run). Run: see README.md,
// "Benchmarks".

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <glib.h>

#include "bench/WebBench.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderMemory.h"

namespace {

using namespace SOUI;

class PageShown : public IWebViewEvents {
public:
    bool finished = false;
    bool painted = false;
    bool failed = false;
    void OnWebLoadBegin() override {}
    void OnWebUrlChanged() override {}
    void OnWebLoadFinished() override { finished = true; }
    void OnWebLoadFailed() override { failed = true; }
    void OnWebNewWindow() override {}
    void OnWebPainted() override { painted = true; }
    bool Done() const { return failed || (finished && painted); }
};

// Runs the GLib loop until the page is shown or failed, or 30 s passed.
bool PumpUntil(const PageShown& page) {
    bool timedOut = false;
    const guint timer = g_timeout_add(
        30000,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut);
    while (!page.Done() && !timedOut)
        g_main_context_iteration(nullptr, TRUE);
    if (!timedOut)
        g_source_remove(timer);
    return page.Done() && !page.failed;
}

// Resident kilobytes of this process's children named like WebKit's `kind` process, and how many there are.
long ChildrenRssKb(const std::string& kind, int* count = nullptr) {
    long total = 0;
    if (count)
        *count = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    const std::string self = std::to_string(getpid());
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status("/proc/" + pid + "/status");
        std::string line, name, parent;
        long rss = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(5);
            else if (line.rfind("PPid:", 0) == 0)
                parent = std::to_string(std::atol(line.c_str() + 5));
            else if (line.rfind("VmRSS:", 0) == 0)
                rss = std::atol(line.c_str() + 6);
        }
        if (parent == self && name.find(kind) != std::string::npos) {
            total += rss;
            if (count)
                ++*count;
        }
    }
    closedir(proc);
    return total;
}

struct Bench : WebBench {
    std::unique_ptr<SHostWnd> host;

    Bench() : WebBench(L"WebViewBench") {
        auto res = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
        res->Add(L"LAYOUT", L"web", R"(<SOUI size="440,340"><root colorBkgnd="#FFFFFF"/></SOUI>)");
        app.AddResProvider(res);
        pages->SetPage("/page", {400, 300, "", "page"});
        host = std::make_unique<SHostWnd>(L"LAYOUT:web");
        host->Create(nullptr, 20, 20);
        host->ShowWindow(SW_SHOW);
    }
    ~Bench() { host->DestroyWindow(); }
    // Makes a view, loads the page and waits until it is drawn; null on failure.
    std::unique_ptr<IWebView> Show(PageShown& events) {
        std::unique_ptr<IWebView> view = backend->CreateWebView(host->GetHwnd(), &events);
        if (!view)
            return nullptr;
        view->SetRect(CRect(20, 20, 420, 320));
        view->SetVisible(true);
        view->LoadUrl(pages->WideUrl("/page"));
        return PumpUntil(events) ? std::move(view) : nullptr;
    }
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

// Times views made one after the other, each in a new session or all in the one shared.
void ShowViews(benchmark::State& state, bool newSession) {
    Bench& b = TheBench();
    PageShown first;
    std::unique_ptr<IWebView> keep = newSession ? nullptr : b.Show(first);  // the session's processes run
    for (auto _ : state) {
        if (newSession) {
            // A session of its own: WebKit starts its processes again.
            b.backend->SetWebStorage(L"", L"");
            b.UseStorage();
        }
        PageShown events;
        if (!b.Show(events))
            state.SkipWithError("the page was not shown");
    }
}

void BM_ViewToPageShownNewSession(benchmark::State& state) { ShowViews(state, true); }

void BM_ViewToPageShownSharedSession(benchmark::State& state) { ShowViews(state, false); }

void BM_WebProcessesResidentMemory(benchmark::State& state) {
    Bench& b = TheBench();
    PageShown events;
    std::unique_ptr<IWebView> view = b.Show(events);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChildrenRssKb("WebKit"));
    }
    int webProcesses = 0, networkProcesses = 0;
    state.counters["web_process_MiB"] = ChildrenRssKb("WebKitWebProces", &webProcesses) / 1024.0;
    state.counters["network_process_MiB"] = ChildrenRssKb("WebKitNetworkPr", &networkProcesses) / 1024.0;
    state.counters["web_processes"] = webProcesses;
    state.counters["network_processes"] = networkProcesses;
    state.counters["own_MiB"] = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atol(line.c_str() + 6) / 1024.0;
        return 0.0;
    }();
}

// The memory first, while WebKit's processes are those of one page.
BENCHMARK(BM_WebProcessesResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ViewToPageShownNewSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ViewToPageShownSharedSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return SOUI::RunWebBenchmarks(argc, argv); }
