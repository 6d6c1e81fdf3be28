// The voice picker over the program's main window with a catalogue of 500
// voices fetched from the local stand-in of the web service, each with a
// picture in a local file: the picker opened to its first paint, and a
// category switch (rebuilding the tiles) with the repaint that follows it.
// Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/ui/kit/Scripted.h"
#include "ui/main/voices/CAdapterThumGrid.h"
#include "ui/main/voices/SDlgAnchors.h"

namespace {

using namespace SOUI;
using Clock = std::chrono::steady_clock;

constexpr int kVoices = 500;
using Picker = Scripted<SDlgAnchors>;

void ClickCategory(Picker& picker, int category) {
    if (SWindow* button = picker.FindChildByID(SDlgAnchors::kFirstCategoryId + category - 1)) {
        EventCmd click(button);
        button->FireEvent(click);
    }
}

// The web service's catalogue: 500 voices in "全部", half of them "通用", the other half
// "客服", every other one female; each with a picture of its own colour in a local file.
void MakeCatalogue(CEngineStandIns& standIns, const std::string& folder) {
    std::string all, general, service, female;
    for (int i = 0; i < kVoices; ++i) {
        std::vector<uint32_t> px(48 * 48, 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFFu));
        const std::string picture = folder + "/head" + std::to_string(i) + ".png";
        CPngWriter::WriteFile(*CKitBitmap::CreateFromStraightBits(px.data(), 48, 48), picture);
        const std::string voice = R"({"ah_id":)" + std::to_string(100 + i) + R"(,"g_id":"430","anchor_name":"声音)" +
                                  std::to_string(i) + "(voice" + std::to_string(i) +
                                  R"J()","acoustic":"中文","head_img":"file://)J" + picture + R"("})";
        const auto add = [&voice](std::string& list) { list += (list.empty() ? "" : ",") + voice; };
        add(all);
        add(i % 2 ? service : general);
        if (i % 2 == 0)
            add(female);
    }
    CWebServiceStandIn& web = standIns.WebService();
    web.SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"全部"},
        {"vc_id":2,"vc_group":1,"voice_name":"通用"},
        {"vc_id":3,"vc_group":1,"voice_name":"客服"},
        {"vc_id":5,"vc_group":2,"voice_name":"女声"}])J");
    web.SetVoices(1, "[" + all + "]");
    web.SetVoices(2, "[" + general + "]");
    web.SetVoices(3, "[" + service + "]");
    web.SetVoices(5, "[" + female + "]");
}

// The main window over its own engine, shown, with the catalogue on the stand-ins.
struct Program : BenchProgram {
    std::unique_ptr<CBLLMain> engine;
    std::unique_ptr<CMainDlg> dlg;

    Program() : BenchProgram(L"PickerBench") {
        MakeCatalogue(*standIns, home);
        engine = MakeEngine();
        dlg = MakeWindow(*engine);
    }
    ~Program() {
        dlg.reset();
        engine.reset();
    }
};

Program& TheProgram() {
    static Program program;
    return program;
}

// Opens the picker, shows "全部" and paints it: the time from the opening to the first paint.
void BM_PickerFirstPaint(benchmark::State& state) {
    Program& program = TheProgram();
    for (auto _ : state) {
        Picker picker(*program.engine);
        int tiles = 0;
        const Clock::time_point start = Clock::now();
        picker.script = [&](Picker& d) {
            d.Paint();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            tiles = d.GetThumAdapter()->getCount();
            d.EndDialog(SDlgAnchors::kResult);
        };
        picker.DoModal(program.dlg->GetHwnd());
        if (tiles != kVoices) {
            state.SkipWithError("the picker did not show the catalogue");
            return;
        }
    }
}
BENCHMARK(BM_PickerFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// One iteration: a category click ("通用", then "全部" again, 250 and 500 tiles, in turn), the
// tiles rebuilt and the dialog painted.
void BM_PickerCategorySwitch(benchmark::State& state) {
    Program& program = TheProgram();
    Picker picker(*program.engine);
    bool shown = false;
    picker.script = [&](Picker& d) {
        d.Paint();
        int category = 1;
        for (auto _ : state) {
            category = category == 1 ? 5 : 1;
            ClickCategory(d, category);
            d.Paint();
        }
        shown = d.GetThumAdapter()->getCount() == (category == 1 ? kVoices : kVoices / 2);
        d.EndDialog(SDlgAnchors::kResult);
    };
    picker.DoModal(program.dlg->GetHwnd());
    if (!shown)
        state.SkipWithError("the categories did not show their voices");
}
BENCHMARK(BM_PickerCategorySwitch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
