// Text to speech through the whole main window on the headless back end: the
// user's input on the text page and its panel, the engine over the maker's
// stand-ins, the token host and the synthesis gateway, the program's own run
// dialogs (progress, result box, busy overlay, file dialog), Debian's ffmpeg
// and an ALSA file device.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CBLLMain.h"
#include "engine/CDalAnchorArray.h"
#include "engine/EngineMessages.h"
#include "engine/IBusyDialog.h"
#include "engine/IProgressDialog.h"
#include "engine/IResultBox.h"
#include "engine/IRoleList.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/EngineIdle.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CSynthesisGatewayStandIn.h"
#include "tests/ui/main/CTextRunStandIns.h"
#include "tests/ui/main/MainDlgFixture.h"
#include "tests/ui/main/RunDialogsFixture.h"
#include "ui/main/dialogs/CKitBusyDialog.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"
#include "ui/main/dialogs/CKitResultBox.h"
#include "ui/main/dialogs/SDlgLoading.h"
#include "ui/main/dialogs/SDlgProgress.h"

namespace SOUI {
namespace {

constexpr auto kRunLimit = std::chrono::seconds(90);
constexpr UINT kCancelNow = WM_USER + 911;
constexpr UINT kVkEnd = 0x23;

std::wstring W(const std::string& text) { return Utf82Unicode(text); }

// The program's progress dialog, recording what its percentage shows after each
// progress message; kCancelNow presses its "取消" as the user would.
class SWatchedProgress : public SDlgProgress {
public:
    SWatchedProgress(HWND notify, SHeadlessBackend& backend) : SDlgProgress(notify), m_backend(backend) {}
    std::vector<std::wstring> shown;  // "wnd_percent" after each progress message
    bool modal = false;               // shown modally over its owner

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == kCancelNow) {
            SWindow* cancel = VisibleChildOf(*this, L"btn_txt_cancel");
            if (cancel) {
                const CPoint at = cancel->GetWindowRect().CenterPoint();
                m_backend.Click(hwnd, at.x, at.y);
            }
            return 1;
        }
        const BOOL handled = SDlgProgress::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        if (msg == WM_PROGRESS_VALUE) {
            modal = modal || (IsWindowVisible() && !m_backend.IsEnabled(GetOwner()));
            if (SWindow* percent = FindChildByName(L"wnd_percent"))
                shown.push_back(percent->GetWindowText());
        }
        return handled;
    }

private:
    SHeadlessBackend& m_backend;
};

// The engine's progress dialog as the program makes it, around the watched one.
class CWatchedProgressDialog : public IProgressDialog {
public:
    CWatchedProgressDialog(HWND notify, SHeadlessBackend& backend) : dialog(notify, backend) {
        m_hwnd = dialog.Create(notify);
    }
    HWND GetHwnd() const override { return m_hwnd; }
    int DoModal(HWND owner) override {
        if (!dialog.GetHwnd())
            return kEnded;
        dialog.CenterWindow(owner);
        return static_cast<int>(dialog.DoModal(owner));
    }
    SWatchedProgress dialog;

private:
    HWND m_hwnd = nullptr;
};

// The program's busy overlay, recording what it says each time it is shown.
class CWatchedBusyDialog : public IBusyDialog {
public:
    explicit CWatchedBusyDialog(std::unique_ptr<CKitBusyDialog> busy) : m_busy(std::move(busy)) {}
    struct Shown {
        std::wstring describe;
        bool closeButton = false;
    };
    std::vector<Shown> shown;
    int hides = 0;

    HWND GetHwnd() const override { return m_busy->GetHwnd(); }
    void SetStatus(int reason) override { m_busy->SetStatus(reason); }
    void CenterOver(HWND owner) override { m_busy->CenterOver(owner); }
    void Show() override {
        m_busy->Show();
        SDlgLoading& dialog = m_busy->GetDialog();
        shown.push_back({dialog.FindChildByName(L"text_describe")->GetWindowText(),
                         dialog.FindChildByName(L"btn_close")->IsVisible()});
    }
    void Hide() override {
        ++hides;
        m_busy->Hide();
    }
    void Redraw() override { m_busy->Redraw(); }
    bool IsVisible() const override { return m_busy->IsVisible(); }

private:
    std::unique_ptr<CKitBusyDialog> m_busy;
};

// The program's result box; from inside its modal loop, reads the box on top
// and presses "前往导出文件位置" (or its close button when the test says so).
class CAnsweringResultBox : public IResultBox {
public:
    explicit CAnsweringResultBox(SHeadlessBackend& backend) : m_backend(backend) {
        m_script = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_USER)
                Answer();
            return 0;
        });
    }
    ~CAnsweringResultBox() override { DestroyWindow(m_script); }

    struct Shown {
        int page = -1;
        bool success = false;  // "导出成功" shows
        bool failure = false;  // "导出失败" shows
        std::wstring ok;
        int result = 0;
    };
    std::vector<Shown> shown;

    int Show(HWND owner, int page, const std::wstring& firstLine, const std::wstring& secondLine,
             const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText) override {
        shown.push_back({});
        shown.back().page = page;
        PostMessageW(m_script, WM_USER, 0, 0);
        const int result = m_box.Show(owner, page, firstLine, secondLine, title, okText, cancelText);
        shown.back().result = result;
        return result;
    }

private:
    void Answer() {
        SHostWnd* box = SHostWnd::FromHwnd(m_backend.GetActiveNative());
        if (!box)
            return;
        Shown& now = shown.back();
        now.success = ShowsText(*box, L"导出成功");
        now.failure = ShowsText(*box, L"导出失败");
        if (SWindow* ok = VisibleChildOf(*box, L"btn_ok")) {
            now.ok = ok->GetWindowText();
            const CPoint at = ok->GetWindowRect().CenterPoint();
            m_backend.Click(box->GetHwnd(), at.x, at.y);
        }
    }

    SHeadlessBackend& m_backend;
    CKitResultBox m_box;
    HWND m_script = nullptr;
};

// The program's dialogs for the engine, watched; the tip boxes stay the
// recording ones, which answer as a user would.
class CWatchedDialogs : public CKitEngineDialogs {
public:
    CWatchedDialogs(CFakeEngineDialogs& others, SHeadlessBackend& backend)
        : CKitEngineDialogs(others),
          m_others(others),
          m_backend(backend),
          m_result(backend) {}

    ITipBox& GetTipBox() override { return m_others.GetTipBox(); }
    IResultBox& GetResultBox() override { return m_result; }
    std::unique_ptr<IProgressDialog> CreateProgressDialog(HWND notifyWindow) override {
        auto dialog = std::make_unique<CWatchedProgressDialog>(notifyWindow, m_backend);
        progress = dialog.get();
        ++progressDialogs;
        return dialog;
    }
    std::unique_ptr<IBusyDialog> CreateBusyDialog(HWND parent) override {
        std::unique_ptr<CKitBusyDialog> made = CKitBusyDialog::Create(parent);
        if (!made)
            return nullptr;
        auto dialog = std::make_unique<CWatchedBusyDialog>(std::move(made));
        busy = dialog.get();
        return dialog;
    }
    CAnsweringResultBox& Results() { return m_result; }

    CWatchedProgressDialog* progress = nullptr;  // the engine's latest (it owns it)
    int progressDialogs = 0;
    CWatchedBusyDialog* busy = nullptr;  // the engine's (it owns it)

private:
    CFakeEngineDialogs& m_others;
    SHeadlessBackend& m_backend;
    CAnsweringResultBox m_result;
};

class TextRunTest : public MainDlgTest {
protected:
    TextRunTest() {
        // The engine as the program makes it: real audio and the program's dialogs.
        m_engine.reset();
        CBLLMain::Services services = m_desktop.MakeServices(&m_runDialogs, m_bllAccount.get());
        m_engine = std::make_unique<CBLLMain>(services);
    }
    ~TextRunTest() override {
        m_dlg.reset();
        if (m_engine)
            m_engine->SetMainWnd(nullptr);
        m_engine.reset();
    }

    std::string Out() const { return m_run.Out(); }

    // The shown window on the single-voice page, writing into the test's folder.
    void OpenTextPage() {
        MakeMainDlg();
        Drain();
        ASSERT_TRUE(m_dlg->IsWindowVisible()) << LogText();
        ClickOn(CUIMain::kSingleVoiceButton);
        CCommonSettings common = m_engine->GetCommonSettings();
        common.doneCreatDir = 0;
        m_engine->SetCommonSettings(common);
        m_engine->GetRunSettings().m_outputFolder = W(Out());
    }

    // A left click in the middle of the named control, as the user makes it.
    void ClickOn(const wchar_t* name) {
        SWindow* control = VisibleChildOf(*m_dlg, name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        const CPoint at = control->GetWindowRect().CenterPoint();
        ASSERT_TRUE(m_backend.Click(m_dlg->GetHwnd(), at.x, at.y)) << platform::WideToUtf8(name);
    }
    void MoveOnto(const wchar_t* name) {
        SWindow* control = VisibleChildOf(*m_dlg, name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        const CPoint at = control->GetWindowRect().CenterPoint();
        ASSERT_TRUE(m_backend.MouseMove(m_dlg->GetHwnd(), at.x, at.y));
    }
    // Moves a slider of the text page's panel as the user does: the value, then its event.
    void Slide(const wchar_t* name, int value) {
        auto* slider = dynamic_cast<SSliderBar*>(VisibleChildOf(*m_dlg, name));
        ASSERT_NE(slider, nullptr) << platform::WideToUtf8(name);
        slider->SetValue(value);
        EventSliderPos evt(slider);
        evt.pos = slider->GetValue();
        slider->FireEvent(evt);
    }
    SEdit* Editor() const { return dynamic_cast<SEdit*>(Child(L"edit_one")); }
    std::wstring Shows(const wchar_t* name) const {
        SWindow* control = VisibleChildOf(*m_dlg, name);
        return control ? control->GetWindowText() : L"<hidden>";
    }

    // The user's whole text page: Chinese through the input method, a pause from the
    // pop-up, a polyphone marker with its pinyin typed in, and the panel's settings with
    // music made by the test.
    void FillTheTextPage() {
        const HWND hwnd = m_dlg->GetHwnd();
        ClickOn(L"edit_one");
        std::wstring sentences;
        for (int i = 0; i < 4; ++i)
            sentences += L"今天天气很好，我们去公园散步吧。";
        ASSERT_TRUE(m_backend.ImeCommit(hwnd, sentences + L"睡觉"));
        // The polyphone marker follows its character; the pinyin goes between "=" and "]".
        ClickOn(L"btn_pinyin");
        ASSERT_TRUE(m_backend.TypeText(hwnd, L"jiao4"));
        ASSERT_TRUE(m_backend.PressKey(hwnd, kVkEnd));
        // The pause pop-up opens on hover and inserts at the caret.
        MoveOnto(L"btn_stop");
        ASSERT_TRUE(Child(L"wnd_stop")->IsVisible());
        m_dlg->Paint();  // the pop-up is laid out when it is drawn
        ClickOn(L"btn_sec1");
        Editor()->SetFocus();
        ASSERT_TRUE(m_backend.PressKey(hwnd, kVkEnd));
        ASSERT_TRUE(m_backend.ImeCommit(hwnd, L"明天见。"));
        ASSERT_EQ(Editor()->GetText(), sentences + L"睡觉[=jiao4][1s]明天见。");
        EXPECT_EQ(Shows(L"txt_count"), std::to_wstring(sentences.size() + 6));

        Slide(L"slider_volume", 14);
        Slide(L"slider_speed", 11);
        Slide(L"slider_tone", -4);
        EXPECT_EQ(Shows(L"wnd_volume"), L"70");
        EXPECT_EQ(Shows(L"wnd_tone"), L"-4");
        dynamic_cast<SComboBase*>(VisibleChildOf(*m_dlg, L"cbx_format"))->SetCurSel(2);
        ASSERT_EQ(m_dlg->GetAudioFormat(), L"wav");

        // Background music: a second of a tone, picked in the file chooser.
        const std::string music = m_run.MakeMusic("music.wav", 1);
        ASSERT_FALSE(music.empty());
        ClickOn(L"check_addbgm");
        ASSERT_TRUE(m_dlg->IsOptionChecked(L"check_addbgm"));
        m_backend.SetFileChooserHandler([music](const FileChooserRequest&, std::vector<std::wstring>* paths) {
            paths->push_back(W(music));
            return true;
        });
        ClickOn(L"btn_addbgm");
        Drain();
        EXPECT_EQ(m_dlg->GetBgmPath(L"AUDIO"), W(music));
        // The delays count with music only.
        ClickOn(L"btn_txt_add");
        ClickOn(L"btn_txt_add");
        ClickOn(L"btn_bgm_add");
        EXPECT_EQ(Shows(L"wnd_txtdelay"), L"2");
        EXPECT_EQ(Shows(L"wnd_bgmdelay"), L"1");
    }

    // Runs the loop until the engine holds no run and no task.
    bool WaitForTheEnd() { return RunUntilEngineIdle(*m_engine, kRunLimit); }

    std::vector<std::string> OutputFiles(const std::string& suffix) const {
        std::vector<std::string> found;
        if (DIR* dir = ::opendir(Out().c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.size() > suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                    found.push_back(Out() + "/" + name);
            }
            ::closedir(dir);
        }
        return found;
    }

    CTextRunStandIns m_run{m_standIns, m_home};
    std::unique_ptr<CSynthesisGatewayStandIn>& m_gateway = m_run.gateway;
    CWatchedDialogs m_runDialogs{m_dialogs, m_backend};
    std::vector<std::wstring>& m_openedFolders = m_run.openedFolders;
};

TEST_F(TextRunTest, TypedTextWithMarkersBecomesAWavFileUnderTheProgramsDialogs) {
    ASSERT_TRUE(m_gateway);
    OpenTextPage();
    FillTheTextPage();
    const size_t tasksBefore = m_gateway->TaskCount();

    ClickOn(L"btn_convert");  // returns when the progress dialog has closed

    ASSERT_EQ(m_runDialogs.progressDialogs, 1);
    const SWatchedProgress& progress = m_runDialogs.progress->dialog;
    EXPECT_TRUE(progress.modal);
    ASSERT_GE(progress.shown.size(), 2u);
    for (size_t i = 1; i < progress.shown.size(); ++i)
        EXPECT_LE(std::stoi(progress.shown[i - 1]), std::stoi(progress.shown[i]));
    EXPECT_LT(std::stoi(progress.shown.front()), 100);
    EXPECT_EQ(progress.shown.back(), L"100");
    ASSERT_TRUE(WaitForTheEnd());

    // What the gateway was asked for.
    const auto tasks = m_gateway->Tasks();
    ASSERT_GT(tasks.size(), tasksBefore);
    std::string spoken;
    for (size_t i = tasksBefore; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        const CSynthesisGatewayTask& task = tasks[i];
        EXPECT_EQ(task.verdict, "ok");
        EXPECT_EQ(task.voice, "xiaoyun");
        EXPECT_EQ(task.volume, 70);
        EXPECT_EQ(task.speechRate, 333);
        EXPECT_EQ(task.pitchRate, -200);
        spoken += task.text;
    }
    // The head pause (text delay 2), the marker's pause and the tail pause (music delay 1).
    EXPECT_EQ(spoken.rfind("<speak><break time='2.000000s'/>", 0), 0u) << spoken;
    EXPECT_NE(spoken.find("</phoneme></speak><speak><break time='1.000000s'/>"), std::string::npos) << spoken;
    const std::string tail = "<break time='1.000000s'/></speak>";
    EXPECT_EQ(spoken.compare(spoken.size() - std::min(spoken.size(), tail.size()), tail.size(), tail), 0) << spoken;
    EXPECT_NE(spoken.find("睡<phoneme alphabet='py' ph='jiao4'>觉</phoneme>"), std::string::npos) << spoken;
    EXPECT_EQ(spoken.find("[1s]"), std::string::npos) << spoken;

    // The result box: "导出成功", its button opens the output folder.
    const auto& results = m_runDialogs.Results().shown;
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].page, IResultBox::kPageSuccess);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(results[0].ok, L"前往导出文件位置");
    EXPECT_EQ(results[0].result, 1);
    ASSERT_EQ(m_openedFolders.size(), 1u);
    EXPECT_EQ(TrimTrailingSlash(m_openedFolders[0]), W(Out()));

    // The file: a RIFF WAVE that decodes.
    const auto outputs = OutputFiles(".wav");
    ASSERT_EQ(outputs.size(), 1u);
    std::ifstream file(outputs[0], std::ios::binary);
    char head[12] = {};
    ASSERT_TRUE(file.read(head, sizeof head));
    EXPECT_EQ(std::string(head, 4), "RIFF");
    EXPECT_EQ(std::string(head + 8, 4), "WAVE");
    // As long as the voice the gateway sent (16 kHz, 16 bits), give or take the rounding.
    size_t voiceBytes = 0;
    for (size_t i = tasksBefore; i < tasks.size(); ++i)
        voiceBytes += tasks[i].pcm.size();
    const double voiceSeconds = static_cast<double>(voiceBytes) / 32000.0;
    const std::int64_t seconds = GetMediaDuration(W(outputs[0]));
    EXPECT_GE(seconds, 1);
    EXPECT_GE(static_cast<double>(seconds), voiceSeconds - 1.0);
    EXPECT_LE(static_cast<double>(seconds), voiceSeconds + 1.0);
    const std::string pcm = m_home.File("decoded.pcm");
    EXPECT_TRUE(ConvertAudioToPcm(W(outputs[0]), W(pcm)));
    struct stat decoded {};
    ASSERT_EQ(::stat(pcm.c_str(), &decoded), 0);
    EXPECT_GT(decoded.st_size, 0);
    EXPECT_TRUE(m_dialogs.tipBox.GetShown().empty());
}

TEST_F(TextRunTest, ACancelMidRunStopsUnderTheBusyOverlayAndANewRunStartsAfterwards) {
    ASSERT_TRUE(m_gateway);
    OpenTextPage();
    FillTheTextPage();
    m_gateway->SetFault(GatewayFault::Stall, 1);
    // The user presses "取消" once the gateway has sent half of the first answer; the
    // press goes through the UI thread's loop, which is then the progress dialog's.
    HWND user = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == kCancelNow && m_runDialogs.progress)
            PostMessageW(m_runDialogs.progress->GetHwnd(), kCancelNow, 0, 0);
        return 0;
    });
    CSynthesisGatewayStandIn* gateway = m_gateway.get();
    std::thread watcher([gateway, user] {
        if (gateway->WaitForStall(std::chrono::seconds(60)))
            PostMessageW(user, kCancelNow, 0, 0);
    });
    ClickOn(L"btn_convert");  // returns when the progress dialog has closed
    watcher.join();
    DestroyWindow(user);
    ASSERT_EQ(m_runDialogs.progressDialogs, 1);
    EXPECT_LT(m_runDialogs.progress->dialog.shown.empty() ? 0 : std::stoi(m_runDialogs.progress->dialog.shown.back()),
              100);

    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_NE(m_runDialogs.busy, nullptr);
    ASSERT_EQ(m_runDialogs.busy->shown.size(), 1u);
    EXPECT_EQ(m_runDialogs.busy->shown[0].describe, L"正在停止转换...");
    EXPECT_FALSE(m_runDialogs.busy->shown[0].closeButton);
    EXPECT_FALSE(m_runDialogs.busy->IsVisible());
    EXPECT_TRUE(m_runDialogs.Results().shown.empty());
    EXPECT_TRUE(OutputFiles(".wav").empty());
    EXPECT_EQ(m_engine->GetState() & ~CBLLMain::kStateQuitPending, 0u);

    // A new run after the stop: it runs to its file.
    m_gateway->ClearFaults();
    ClickOn(L"btn_convert");
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(m_runDialogs.progressDialogs, 2);
    ASSERT_EQ(m_runDialogs.Results().shown.size(), 1u);
    EXPECT_TRUE(m_runDialogs.Results().shown[0].success);
    EXPECT_EQ(OutputFiles(".wav").size(), 1u);
}

TEST_F(TextRunTest, ATrialTakesItsButtonThroughLoadingAndStopBackToTheStart) {
    ASSERT_TRUE(m_gateway);
    OpenTextPage();
    ClickOn(L"edit_one");
    ASSERT_TRUE(m_backend.ImeCommit(m_dlg->GetHwnd(), L"今天天气很好，我们去公园散步吧。明天也去。"));
    EXPECT_EQ(Shows(L"btn_trylisten"), L"试听前30字");

    std::vector<std::wstring> texts;
    // Each text the button shows, with the skin of its state.
    const std::map<std::wstring, std::wstring> skins = {{L"试听前30字", L"skin_btn_try_listen_start"},
                                                        {L"加载中", L"skin_btn_try_listen_wait"},
                                                        {L"停止播放", L"skin_btn_try_listen_stop"}};
    std::vector<std::wstring> wrongSkins;
    auto note = [&] {
        const std::wstring now = Shows(L"btn_trylisten");
        if (!texts.empty() && texts.back() == now)
            return;
        texts.push_back(now);
        const auto skin = skins.find(now);
        SWindow* button = Child(L"btn_trylisten");
        SSkinObjBase* want = skin == skins.end() ? nullptr : m_app.GetSkinPool().GetSkin(skin->second).get();
        if (!want || button->GetSkin() != want)
            wrongSkins.push_back(now);
    };
    ClickOn(L"btn_trylisten");
    note();
    EXPECT_TRUE(m_engine->HasState(CBLLMain::kStateTrial));
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            note();
            return !m_engine->HasState(CBLLMain::kStateTrial) && texts.size() > 1;
        },
        kRunLimit));
    note();
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"加载中", L"停止播放", L"试听前30字"}));
    EXPECT_TRUE(wrongSkins.empty());
    ASSERT_GE(m_gateway->TaskCount(), 1u);
    EXPECT_NE(m_gateway->Tasks().back().text.find("今天天气很好"), std::string::npos);

    EXPECT_TRUE(m_dialogs.tipBox.GetShown().empty());
}

// A page holding only blanks and markers, typed or in the roles' boxes, is told
// "请输入文本内容" when "开始转换" is clicked; no progress dialog opens and nothing reaches the
// synthesis gateway.
TEST_F(TextRunTest, BlanksAndMarkersAloneAreRefusedBeforeAnyRequest) {
    ASSERT_TRUE(m_gateway);
    const struct {
        const char* name;
        const wchar_t* page;
        std::vector<std::wstring> texts;  // the editor's, or one per role
    } rows[] = {
        {"spaces", CUIMain::kSingleVoiceButton, {L"    "}},
        {"tabs and line ends", CUIMain::kSingleVoiceButton, {L"\t\n\n \t"}},
        {"full-width spaces", CUIMain::kSingleVoiceButton, {L"\u3000\u3000\u3000"}},
        {"pause markers", CUIMain::kSingleVoiceButton, {L"[2s] [0.5s]\n[5s]"}},
        {"roles of blanks and markers", CUIMain::kMultiVoiceButton, {L"  \n", L"\u3000[1s]"}},
    };
    OpenTextPage();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClickOn(row.page);
        IRoleList& roles = m_dlg->GetRoleList();
        if (row.page == CUIMain::kSingleVoiceButton) {
            Editor()->SetWindowText(row.texts.front());
        } else {
            const CDalAnchor voice = m_engine->GetCatalogue()->FindAnchor(L"小云", L"");
            for (const std::wstring& text : row.texts) {
                m_engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
                CAnchorParam role = roles.GetRole(roles.GetRowCount() - 1);
                role.text = text;
                roles.SetRole(roles.GetRowCount() - 1, role);
            }
            ASSERT_EQ(roles.GetRowCount(), static_cast<int>(row.texts.size()));
        }
        Drain();
        const size_t tips = m_dialogs.tipBox.GetShown().size();

        ClickOn(L"btn_convert");
        Drain();

        ASSERT_EQ(m_dialogs.tipBox.GetShown().size(), tips + 1);
        EXPECT_EQ(m_dialogs.tipBox.GetShown().back().firstLine, L"请输入文本内容");
        EXPECT_EQ(m_dialogs.tipBox.GetShown().back().owner, m_dlg->GetHwnd());
        EXPECT_EQ(m_runDialogs.progressDialogs, 0);
        EXPECT_EQ(m_engine->GetState(), 0u);
        EXPECT_TRUE(m_engine->GetTaskMgr().GetTaskIds().empty());
        EXPECT_EQ(m_gateway->TaskCount(), 0u);
    }
    EXPECT_TRUE(OutputFiles(".mp3").empty());
}

}  // namespace
}  // namespace SOUI
