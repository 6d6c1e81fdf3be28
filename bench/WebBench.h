#pragma once

// What the web benchmarks share: a temporary folder whose "cookie.dat" and
// "cookie" hold the web session, the local page server, and the GTK back end
// with its application; and their main, which needs an X display.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/kit/SApplication.h"
#include "platform/kit/gtk/SGtkBackend.h"
#include "platform/kit/gtk/SGtkStartup.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CPageServerStandIn.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {

struct WebBench {
    explicit WebBench(const wchar_t* appName) : app(backend.get(), appName) { UseStorage(); }

    // The session over the folder's storage (again, after another session was set).
    void UseStorage() {
        backend->SetWebStorage(platform::Utf8ToWide(folder.File("cookie.dat")),
                               platform::Utf8ToWide(folder.File("cookie")));
    }

    CTempFolder folder;
    std::unique_ptr<CStandInServer> server = CStandInServer::Start(StandInScheme::Http);
    std::unique_ptr<CPageServerStandIn> pages = std::make_unique<CPageServerStandIn>(*server);
    std::unique_ptr<SGtkBackend> backend = SGtkBackend::Create();
    SApplication app;
};

// GTK on the X display (settings kept in memory), then the benchmarks; 1 without a display.
inline int RunWebBenchmarks(int argc, char** argv) {
    setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!SGtkStartup::Init(&argc, &argv)) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace SOUI
