// A window of 200 controls built from its layout and painted headless: the
// first paint (layout resource parsed, tree built, laid out and painted) and
// a repaint of the whole window; and the repaint of an empty window under a
// drop shadow. Run: see README.md, "Benchmarks".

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
        // An empty window of the main window's size at 125 percent under its drop shadow.
        res->Add(L"LAYOUT", L"shadowed", R"(<SOUI size="1275,837"><root skin="skin_shadow"/></SOUI>)");
        res->Add(L"UIDEF", L"init", R"(<uidef><font face="微软雅黑" size="14"/><skin>
            <colorrect name="skin_btn" normal="#2E7CF6" hover="#4A90F7" radius="4"/>
            <shadow name="skin_shadow" size="9" radius="5" color="#0000001F" colorBkgnd="#FFFFFF"/></skin></uidef>)");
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

// Repaints of the whole window of `layout`, shown once.
void RepaintWindow(benchmark::State& state, const wchar_t* layout) {
    Kit kit;
    SHostWnd host(layout);
    host.Create();
    host.ShowWindow(SW_SHOW);
    for (auto _ : state)
        host.Redraw();
}

void BM_Repaint(benchmark::State& state) { RepaintWindow(state, L"LAYOUT:bench"); }
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

void BM_ShadowedWindowRepaint(benchmark::State& state) { RepaintWindow(state, L"LAYOUT:shadowed"); }
BENCHMARK(BM_ShadowedWindowRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
