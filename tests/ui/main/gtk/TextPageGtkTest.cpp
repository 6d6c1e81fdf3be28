// The text page of the main window on the GTK back end, driven by synthetic
// input from the X server (XTEST) at 100 and 150 percent: Chinese through the
// simple input method's code-point entry, a clipboard paste, the pause pop-up
// on hover and its "1s", the count; the page read back from the screen and
// compared with its reference pictures.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/kit/controls/SEdit.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/ui/kit/gtk/ScreenPictures.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"

namespace SOUI {
namespace {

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
        ClickOn(*dlg, CUIMain::kSingleVoiceButton);
        auto* editor = dynamic_cast<SEdit*>(dlg->FindChildByName(L"edit_one"));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return editor->IsVisible(true); }));
        dlg->Paint();
        Settle();

        // Chinese through the input method, then a paste.
        ClickOn(*dlg, L"edit_one");
        for (wchar_t c : std::wstring(L"今天"))
            TypeCodePoint(c);
        ASSERT_TRUE(PumpUntil([&] { return editor->GetText() == L"今天"; })) << platform::WideToUtf8(editor->GetText());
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

}  // namespace
}  // namespace SOUI
