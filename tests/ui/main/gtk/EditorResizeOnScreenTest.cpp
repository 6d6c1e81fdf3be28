// The text page's editor with 5000 characters pasted and scrolled to their end, then the
// window resized from outside as a window manager resizes it when its corner is dragged: made
// wider, narrower again, taller, shorter again. The editor keeps showing the text's end and its
// scroll stays inside the text, at 100 and 150 percent, with and without a compositor. A window at 150 percent does
// not fit the default screen of the test run with room to grow: the test then runs itself again
// on a display of 2560 x 1600 pixels.
#include <string>
#include <vector>

#include "platform/kit/controls/SEdit.h"
#include "tests/ui/main/RepeatedText.h"
#include "tests/ui/main/gtk/PersonOnScreenFixture.h"
#include "tests/ui/main/gtk/RunAgainOnOwnDisplay.h"

namespace SOUI {
namespace {

class EditorResizeOnScreenTest : public PersonOnScreenTest {
protected:
    // Resizes the window from outside, as the window manager does for a drag of its corner, and
    // waits until the window took the size and the screen shows it.
    bool ResizeFromOutside(CMainDlg& dlg, CSize size) {
        auto* window = GTK_WINDOW(m_backend->GetNativeWidget(dlg.GetHwnd()));
        gtk_window_resize(window, size.cx, size.cy);
        const bool took = PumpUntil([&] { return dlg.GetNativeRect().Size() == size; });
        dlg.Paint();
        return WaitOnScreen(dlg.GetHwnd(), [] { return true; }) && took;
    }
    // Pixels of the text's grey and darker in the editor's box as the screen shows it, the
    // scroll bar's strip left out.
    int TextPixelsShown(CMainDlg& dlg, SEdit& editor, const std::string& name) {
        CRect box = ScreenRectOf(dlg, editor);
        box.DeflateRect(4, 4);
        box.right -= 12 * editor.GetScale() / 100;
        CRect shown = ScreenRect();
        shown.IntersectRect(shown, box);
        BitmapPtr shot = shown.IsRectEmpty() ? nullptr : CaptureScreen(shown);
        KeepShot(shot.get(), name);
        int dark = 0;
        for (int y = 0; shot && y < shot->GetHeight(); ++y)
            for (int x = 0; x < shot->GetWidth(); ++x) {
                const uint32_t p = shot->GetPixel(x, y);
                dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 140;
            }
        return dark;
    }

    // Pastes the text into the editor, scrolled to its end by the paste, and resizes the window
    // through the sizes, each from the scrolled end at the size before; checked at each.
    void PasteAndResize(int scale, const std::string& tag) {
        Program program;
        auto* editor = ShowOnPage<SEdit>(program, scale, CUIMain::kSingleVoiceButton, L"edit_one");
        ASSERT_NE(editor, nullptr);
        CMainDlg* dlg = program.dlg.get();
        const CSize start = dlg->GetNativeRect().Size();
        const CRect work = m_backend->GetWorkArea(nullptr);
        const int wider = std::min(work.Width(), start.cx + 300 * scale / 100);
        const int taller = std::min(work.Height(), start.cy + 240 * scale / 100);
        ASSERT_GT(wider, start.cx + 100) << "no room on the screen to widen the window";
        ASSERT_GT(taller, start.cy + 100) << "no room on the screen to make the window taller";
        dlg->MoveWindow(CRect(work.TopLeft(), start));
        Settle();

        ClickAt(ScreenMiddleOf(*dlg, *editor));
        const std::wstring text = Repeat(L"今天天气很好，我们一起去公园散步。", 5000 / 17) + Repeat(L"好", 5000 % 17);
        ASSERT_TRUE(m_backend->SetClipboardText(text));
        XTestInput::Key(GDK_KEY_Control_L, true);
        Tap(GDK_KEY_v);
        XTestInput::Key(GDK_KEY_Control_L, false);
        ASSERT_TRUE(PumpUntil([&] { return editor->GetText().size() == 5000; })) << editor->GetText().size();
        dlg->Paint();
        ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
        ASSERT_GT(editor->GetScrollY(), 0) << "the paste left the view at the text's start";

        const struct {
            const char* what;
            CSize size;
        } steps[] = {
            {"wider", CSize(wider, start.cy)},          {"narrower-again", start},
            {"taller", CSize(start.cx, taller)},        {"shorter-again", start},
            {"wider-and-taller", CSize(wider, taller)},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            const std::string name = std::string("editor-") + step.what + "-" + tag;
            // The caret to the text's end, which scrolls the view down to it.
            XTestInput::Key(GDK_KEY_Control_L, true);
            Tap(GDK_KEY_End);
            XTestInput::Key(GDK_KEY_Control_L, false);
            ASSERT_TRUE(PumpUntil([&] { return editor->GetCaretPos() == 5000; }));
            dlg->Paint();
            ASSERT_TRUE(WaitOnScreen(dlg->GetHwnd(), [] { return true; }));
            ASSERT_EQ(editor->GetScrollY(), editor->GetVerticalBar().GetMaxPos());

            ASSERT_TRUE(ResizeFromOutside(*dlg, step.size));
            // The view still shows the text's end, inside the text.
            const CScrollBarPart& bar = editor->GetVerticalBar();
            EXPECT_GT(editor->GetScrollY(), 0);
            EXPECT_EQ(editor->GetScrollY(), bar.GetMaxPos());
            EXPECT_GT(TextPixelsShown(*dlg, *editor, name), 500) << "the editor shows no text";
        }
        XTestInput::MovePointer(0, 0);
    }
};

constexpr int kBigWidth = 2560, kBigHeight = 1600;

TEST_F(EditorResizeOnScreenTest, APastedTextScrolledToItsEndStaysShownThroughResizes) {
    const CRect screenRect = ScreenRect();
    if (screenRect.Width() >= kBigWidth && screenRect.Height() >= kBigHeight) {
        OnEveryScreenAtTwoScales([this](int scale, const std::string& tag) { PasteAndResize(scale, tag); });
        return;
    }
    // This test again, in this program, on a display large enough.
    RunAgainOnOwnDisplay({"TVC_SCREEN_SIZE=" + std::to_string(kBigWidth) + "x" + std::to_string(kBigHeight)},
                         "EditorResizeOnScreenTest.*", 600000, "[  PASSED  ] 1 test");
}

}  // namespace
}  // namespace SOUI
