// The text editor's right-click menu on the X display at 100 and 150 percent, opened by a right
// click of the X server's pointer: dark rows 30 units high and 95 wide, white text, greyed items
// a mid grey, and the accent red on a light row under the pointer, read back from the screen.
// With TVC_TEST_OUTPUT_DIR set, the menu is written to the test's picture folder as
// edit-menu-<scale>.png and edit-menu-hot-<scale>.png, for a person to look at.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "platform/kit/SLayoutSize.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SMenu.h"
#include "platform/kit/controls/SMenuHost.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/platform/kit/gtk/XTestInput.h"
#include "tests/support/pictures/PictureComparison.h"
#include "tests/ui/main/gtk/MainDlgOnScreenFixture.h"

namespace SOUI {
namespace {

// The brightest pixel of a row of the menu (the part right of the margin), by its green channel,
// and the share of its pixels near the colour (0xRRGGBB).
struct RowColours {
    uint32_t brightest = 0, darkest = 0xFFFFFF;
    int near = 0, reddish = 0, pixels = 0;
};

int Ch(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

RowColours ReadRow(const CKitBitmap& menu, const CRect& row, uint32_t colour) {
    RowColours out;
    for (int y = row.top + 2; y < row.bottom - 2; ++y)
        for (int x = row.left + 2; x < row.right - 2; ++x) {
            const uint32_t p = menu.GetPixel(x, y) & 0xFFFFFF;
            ++out.pixels;
            if (Ch(p, 8) > Ch(out.brightest, 8))
                out.brightest = p;
            if (Ch(p, 8) < Ch(out.darkest, 8))
                out.darkest = p;
            if (std::abs(Ch(p, 16) - Ch(colour, 16)) <= 8 && std::abs(Ch(p, 8) - Ch(colour, 8)) <= 8 &&
                std::abs(Ch(p, 0) - Ch(colour, 0)) <= 8)
                ++out.near;
            if (Ch(p, 16) >= 0xB0 && Ch(p, 8) <= 0x70 && Ch(p, 0) <= 0x70)
                ++out.reddish;
        }
    return out;
}

class EditMenuOnScreenTest : public MainDlgOnScreenTest {
protected:
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            gdk_display_sync(gdk_display_get_default());
        }
    }
    // A press and release of the X server's button at the middle of the control.
    void ClickOn(CMainDlg& dlg, const wchar_t* name, unsigned button) {
        SWindow* control = dlg.FindChildByName(name);
        ASSERT_NE(control, nullptr);
        const CPoint middle = control->GetWindowRect().CenterPoint();
        const CRect frame = dlg.GetNativeRect();
        XTestInput::MovePointer(frame.left + middle.x, frame.top + middle.y);
        Settle();
        XTestInput::Button(button, true);
        XTestInput::Button(button, false);
    }

    // What the screen showed of the menu, before and with the pointer on its second item.
    struct Shots {
        BitmapPtr plain, hot;
        CRect rect;
        CRect rows[5];
        bool hotSeen = false;
    };

    // Opens the menu with a right click in the editor, which holds "你好世界" with "你好" selected;
    // reads the screen from inside the menu's loop, then closes the menu with Esc.
    Shots OpenTheMenu(CMainDlg& dlg) {
        ClickOn(dlg, CUIMain::kSingleVoiceButton, 1);
        auto* edit = dynamic_cast<SEdit*>(dlg.FindChildByName(L"edit_one"));
        EXPECT_NE(edit, nullptr);
        Shots shots;
        if (!edit || !PumpUntil([&] { return edit->IsVisible(true); }))
            return shots;
        edit->SetWindowText(L"你好世界");
        edit->SetSel(0, 2);
        dlg.Paint();
        Settle();
        struct Watch {
            EditMenuOnScreenTest* test;
            Shots* shots;
            int stage = 0;
            int draws = 0;
        } watch{this, &shots};
        const guint source = g_timeout_add(
            30,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<Watch*>(data);
                auto* menu = dynamic_cast<SMenuHost*>(SHostWnd::FromHwnd(SMenu::GetTrackingWindow()));
                if (!menu)
                    return G_SOURCE_CONTINUE;
                const HWND hwnd = menu->GetHwnd();
                auto* widget = static_cast<GtkWidget*>(w->test->m_backend->GetNativeWidget(hwnd));
                GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
                if (!window || !gdk_window_is_viewable(window) || w->test->m_backend->GetDrawCount(hwnd) == 0)
                    return G_SOURCE_CONTINUE;
                Settle();
                const CRect rect = menu->GetNativeRect();
                if (w->stage == 0) {
                    w->shots->rect = rect;
                    for (int i = 0; i < 5; ++i)
                        w->shots->rows[i] = menu->GetItemRect(i);
                    w->shots->plain = CaptureScreen(rect);
                    const CPoint second = menu->GetItemRect(1).CenterPoint();
                    XTestInput::MovePointer(rect.left + second.x, rect.top + second.y);
                    w->draws = w->test->m_backend->GetDrawCount(hwnd);
                    w->stage = 1;
                    return G_SOURCE_CONTINUE;
                }
                if (menu->GetHotItem() != 1 || w->test->m_backend->GetDrawCount(hwnd) == w->draws)
                    return G_SOURCE_CONTINUE;
                w->shots->hotSeen = true;
                w->shots->hot = CaptureScreen(rect);
                XTestInput::Key(GDK_KEY_Escape, true);
                XTestInput::Key(GDK_KEY_Escape, false);
                w->stage = 2;
                return G_SOURCE_REMOVE;
            },
            &watch);
        ClickOn(dlg, L"edit_one", 3);
        const bool closed = PumpUntil([&] { return watch.stage == 2 && !SMenu::GetTrackingWindow(); });
        if (!closed && watch.stage != 2)
            g_source_remove(source);
        EXPECT_TRUE(closed) << "the menu did not open and close; stage " << watch.stage;
        return shots;
    }
};

TEST_F(EditMenuOnScreenTest, TheEditorsMenuIsDarkWithReadableRowsAtTwoScales) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        Program program;
        StartOnScreen(program, scale);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitOnScreen(program.dlg->GetHwnd(), [&] { return program.dlg->IsWindowVisible(); }));
        const Shots shots = OpenTheMenu(*program.dlg);
        ASSERT_TRUE(shots.plain);
        ASSERT_TRUE(shots.hotSeen);
        ASSERT_TRUE(shots.hot);
        if (std::getenv("TVC_TEST_OUTPUT_DIR")) {
            CPngWriter::WriteFile(*shots.plain, TestPictureFolder() + "/edit-menu-" + std::to_string(scale) + ".png");
            CPngWriter::WriteFile(*shots.hot, TestPictureFolder() + "/edit-menu-hot-" + std::to_string(scale) + ".png");
        }
        // The menu takes the editor's scale: a window larger than the screen is laid out at a
        // smaller one (125 instead of 150 percent here).
        const int menuScale = program.dlg->GetScale();
        EXPECT_EQ(shots.rect.Width(), ScaleValue(95, menuScale));
        for (const CRect& row : shots.rows)
            EXPECT_EQ(row.Height(), ScaleValue(30, menuScale));

        // "剪切" and "复制" apply to the selection; with nothing on the clipboard "粘贴" is greyed.
        const RowColours cut = ReadRow(*shots.plain, shots.rows[0], 0x333333);
        EXPECT_GT(cut.near, cut.pixels / 2) << "the row is not the menu's dark grey";
        EXPECT_GE(Ch(cut.brightest, 8), 0xE0) << std::hex << "the text is not white: " << cut.brightest;
        const RowColours all = ReadRow(*shots.plain, shots.rows[4], 0x333333);
        EXPECT_GE(Ch(all.brightest, 8), 0xE0) << std::hex << "\"全选\" is not white: " << all.brightest;

        // The row under the pointer: light, its text the accent red.
        const RowColours hot = ReadRow(*shots.hot, shots.rows[1], 0xF2F6FC);
        EXPECT_GT(hot.near, hot.pixels / 2) << "the row under the pointer is not light";
        EXPECT_GT(hot.reddish, 10) << std::hex << "no red text on the row under the pointer; darkest " << hot.darkest;
        // The row left is dark again.
        const RowColours left = ReadRow(*shots.hot, shots.rows[0], 0x333333);
        EXPECT_GT(left.near, left.pixels / 2);
    }
}

}  // namespace
}  // namespace SOUI
