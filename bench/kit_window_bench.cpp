// A window of 200 controls built from its layout and painted headless: the
// first paint (layout resource parsed, tree built, laid out and painted) and
// a repaint of the whole window. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <string>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderMemory.h"

namespace {

using namespace SOUI;

// 20 rows of 10 controls: text, coloured boxes with round skins, nested rows.
std::string Layout() {
    std::string xml = R"(<SOUI size="1020,670"><root colorBkgnd="#FFFFFF" layout="vbox" padding="7,7,7,7">)";
    for (int row = 0; row < 20; ++row) {
        xml += R"(<window size="-2,30" layout="hbox" interval="4">)";
        for (int col = 0; col < 9; ++col) {
            const std::string name = "c_" + std::to_string(row) + "_" + std::to_string(col);
            if (col % 3 == 0)
                xml += "<window name=\"" + name + "\" size=\"-1,-2\" text=\"文字语音 " + name +
                       "\" colorText=\"#444444\" valign=\"middle\"/>";
            else if (col % 3 == 1)
                xml += "<window name=\"" + name +
                       "\" size=\"90,-2\" skin=\"skin_btn\" text=\"开始转换\" align=\"center\"/>";
            else
                xml += "<window name=\"" + name +
                       "\" size=\"0,-2\" weight=\"1\" colorBkgnd=\"#F2F6FA\" colorBorder=\"#DDDDDD\"/>";
        }
        xml += "</window>";
    }
    xml += "</root></SOUI>";
    return xml;
}

struct Kit {
    SHeadlessBackend backend;
    SApplication app{&backend, L"KitBench"};
    Kit() {
        auto res = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
        res->Add(L"LAYOUT", L"bench", Layout());
        res->Add(L"UIDEF", L"init", R"(<uidef><font face="微软雅黑" size="14"/><skin>
            <colorrect name="skin_btn" normal="#2E7CF6" hover="#4A90F7" radius="4"/></skin></uidef>)");
        app.AddResProvider(res, L"UIDEF:init");
    }
};

void BM_BuildAndFirstPaint(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        SHostWnd host(L"LAYOUT:bench");
        host.Create();
        host.ShowWindow(SW_SHOW);
        benchmark::DoNotOptimize(host.GetBackBuffer());
    }
}
BENCHMARK(BM_BuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
    Kit kit;
    SHostWnd host(L"LAYOUT:bench");
    host.Create();
    host.ShowWindow(SW_SHOW);
    for (auto _ : state)
        host.Redraw();
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
