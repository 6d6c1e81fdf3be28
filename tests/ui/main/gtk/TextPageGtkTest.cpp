// The text page of the main window on the GTK back end, driven by synthetic
// input from the X server (XTEST) at 100 and 150 percent: Chinese through the
// simple input method's code-point entry, a clipboard paste, the pause pop-up
// on hover and its "1s", the count; the page read back from the screen and
// compared with its reference pictures.
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "engine/CBLLMain.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/ShownFileChooser.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/CTextRunStandIns.h"
#include "ui/kit/CDlgFileSel.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"

namespace SOUI {
namespace {

// The engine's dialogs as recording fakes, but for the file dialog, which is the program's:
// the GTK chooser on the screen.
class CChooserDialogs : public CFakeEngineDialogs {
public:
    std::unique_ptr<IFileDialog> CreateFileDialog() override { return CDlgFileSel::CreateForEngine(); }
};

class TextPageGtkTest : public MainDlgOnScreenTest {
protected:
    void SetUp() override {
        MainDlgOnScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GtkSettings* settings = gtk_settings_get_default();
        gchar* module = nullptr;
        g_object_get(settings, "gtk-im-module", &module, nullptr);
        m_oldImModule = module ? module : "";
        g_free(module);
        // The simple input method: Ctrl+Shift+U, the code point in hex, space.
        g_object_set(settings, "gtk-im-module", "gtk-im-context-simple", nullptr);
    }
    void TearDown() override {
        if (m_app)
            g_object_set(gtk_settings_get_default(), "gtk-im-module",
                         m_oldImModule.empty() ? nullptr : m_oldImModule.c_str(), nullptr);
        MainDlgOnScreenTest::TearDown();
    }

    // The main window as the program makes it, shown on the screen at the scale.
    void StartAt(int scale, Program& program) {
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", scale * 96 * 1024 / 100, nullptr);
        Start(program);
        ASSERT_TRUE(program.dlg);
        const HWND hwnd = program.dlg->GetHwnd();
        CMainDlg* shown = program.dlg.get();
        ASSERT_TRUE(PumpUntil([&] {
            auto* widget = static_cast<GtkWidget*>(m_backend->GetNativeWidget(hwnd));
            GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
            return shown->IsWindowVisible() && m_backend->GetDrawCount(hwnd) > 0 && native &&
                   gdk_window_is_viewable(native);
        }));
        Settle();
    }

    // The panel's sliders, the format combo and the music set by the pointer and keys at the
    // scale, then a conversion whose file and gateway values are checked.
    void RunPanelAndConvert(int scale);

    // Opens the single-voice page, clicks into its editor and types the text through the
    // input method; the editor comes back through `editor`.
    void TypeOnTheTextPage(CMainDlg& dlg, const std::wstring& text, SEdit** editor) {
        ClickOn(dlg, CUIMain::kSingleVoiceButton);
        auto* edit = dynamic_cast<SEdit*>(dlg.FindChildByName(L"edit_one"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return edit->IsVisible(true); }));
        dlg.Paint();
        Settle();
        ClickOn(dlg, L"edit_one");
        for (wchar_t c : text)
            TypeCodePoint(c);
        ASSERT_TRUE(PumpUntil([&] { return edit->GetText() == text; })) << platform::WideToUtf8(edit->GetText());
        *editor = edit;
    }

    // Moves a slider of that range to the value as a person does with the keyboard: a click on
    // its thumb gives it the focus, Home takes it to the start, the right arrow step by step.
    void MoveSlider(CMainDlg& dlg, const wchar_t* name, int min, int value) {
        auto* slider = dlg.FindChildByName2<SSliderBar>(name);
        ASSERT_NE(slider, nullptr) << platform::WideToUtf8(name);
        const CRect frame = dlg.GetNativeRect();
        const CPoint thumb = slider->GetThumbRect().CenterPoint();
        XTestInput::MovePointer(frame.left + thumb.x, frame.top + thumb.y);
        XTestInput::Button(1, true);
        XTestInput::Button(1, false);
        Tap(GDK_KEY_Home);
        for (int i = min; i < value; ++i)
            Tap(GDK_KEY_Right);
        EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() == value; }, std::chrono::seconds(5)))
            << platform::WideToUtf8(name) << " at " << slider->GetValue();
    }

    // Lets GTK and the X server finish what is under way.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            gdk_display_sync(gdk_display_get_default());
        }
    }

    // The middle of the control on the screen.
    static CPoint OnScreen(CMainDlg& dlg, const wchar_t* name) {
        SWindow* control = dlg.FindChildByName(name);
        EXPECT_NE(control, nullptr) << platform::WideToUtf8(name);
        if (!control)
            return CPoint();
        const CPoint middle = control->GetWindowRect().CenterPoint();
        const CRect frame = dlg.GetNativeRect();
        return CPoint(frame.left + middle.x, frame.top + middle.y);
    }
    void MoveTo(CMainDlg& dlg, const wchar_t* name) {
        const CPoint at = OnScreen(dlg, name);
        XTestInput::MovePointer(at.x, at.y);
        Settle();
    }
    void ClickOn(CMainDlg& dlg, const wchar_t* name) {
        MoveTo(dlg, name);
        XTestInput::Button(1, true);
        XTestInput::Button(1, false);
        Settle();
    }
    static void Tap(unsigned long keysym) {
        XTestInput::Key(keysym, true);
        XTestInput::Key(keysym, false);
    }
    // One character through the input method's code-point entry.
    void TypeCodePoint(wchar_t c) {
        XTestInput::Key(GDK_KEY_Control_L, true);
        XTestInput::Key(GDK_KEY_Shift_L, true);
        Tap(GDK_KEY_u);
        XTestInput::Key(GDK_KEY_Shift_L, false);
        XTestInput::Key(GDK_KEY_Control_L, false);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(c));
        for (const char* p = hex; *p; ++p)
            Tap(*p >= 'a' ? GDK_KEY_a + (*p - 'a') : GDK_KEY_0 + (*p - '0'));
        Tap(GDK_KEY_space);
        Settle();
    }

    std::string m_oldImModule;
};

TEST_F(TextPageGtkTest, TypingPastingAndAPauseFromThePopUpAtTwoScales) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        Program program;
        StartAt(scale, program);
        CMainDlg* dlg = program.dlg.get();
        // Chinese through the input method, then a paste.
        SEdit* editor = nullptr;
        TypeOnTheTextPage(*dlg, L"今天", &editor);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(m_backend->SetClipboardText(L"天气很好。"));
        XTestInput::Key(GDK_KEY_Control_L, true);
        Tap(GDK_KEY_v);
        XTestInput::Key(GDK_KEY_Control_L, false);
        ASSERT_TRUE(PumpUntil([&] { return editor->GetText() == L"今天天气很好。"; }))
            << platform::WideToUtf8(editor->GetText());

        // "插入停顿" on hover, then "1s" from the pop-up.
        MoveTo(*dlg, L"btn_stop");
        SWindow* popup = dlg->FindChildByName(L"wnd_stop");
        ASSERT_TRUE(PumpUntil([&] { return popup->IsVisible() && !popup->GetWindowRect().IsRectEmpty(); }));
        ClickOn(*dlg, L"btn_sec1");
        ASSERT_TRUE(PumpUntil([&] { return editor->GetText() == L"今天天气很好。[1s]"; }))
            << platform::WideToUtf8(editor->GetText());
        EXPECT_EQ(dlg->FindChildByName(L"txt_count")->GetWindowText(), L"7");

        // The page as the screen shows it, the pop-up still open under the pointer.
        Settle();
        const CRect frame = dlg->GetNativeRect();
        GdkWindow* root = gdk_get_default_root_window();
        CRect shown(0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
        shown.IntersectRect(shown, frame);
        ASSERT_FALSE(shown.IsRectEmpty());
        BitmapPtr got = CaptureScreen(shown);
        ASSERT_TRUE(got);
        CheckAgainstReference(*got, "text_page_typed_gtk_" + std::to_string(scale));

        XTestInput::MovePointer(0, 0);
    }
}

TEST_F(TextPageGtkTest, SlidersFormatAndMusicSetByThePointerAndKeysGoIntoTheConvertedFile) { RunPanelAndConvert(100); }

TEST_F(TextPageGtkTest, SlidersFormatAndMusicSetByThePointerAndKeysGoIntoTheConvertedFileAt150Percent) {
    RunPanelAndConvert(150);
}

void TextPageGtkTest::RunPanelAndConvert(int scale) {
    CChooserDialogs runDialogs;
    m_engineDialogs = &runDialogs;
    CTextRunStandIns run(m_standIns, m_home);
    ASSERT_TRUE(run.gateway);
    const std::string music = run.MakeMusic("music.wav", 1);
    ASSERT_FALSE(music.empty());
    runDialogs.resultBox.answer = 1;
    Program program;
    StartAt(scale, program);
    CMainDlg* dlg = program.dlg.get();
    CCommonSettings common = program.engine->GetCommonSettings();
    common.doneCreatDir = 0;
    program.engine->SetCommonSettings(common);
    program.engine->GetRunSettings().m_outputFolder = Utf82Unicode(run.Out());
    SEdit* editor = nullptr;
    TypeOnTheTextPage(*dlg, L"今天天气很好。", &editor);
    ASSERT_NE(editor, nullptr);
    // A window wider than the screen (150 percent on the 1280 px default of xvfb-run) is moved
    // left so that the panel on its right side is on the screen, once the page on its left is chosen.
    const int screenWidth = gdk_window_get_width(gdk_get_default_root_window());
    const CRect frame = program.dlg->GetNativeRect();
    if (frame.right > screenWidth) {
        program.dlg->MoveWindow(CRect(screenWidth - frame.Width(), frame.top, screenWidth, frame.bottom));
        Settle();
        program.dlg->Paint();
        Settle();
    }

    MoveSlider(*dlg, L"slider_volume", 0, 14);
    MoveSlider(*dlg, L"slider_speed", 1, 11);
    MoveSlider(*dlg, L"slider_tone", -10, -4);
    EXPECT_EQ(dlg->FindChildByName(L"wnd_volume")->GetWindowText(), L"70");
    EXPECT_EQ(dlg->FindChildByName(L"wnd_speed")->GetWindowText(), L"1.5");
    EXPECT_EQ(dlg->FindChildByName(L"wnd_tone")->GetWindowText(), L"-4");

    // The format: a click opens the combo's list, whose loop takes the keys that follow;
    // they are on their way before the list opens, as a quick user's would be.
    MoveTo(*dlg, L"cbx_format");
    XTestInput::Button(1, true);
    XTestInput::Button(1, false);
    Tap(GDK_KEY_Down);
    Tap(GDK_KEY_Down);
    Tap(GDK_KEY_Return);
    Settle();
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetAudioFormat() == L"wav"; }))
        << platform::WideToUtf8(dlg->GetAudioFormat());

    // Music from the engine's music-file dialog, then the delays it enables.
    ClickOn(*dlg, L"check_addbgm");
    ASSERT_TRUE(PumpUntil([&] { return dlg->IsOptionChecked(L"check_addbgm"); }));
    // The chooser comes up on the screen over the window; the person picks the music in it once
    // it is shown. The click may still be on its way from the X server when ClickOn is back, so
    // the answer is waited for rather than assumed: a chooser nobody answers would hold the run.
    struct Pick {
        SGtkBackend* backend;
        std::wstring music;
        bool answered = false;
        bool removed = false;
    } pick{m_backend.get(), Utf82Unicode(music)};
    const guint source = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Pick*>(data);
            GtkWidget* chooser = FindChooser();
            if (!chooser || !gtk_widget_get_mapped(chooser) || !p->backend->AnswerFileChooser({p->music}))
                return G_SOURCE_CONTINUE;
            p->answered = p->removed = true;
            return G_SOURCE_REMOVE;
        },
        &pick);
    ClickOn(*dlg, L"btn_addbgm");
    const bool answered = PumpUntil([&] { return pick.answered; });
    if (!pick.removed)
        g_source_remove(source);
    ASSERT_TRUE(answered) << "the chooser never came up on the screen";
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetBgmPath(L"AUDIO") == Utf82Unicode(music); }));
    ClickOn(*dlg, L"btn_txt_add");
    ClickOn(*dlg, L"btn_bgm_add");
    EXPECT_TRUE(PumpUntil([&] {
        return dlg->FindChildByName(L"wnd_txtdelay")->GetWindowText() == L"1" &&
               dlg->FindChildByName(L"wnd_bgmdelay")->GetWindowText() == L"1";
    }));

    ClickOn(*dlg, L"btn_convert");
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !runDialogs.resultBox.shown.empty() && program.engine->GetState() == 0 &&
                   program.engine->GetTaskMgr().GetTaskIds().empty();
        },
        std::chrono::seconds(60)));
    ASSERT_EQ(runDialogs.resultBox.shown.size(), 1u);
    EXPECT_EQ(runDialogs.resultBox.shown[0].page, IResultBox::kPageSuccess);
    ASSERT_EQ(run.openedFolders.size(), 1u);
    const auto tasks = run.gateway->Tasks();
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(runDialogs.fileDialogs.size(), 0u);  // the program's dialog, not the fake's
    for (const CSynthesisGatewayTask& task : tasks) {
        EXPECT_EQ(task.volume, 70);
        EXPECT_EQ(task.speechRate, 333);
        EXPECT_EQ(task.pitchRate, -200);
    }
    std::string written;
    if (DIR* dir = ::opendir(run.Out().c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name).find(".wav") != std::string::npos)
                written = run.Out() + "/" + entry->d_name;
        ::closedir(dir);
    }
    ASSERT_FALSE(written.empty());
    EXPECT_GE(GetMediaDuration(Utf82Unicode(written)), 1);
    XTestInput::MovePointer(0, 0);
}

}  // namespace
}  // namespace SOUI
