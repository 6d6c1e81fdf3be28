// The text page of the main window on the GTK back end, driven by synthetic
// input from the X server (XTEST) at 100 and 150 percent: Chinese through the
// simple input method's code-point entry, a clipboard paste, the pause pop-up
// on hover and its "1s" with typing going on after it, the count; the page
// read back from the screen and compared with its reference pictures. Then
// what a person meets next: the polyphone marker typed into, the editor's
// scroll bar, the format list as a pop-up, a trial without an audio output
// device (the page's and the voice picker's), a role added on the multi-voice
// page, and the markers typed into a role's text.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "engine/CBLLMain.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"
#include "platform/kit/controls/SComboBase.h"
#include "platform/kit/controls/SDropDownWnd.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/ShownFileChooser.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/CTextRunStandIns.h"
#include "tests/ui/main/PickerTiles.h"
#include "tests/ui/main/RepeatedText.h"
#include "ui/kit/CDlgFileSel.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/voices/SDlgAnchors.h"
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

    // Moves the window left or up so that the control is on the screen (a window at 150 percent
    // can be wider than the 1280 x 1024 screen of xvfb-run).
    void KeepOnScreen(CMainDlg& dlg, const wchar_t* name) {
        SWindow* control = dlg.FindChildByName(name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        GdkWindow* root = gdk_get_default_root_window();
        const CRect frame = dlg.GetNativeRect();
        const CRect box = control->GetWindowRect();
        const int dx = std::min(0, gdk_window_get_width(root) - (frame.left + box.right) - 4);
        const int dy = std::min(0, gdk_window_get_height(root) - (frame.top + box.bottom) - 4);
        if (dx == 0 && dy == 0)
            return;
        CRect moved = frame;
        moved.OffsetRect(dx, dy);
        dlg.MoveWindow(moved);
        Settle();
        dlg.Paint();
        Settle();
    }
    // Types letters and digits as keys.
    // The program started at 100 percent and its multi-voice page opened by a click; the page's
    // role list once shown, else null.
    SListView* StartOnTheMultiVoicePage(Program& program) {
        StartAt(100, program);
        if (!program.dlg)
            return nullptr;
        CMainDlg& dlg = *program.dlg;
        ClickOn(dlg, CUIMain::kMultiVoiceButton);
        auto* list = dynamic_cast<SListView*>(dlg.FindChildByName(L"lv_anchors"));
        if (!list || !PumpUntil([&] { return list->IsVisible(true); }))
            return nullptr;
        dlg.Paint();
        Settle();
        return list;
    }
    static void TypeKeys(const char* keys) {
        for (const char* p = keys; *p; ++p)
            Tap(*p >= 'a' ? GDK_KEY_a + (*p - 'a') : GDK_KEY_0 + (*p - '0'));
    }
    size_t TipsSaying(const std::wstring& line) const {
        size_t n = 0;
        for (const auto& tip : m_dialogs.tipBox.GetShown())
            n += tip.firstLine == line ? 1 : 0;
        return n;
    }
    // Opens the voice picker over the single-voice page and clicks its first tile's "试听": played
    // into the ALSA file, the button shows "暂停" and comes back; else a tip over the picker says
    // there is no device, and the button never leaves "试听".
    void ListenInThePicker(CMainDlg& dlg, CBLLMain& engine, const std::wstring& noDevice, bool plays) {
        enum class Stage { Opening, Choosing, Listening, Ended, GivenUp };
        struct Listen {
            TextPageGtkTest* test;
            CBLLMain* engine;
            std::wstring noDevice;
            bool plays;
            size_t tips = 0;
            std::string played;
            Stage stage = Stage::Opening;
            int ticks = 0;
            int tiles = 0;
            HWND picker = nullptr;
            bool paused = false;  // the button showed "暂停"
            bool idleAgain = false;
            bool noTask = true;
        } listen{this, &engine, noDevice, plays, TipsSaying(noDevice), m_home.File("played.raw")};
        ::unlink(listen.played.c_str());
        const guint source = g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                auto* l = static_cast<Listen*>(data);
                auto* picker = dynamic_cast<SDlgAnchors*>(SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner()));
                if (!picker || !picker->IsWindowVisible() || l->test->m_backend->GetDrawCount(picker->GetHwnd()) == 0)
                    return G_SOURCE_CONTINUE;
                l->picker = picker->GetHwnd();
                // The picker's own loop runs this: a trial that never ends closes it after 30 s.
                if (++l->ticks > 1000) {
                    picker->EndDialog(SDlgAnchors::kResult);
                    l->stage = Stage::GivenUp;
                    return G_SOURCE_REMOVE;
                }
                const auto click = [picker](SWindow* control) {
                    const CPoint middle = control->GetWindowRect().CenterPoint();
                    const CRect frame = picker->GetNativeRect();
                    XTestInput::MovePointer(frame.left + middle.x, frame.top + middle.y);
                    XTestInput::Button(1, true);
                    XTestInput::Button(1, false);
                };
                if (l->stage == Stage::Opening) {
                    // "通用", the category of the run's voices.
                    if (SWindow* category = picker->FindChildByID(SDlgAnchors::kFirstCategoryId + 4)) {
                        click(category);
                        l->stage = Stage::Choosing;
                    }
                    return G_SOURCE_CONTINUE;
                }
                l->tiles = picker->GetThumAdapter()->getCount();
                if (l->tiles == 0)
                    return G_SOURCE_CONTINUE;
                picker->UpdateLayout();
                SWindow* button = PickerTileChild(*picker, 0, L"btn_try");
                if (!button)
                    return G_SOURCE_CONTINUE;
                if (l->stage == Stage::Choosing) {
                    click(button);
                    l->stage = Stage::Listening;
                    return G_SOURCE_CONTINUE;
                }
                l->paused = l->paused || button->GetWindowText() == L"暂停";
                struct stat played {};
                const bool ended = l->plays ? l->paused && button->GetWindowText() == L"试听" &&
                                                  l->engine->GetTaskMgr().GetTaskIds().empty() &&
                                                  ::stat(l->played.c_str(), &played) == 0 && played.st_size > 0
                                            : l->test->TipsSaying(l->noDevice) > l->tips;
                if (!ended)
                    return G_SOURCE_CONTINUE;
                l->idleAgain = button->GetWindowText() == L"试听";
                l->noTask = l->engine->GetTaskMgr().GetTaskIds().empty();
                picker->EndDialog(SDlgAnchors::kResult);
                l->stage = Stage::Ended;
                return G_SOURCE_REMOVE;
            },
            &listen);
        ClickOn(dlg, L"btn_replace");
        const bool closed = PumpUntil([&] { return listen.stage >= Stage::Ended; }, std::chrono::seconds(60));
        if (!closed)
            g_source_remove(source);
        ASSERT_EQ(listen.stage, Stage::Ended)
            << "the picker's trial never ended; tiles " << listen.tiles << ", shown \"暂停\" " << listen.paused
            << ", tips " << TipsSaying(noDevice) - listen.tips;
        EXPECT_TRUE(listen.idleAgain);
        EXPECT_TRUE(listen.noTask);
        if (plays) {
            EXPECT_EQ(TipsSaying(noDevice), listen.tips);
            return;
        }
        EXPECT_FALSE(listen.paused);
        ASSERT_EQ(TipsSaying(noDevice), listen.tips + 1);
        EXPECT_EQ(m_dialogs.tipBox.GetShown().back().owner, listen.picker) << "the tip is not over the picker";
    }
    // Writes the picture to TVC_GTK_SHOT_DIR as `name`.png when it is set.
    static void KeepShot(const CKitBitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("TVC_GTK_SHOT_DIR"))
            CPngWriter::WriteFile(picture, std::string(dir) + "/" + name + ".png");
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

        // The pause's button took no keyboard: typing goes on after the pause.
        EXPECT_TRUE(editor->IsFocused());
        TypeKeys("ok");
        EXPECT_TRUE(PumpUntil([&] { return editor->GetText() == L"今天天气很好。[1s]ok"; }))
            << platform::WideToUtf8(editor->GetText());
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
    // Laid out wider than the screen (150 percent on the 1280 px default of xvfb-run), the window
    // is sized to it: the panel on its right side is on the screen.
    const int screenWidth = gdk_window_get_width(gdk_get_default_root_window());
    ASSERT_LE(program.dlg->GetNativeRect().right, screenWidth);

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

TEST_F(TextPageGtkTest, ThePolyphoneMarkerKeepsTheFocusWithTheCaretInsideIt) {
    Program program;
    StartAt(100, program);
    CMainDlg* dlg = program.dlg.get();
    SEdit* editor = nullptr;
    TypeOnTheTextPage(*dlg, L"睡觉", &editor);
    ASSERT_NE(editor, nullptr);
    ClickOn(*dlg, L"btn_pinyin");
    ASSERT_TRUE(PumpUntil([&] { return editor->GetText() == L"睡觉[=]"; })) << platform::WideToUtf8(editor->GetText());
    EXPECT_TRUE(editor->IsFocused());
    // The pinyin typed at once goes between "=" and "]".
    TypeKeys("jiao4");
    EXPECT_TRUE(PumpUntil([&] { return editor->GetText() == L"睡觉[=jiao4]"; }))
        << platform::WideToUtf8(editor->GetText());
    XTestInput::MovePointer(0, 0);
}

TEST_F(TextPageGtkTest, TheEditorShowsAScrollBarWhoseThumbDragsThroughALongText) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        Program program;
        StartAt(scale, program);
        CMainDlg* dlg = program.dlg.get();
        ClickOn(*dlg, CUIMain::kSingleVoiceButton);
        auto* editor = dynamic_cast<SEdit*>(dlg->FindChildByName(L"edit_one"));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return editor->IsVisible(true); }));
        editor->SetWindowText(Repeat(L"今天天气很好，我们一起去公园散步。", 5000 / 17) + Repeat(L"好", 5000 % 17));
        ASSERT_EQ(editor->GetText().size(), 5000u);
        editor->SetSel(0, 0);  // the view at the text's start
        KeepOnScreen(*dlg, L"edit_one");
        dlg->Paint();
        // GTK draws on its frame clock's tick, which an idle loop need not have reached yet.
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));

        // The strip at the editor's right edge, read back from the screen: a thumb at its top.
        const CRect frame = dlg->GetNativeRect();
        const CRect box = editor->GetWindowRect();
        const int strip = 14 * scale / 100;
        const CRect shown(frame.left + box.right - strip, frame.top + box.top, frame.left + box.right,
                          frame.top + box.bottom);
        BitmapPtr picture = CaptureScreen(shown);
        ASSERT_TRUE(picture);
        KeepShot(*picture, "editor-scroll-bar-" + std::to_string(scale));
        BitmapPtr whole = CaptureScreen(
            CRect(frame.left + box.left, frame.top + box.top, frame.left + box.right, frame.top + box.bottom));
        ASSERT_TRUE(whole);
        KeepShot(*whole, "editor-5000-" + std::to_string(scale));
        int thumbPixels = 0;
        const int thumbRows = picture->GetHeight() / 12;
        for (int y = 0; y < thumbRows; ++y)
            for (int x = 0; x < picture->GetWidth(); ++x) {
                // The thumb's blue-grey; the text is a neutral grey.
                const uint32_t pixel = picture->GetPixel(x, y);
                const int r = (pixel >> 16) & 0xFF, b = pixel & 0xFF;
                thumbPixels += r >= 0x90 && r <= 0xC8 && b - r >= 12;
            }
        EXPECT_GT(thumbPixels, 2 * thumbRows) << "no thumb at the top of the editor's right edge";

        // The thumb dragged to the bottom scrolls the text, and selects nothing.
        editor->SetSel(0, 0);
        const int x = frame.left + box.right - 1 - 4 * scale / 100;
        XTestInput::MovePointer(x, frame.top + box.top + 6 * scale / 100);
        Settle();
        XTestInput::Button(1, true);
        Settle();
        for (int step = 1; step <= 10; ++step) {
            XTestInput::MovePointer(x, frame.top + box.top + (box.Height() + 40) * step / 10);
            Settle();
        }
        XTestInput::Button(1, false);
        Settle();
        EXPECT_TRUE(PumpUntil([&] { return editor->GetScrollY() > 0; })) << editor->GetScrollY();
        int start = -1, end = -1;
        editor->GetSel(&start, &end);
        EXPECT_EQ(start, end);
        XTestInput::MovePointer(0, 0);
    }
}

TEST_F(TextPageGtkTest, TheFormatListIsAPopUpShownWholeOverThePanel) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        Program program;
        StartAt(scale, program);
        CMainDlg* dlg = program.dlg.get();
        ClickOn(*dlg, CUIMain::kSingleVoiceButton);
        KeepOnScreen(*dlg, L"cbx_format");
        SWindow* combo = dlg->FindChildByName(L"cbx_format");
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return combo->IsVisible(true); }));

        // Inside the list's own loop: once the list is on the screen, its picture there and its
        // own painting are taken, with the panel around it, and the list is closed.
        struct Shown {
            SGtkBackend* backend;
            CRect frame;
            CRect combo;
            CRect rect{};
            BitmapPtr got{};
            BitmapPtr want{};
            BitmapPtr around{};
            int ticks = 0;
            bool done = false;
        } shown{m_backend.get(), dlg->GetNativeRect(), combo->GetWindowRect()};
        const guint source = g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                auto* s = static_cast<Shown*>(data);
                SDropDownWnd* list = SDropDownWnd::GetCurrent();
                if (!list)
                    return G_SOURCE_CONTINUE;
                auto* widget = static_cast<GtkWidget*>(s->backend->GetNativeWidget(list->GetHwnd()));
                GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
                if (!native || !gdk_window_is_viewable(native) || s->backend->GetDrawCount(list->GetHwnd()) == 0 ||
                    ++s->ticks < 4)
                    return G_SOURCE_CONTINUE;
                gdk_display_sync(gdk_display_get_default());
                s->rect = list->GetNativeRect();
                s->got = CaptureScreen(s->rect);
                s->want = list->Snapshot();
                CRect around(s->frame.left + s->combo.left - 40, s->frame.top + s->combo.top - 80,
                             s->frame.left + s->combo.right + 40, s->rect.bottom + 40);
                GdkWindow* root = gdk_get_default_root_window();
                around.IntersectRect(around, CRect(0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
                s->around = CaptureScreen(around);
                list->EndDropDown(0);
                s->done = true;
                return G_SOURCE_REMOVE;
            },
            &shown);
        MoveTo(*dlg, L"cbx_format");
        XTestInput::Button(1, true);
        XTestInput::Button(1, false);
        const bool done = PumpUntil([&] { return shown.done; });
        if (!shown.done)
            g_source_remove(source);
        ASSERT_TRUE(done) << "the format list never came up on the screen";
        ASSERT_TRUE(shown.got && shown.want && shown.around);
        KeepShot(*shown.around, "format-list-" + std::to_string(scale));
        // The whole list, every format, under the combo: what it painted is what the screen shows.
        EXPECT_GE(shown.rect.top, shown.frame.top + shown.combo.bottom);
        EXPECT_EQ(shown.got->GetWidth(), shown.want->GetWidth());
        EXPECT_EQ(shown.got->GetHeight(), shown.want->GetHeight());
        ExpectShownAsHeadless(*shown.got, *shown.want, "format-list-shown-" + std::to_string(scale));
        // Its edges are drawn: a list on the white panel is not left open at its sides and bottom.
        const CKitBitmap& got = *shown.got;
        const auto edge = [&got](int x0, int y0, int dx, int dy, int count) {
            int drawn = 0;
            for (int i = 0; i < count; ++i)
                drawn += (got.GetPixel(x0 + i * dx, y0 + i * dy) & 0xFFFFFF) != 0xFFFFFF;
            return drawn * 10 >= count * 9;
        };
        EXPECT_TRUE(edge(0, got.GetHeight() - 1, 1, 0, got.GetWidth())) << "bottom edge";
        EXPECT_TRUE(edge(0, 0, 0, 1, got.GetHeight())) << "left edge";
        EXPECT_TRUE(edge(got.GetWidth() - 1, 0, 0, 1, got.GetHeight())) << "right edge";
        XTestInput::MovePointer(0, 0);
        Settle();
    }
}

TEST_F(TextPageGtkTest, ATrialWithoutAnAudioOutputDeviceEndsAtOnceWithATip) {
    CTextRunStandIns run(m_standIns, m_home);
    ASSERT_TRUE(run.gateway);
    // The run's voices as the voice picker's tiles.
    m_standIns.WebService().SetTypes(R"J([{"vc_id":1,"vc_group":1,"voice_name":"通用"}])J");
    const std::wstring kNoDevice = L"没有可用的音频输出设备，无法试听";
    struct Row {
        const char* name;
        std::string alsa;  // the ALSA configuration: "default" a card that is not there, or a file
        bool plays;
    } rows[] = {
        {"no output device", "pcm.!default {\n  type hw\n  card 99\n}\n", false},
        {"a file as the device",
         "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + m_home.File("played.raw") +
             "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_home.WriteFile("asound.conf", row.alsa));
        // The fixture's engine leaves PortAudio alone; the test starts it on that configuration.
        ASSERT_EQ(Pa_Initialize(), paNoError);
        {
            Program program;
            StartAt(100, program);
            CMainDlg* dlg = program.dlg.get();
            SEdit* editor = nullptr;
            TypeOnTheTextPage(*dlg, L"今天", &editor);
            ASSERT_NE(editor, nullptr);
            SWindow* button = dlg->FindChildByName(L"btn_trylisten");
            ASSERT_NE(button, nullptr);
            const size_t tips = TipsSaying(kNoDevice);
            ClickOn(*dlg, L"btn_trylisten");
            if (!row.plays) {
                EXPECT_TRUE(PumpUntil([&] { return TipsSaying(kNoDevice) == tips + 1; }));
                EXPECT_EQ(button->GetWindowText(), L"试听前30字");
                EXPECT_TRUE(program.engine->GetTaskMgr().GetTaskIds().empty());
            } else {
                // The voice is played into the file, and the button comes back.
                struct stat played {};
                EXPECT_TRUE(PumpUntil(
                    [&] {
                        return ::stat(m_home.File("played.raw").c_str(), &played) == 0 && played.st_size > 0 &&
                               button->GetWindowText() == L"试听前30字" &&
                               program.engine->GetTaskMgr().GetTaskIds().empty();
                    },
                    std::chrono::seconds(60)));
                EXPECT_EQ(TipsSaying(kNoDevice), tips);
            }
            ListenInThePicker(*dlg, *program.engine, kNoDevice, row.plays);
        }
        Pa_Terminate();
    }
    XTestInput::MovePointer(0, 0);
}

TEST_F(TextPageGtkTest, ARoleAddedOnTheMultiVoicePageIsScrolledIntoViewAndTakesTheKeyboard) {
    CTextRunStandIns run(m_standIns, m_home);
    Program program;
    SListView* list = StartOnTheMultiVoicePage(program);
    ASSERT_NE(list, nullptr);
    CMainDlg* dlg = program.dlg.get();
    IRoleList& roles = dlg->GetRoleList();
    // Roles enough to fill the list's view, so that the next one lands below it.
    CDalAnchor voice;
    voice.displayName = L"小刚";
    while (roles.GetRowCount() * list->GetItemHeight() < list->GetWindowRect().Height() + list->GetItemHeight())
        program.engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
    dlg->Paint();
    Settle();
    // The voice picker comes up over the window; once it shows, the person's choice of a voice is
    // made as its tiles make it (the engine's UseAnchor for a new role) and the picker closes.
    struct Pick {
        CBLLMain* engine;
        bool answered = false;
    };
    {
        const int before = roles.GetRowCount();
        Pick pick{program.engine.get()};
        const guint source = g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                auto* pick = static_cast<Pick*>(data);
                auto* picker = dynamic_cast<SDlgAnchors*>(SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner()));
                if (!picker || !picker->IsWindowVisible())
                    return G_SOURCE_CONTINUE;
                CDalAnchor voice;
                voice.displayName = L"小云";
                pick->engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
                picker->EndDialog(0);
                pick->answered = true;
                return G_SOURCE_REMOVE;
            },
            &pick);
        ClickOn(*dlg, L"btn_addanchor");
        const bool answered = PumpUntil([&] { return pick.answered; }, std::chrono::seconds(20));
        if (!pick.answered)
            g_source_remove(source);
        ASSERT_TRUE(answered) << "the voice picker never came up";
        ASSERT_TRUE(PumpUntil([&] { return roles.GetRowCount() == before + 1; }));
        dlg->Paint();
        Settle();

        // The new row is shown whole inside the list.
        const int row = before;
        SItemPanel* panel = list->GetItemPanel(row);
        ASSERT_NE(panel, nullptr) << "the new role is not shown";
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(panel->GetWindowRect(), list->GetWindowRect()) &&
                    inside == panel->GetWindowRect())
            << "the new role is outside the list's view";
        auto* edit = dynamic_cast<SEdit*>(panel->FindChildByName(L"anchor_edit"));
        ASSERT_NE(edit, nullptr);
        // The caret at the end of its text, where the next marker goes too.
        const int end = static_cast<int>(edit->GetText().size());
        int start = -1, last = -1;
        edit->GetSel(&start, &last);
        EXPECT_EQ(start, end);
        EXPECT_EQ(last, end);
        EXPECT_EQ(program.engine->GetCaretRole(), row);
        EXPECT_EQ(program.engine->GetCaretPosition(), end);
        // The role that took the keyboard is the one the page's sliders edit.
        auto* adapter = dynamic_cast<CListAnchorsAdapter*>(&roles);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetCurrentRow(), row);

        // The keyboard is the new role's: what is typed next goes into its text.
        const std::wstring text = edit->GetText();
        TypeKeys("ok");
        EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == text + L"ok"; }))
            << "the new role's text: " << platform::WideToUtf8(edit->GetText());
    }
    // The picture once GTK has drawn the typed text.
    dlg->Paint();
    ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
    const CRect frame = dlg->GetNativeRect();
    const CRect box = list->GetWindowRect();
    BitmapPtr shot = CaptureScreen(
        CRect(frame.left + box.left, frame.top + box.top, frame.left + box.right, frame.top + box.bottom));
    ASSERT_TRUE(shot);
    KeepShot(*shot, "roles-added");
    XTestInput::MovePointer(0, 0);
}

TEST_F(TextPageGtkTest, OnTheMultiVoicePageTheMarkersLeaveTheKeyboardInTheRolesText) {
    CTextRunStandIns run(m_standIns, m_home);
    Program program;
    SListView* list = StartOnTheMultiVoicePage(program);
    ASSERT_NE(list, nullptr);
    CMainDlg* dlg = program.dlg.get();
    CDalAnchor voice;
    voice.displayName = L"小刚";
    program.engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
    program.engine->UseAnchor(voice, CAnchorLabel(), 0, -1);
    IRoleList& roles = dlg->GetRoleList();
    ASSERT_EQ(roles.GetRowCount(), 2);
    dlg->Paint();
    Settle();
    // The first role's text clicked into and typed; the second role stays as it is.
    SItemPanel* panel = list->GetItemPanel(0);
    ASSERT_NE(panel, nullptr);
    auto* edit = dynamic_cast<SEdit*>(panel->FindChildByName(L"anchor_edit"));
    ASSERT_NE(edit, nullptr);
    const CRect frame = dlg->GetNativeRect();
    const CPoint middle = edit->GetWindowRect().CenterPoint();
    XTestInput::MovePointer(frame.left + middle.x, frame.top + middle.y);
    Settle();
    XTestInput::Button(1, true);
    XTestInput::Button(1, false);
    Settle();
    TypeKeys("ab");
    ASSERT_TRUE(PumpUntil([&] { return roles.GetRole(0).text == L"ab"; }))
        << platform::WideToUtf8(roles.GetRole(0).text);

    // The polyphone marker, then the pinyin typed at once between "=" and "]".
    ClickOn(*dlg, L"btn_pinyin");
    ASSERT_TRUE(PumpUntil([&] { return roles.GetRole(0).text == L"ab[=]"; }))
        << platform::WideToUtf8(roles.GetRole(0).text);
    TypeKeys("jiao4");
    EXPECT_TRUE(PumpUntil([&] { return roles.GetRole(0).text == L"ab[=jiao4]"; }))
        << platform::WideToUtf8(roles.GetRole(0).text);
    // A pause from the pop-up at the caret, and the text typed on after it.
    edit = dynamic_cast<SEdit*>(list->GetItemPanel(0)->FindChildByName(L"anchor_edit"));
    ASSERT_NE(edit, nullptr);
    const int end = static_cast<int>(edit->GetText().size());
    edit->SetSel(end, end);
    program.engine->SetCaret(0, end);
    MoveTo(*dlg, L"btn_stop");
    SWindow* popup = dlg->FindChildByName(L"wnd_stop");
    ASSERT_TRUE(PumpUntil([&] { return popup->IsVisible() && !popup->GetWindowRect().IsRectEmpty(); }));
    ClickOn(*dlg, L"btn_sec1");
    ASSERT_TRUE(PumpUntil([&] { return roles.GetRole(0).text == L"ab[=jiao4][1s]"; }))
        << platform::WideToUtf8(roles.GetRole(0).text);
    TypeKeys("ok");
    EXPECT_TRUE(PumpUntil([&] { return roles.GetRole(0).text == L"ab[=jiao4][1s]ok"; }))
        << platform::WideToUtf8(roles.GetRole(0).text);
    EXPECT_EQ(roles.GetRole(1).text, L"");
    XTestInput::MovePointer(0, 0);
}

}  // namespace
}  // namespace SOUI
