// The multi-column list of the file pages with 10,000 rows, painted
// headless: a row's progress notice with the repaint it causes, and a Page
// Down with its repaint. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderMemory.h"
#include "ui/kit/SMCListViewEx.h"
#include "ui/kit/SMcAdapterBaseEx.h"
#include "ui/kit/UiKitControls.h"

namespace {

using namespace SOUI;

constexpr int kRows = 10000;
// Windows virtual-key codes for Page Down and Home.
constexpr UINT kPageDown = 0x22;
constexpr UINT kHome = 0x24;

// Five cells a row as the media list has them; one row's progress moves.
class BenchAdapter : public SMcAdapterBaseEx {
public:
    // The count is fixed at kRows, so the list covers 10,000 rows with no stored data; getView
    // builds each row's texts when that row is shown.
    int getCount() override { return kRows; }
    void getView(int row, SWindow* panel, pugi::xml_node) override {
        static const wchar_t* kCells[] = {L"col0", L"col1", L"col2", L"col3", L"col4"};
        // Only progressRow shows the percent: with percent 7 it reads "7 %", while every other row
        // shows the waiting text.
        const std::wstring texts[] = {L"录音 " + std::to_wstring(row) + L".mp3", L"3.2 MB", L"00:04:12",
                                      row == progressRow ? std::to_wstring(percent) + L" %" : L"等待中", L"开始"};
        // A cell name missing from the template is skipped rather than dereferenced.
        for (int i = 0; i < 5; ++i)
            if (SWindow* cell = panel->FindChildByName(kCells[i], 1))
                cell->SetWindowText(texts[i]);
    }
    bool OnMoveSelect(int, const std::vector<int>&) override { return false; }
    // Both are changed by the benchmark between notices; getView reads them.
    int progressRow = 3;
    int percent = 0;
};

std::string Layout() {
    std::string cells;
    for (int i = 0; i < 5; ++i)
        cells += "<text name=\"col" + std::to_string(i) + "\" pos=\"0,0,-0,-0\" colorText=\"#333333\"/>";
    // The five text cells col0 to col4 match kCells in getView. The header widths add up to 162 +
    // 96 + 83 + 133 + 82 = 556, inside the 640-wide window.
    return R"(<SOUI size="640,560"><root colorBkgnd="#FFFFFF">
  <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="38" dividerSize="1" canSwapItem="0">
    <ctrlheader matchParent="1"><items><item width="162" weight="1">文件名称</item><item width="96">大小</item>
      <item width="83">时长</item><item width="133">状态</item><item width="82">操作</item></items></ctrlheader>
    <template itemHeight="59" colorHover="#F2F2F2" colorSelected="#F5F5F5">)" +
           cells + R"(</template>
  </mclistviewex></root></SOUI>)";
}

struct Kit {
    SHeadlessBackend backend;
    SApplication app{&backend, L"McListBench"};
    BenchAdapter adapter;
    // Held by pointer so the destructor can destroy the window explicitly before deleting it.
    SHostWnd* host = nullptr;
    SMCListViewEx* list = nullptr;
    Kit() {
        RegisterUiKitControls(app);
        auto res = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
        res->Add(L"LAYOUT", L"bench", Layout());
        res->Add(L"UIDEF", L"init", R"(<uidef><font face="微软雅黑" size="14"/></uidef>)");
        app.AddResProvider(res, L"UIDEF:init");
        host = new SHostWnd(L"LAYOUT:bench");
        host->Create();
        host->ShowWindow(SW_SHOW);
        list = host->FindChildByName2<SMCListViewEx>(L"lv");
        list->SetAdapter(&adapter);
        list->SetFocus();
        // One paint before any timing, so each benchmark starts from a window that is already laid
        // out and drawn.
        host->Paint();
    }
    ~Kit() {
        // The list lets go of the adapter before the window is destroyed. All of this runs in the
        // destructor body, so it happens before the adapter, app and backend members are
        // destroyed.
        list->SetAdapter(nullptr);
        host->DestroyWindow();
        delete host;
    }
};

void BM_ProgressNoticeAndRepaint(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        // Cycles 0 to 99, and 99 wraps to 0, so every notice really changes the row's text.
        kit.adapter.percent = (kit.adapter.percent + 1) % 100;
        // Only the one row is notified, so the timing covers a single row's refresh and the
        // repaint it asks for.
        kit.adapter.notifyItemDataChanged(kit.adapter.progressRow);
        kit.host->Paint();
    }
}
BENCHMARK(BM_ProgressNoticeAndRepaint)->Unit(benchmark::kMillisecond);

void BM_PageDownAndRepaint(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        // Once the selection reaches row 9999, Page Down could no longer move. Home is pressed and
        // painted with timing paused, so every timed Page Down scrolls.
        if (kit.list->GetSel() >= kRows - 1) {
            state.PauseTiming();
            kit.backend.PressKey(kit.host->GetHwnd(), kHome);
            kit.host->Paint();
            state.ResumeTiming();
        }
        kit.backend.PressKey(kit.host->GetHwnd(), kPageDown);
        kit.host->Paint();
    }
}
BENCHMARK(BM_PageDownAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
