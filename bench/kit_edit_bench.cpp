// The edit box holding 5,000 Chinese characters, headless: the time of one
// keystroke (a character typed and removed again, with the repaint each one
// asks for), in plain text and in text with a bold or coloured run every
// 40 characters and an inline image every 200. Goal: under 2 ms a
// keystroke. Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <string>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SEditObject.h"

namespace {

using namespace SOUI;

// A 16 x 16 image standing in the text.
class SBenchObject final : public SEditObject {
public:
    SBenchObject() { SetImage(CKitBitmap::Create(16, 16)); }
};

// Bold and coloured runs and images spread over the whole text.
void AddFormatting(SEdit* edit, int length) {
    for (int at = 0; at + 10 < length; at += 40) {
        CCharFormat change;
        change.mask = (at / 40) % 2 ? CFM_BOLD : CFM_COLOR;
        change.effects = CFE_BOLD;
        change.color = CColor(0xE8, 0x38, 0x4F);
        edit->SetSel(at, at + 10);
        edit->SetSelectionCharFormat(change);
    }
    for (int at = 100; at < length; at += 201) {
        edit->SetSel(at, at);
        edit->InsertObject(MakeRef<SBenchObject>(), false);
    }
}

void EditKeystroke(benchmark::State& state, bool formatted) {
    SHeadlessBackend backend;
    SApplication app{&backend, L"KitEditBench"};
    auto res = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
    res->Add(L"LAYOUT", L"bench", R"(<SOUI size="800,600"><root colorBkgnd="#FFFFFF">
        <edit name="ed" pos="10,10,-10,-10" multiLines="1" font="face:微软雅黑,size:14"/></root></SOUI>)");
    app.AddResProvider(res);
    SHostWnd host(L"LAYOUT:bench");
    host.Create();
    host.ShowWindow(SW_SHOW);
    auto* edit = host.FindChildByName2<SEdit>(L"ed");
    std::wstring text;
    const std::wstring sample = L"文本转语音把文字变成声音，字幕和转写也在这里完成。";
    while (text.size() < 5000)
        text += sample;
    text.resize(5000);
    edit->SetWindowText(text);
    if (formatted)
        AddFormatting(edit, static_cast<int>(text.size()));
    edit->SetFocus();
    edit->SSendMessage(EM_SETSEL, 2500, 2500);
    host.Paint();
    for (auto _ : state) {
        backend.TypeText(host.GetHwnd(), L"字");
        host.Paint();
        backend.PressKey(host.GetHwnd(), VK_BACK);
        host.Paint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_EditKeystroke5000Chinese(benchmark::State& state) { EditKeystroke(state, false); }
BENCHMARK(BM_EditKeystroke5000Chinese)->Unit(benchmark::kMillisecond);

void BM_EditKeystroke5000ChineseFormatted(benchmark::State& state) { EditKeystroke(state, true); }
BENCHMARK(BM_EditKeystroke5000ChineseFormatted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
