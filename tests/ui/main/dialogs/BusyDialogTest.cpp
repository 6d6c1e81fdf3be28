// The busy overlay on the headless back end with the program's resources:
// the reason table, its close button, the two modal results and the engine's
// adapter.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/IBusyDialog.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "tests/ui/main/RunDialogsFixture.h"
#include "ui/main/dialogs/CKitBusyDialog.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"
#include "ui/kit/SGifPlayer.h"
#include "ui/main/dialogs/SDlgLoading.h"

namespace SOUI {
namespace {

class BusyDialogTest : public RunDialogsTest {
protected:
    // The busy dialog as the engine makes it at start-up.
    std::unique_ptr<CKitBusyDialog> MakeBusy(HWND parent = nullptr) {
        // With no parent given, the fixture's owner window is used. The interface result is
        // downcast, so a factory result of any other IBusyDialog type yields null, which each test
        // asserts against.
        std::unique_ptr<IBusyDialog> made = m_dialogs.CreateBusyDialog(parent ? parent : m_owner.GetHwnd());
        EXPECT_NE(made, nullptr) << LogText();
        return std::unique_ptr<CKitBusyDialog>(dynamic_cast<CKitBusyDialog*>(made.release()));
    }

    CFakeEngineDialogs m_others;
    // The factory under test takes the fake for the other dialogs by reference, so m_others must
    // be declared first so that it is built first.
    CKitEngineDialogs m_dialogs{m_others};
};

TEST_F(BusyDialogTest, SetStatusShowsTheReason) {
    // Each row pairs a status code with the text expected in text_describe, the visibility of the
    // text_loading counter and of the close button. Codes -1, -2 and -3 each have their own text
    // with neither shown. -4 and any other code, here -5, 0 and 7, get the closing text with both
    // shown.
    struct Row {
        int reason;
        const wchar_t* describe;
        bool counter;  // "text_loading" fills the picture
        bool closeButton;
    } rows[] = {
        {-1, L"正在关闭程序...", false, false}, {-2, L"正在停止转换...", false, false},
        {-3, L"正在停止翻译...", false, false}, {-4, L"正在关闭软件...", true, true},
        {0, L"正在关闭软件...", true, true},    {-5, L"正在关闭软件...", true, true},
        {7, L"正在关闭软件...", true, true},
    };
    std::unique_ptr<CKitBusyDialog> busy = MakeBusy();
    ASSERT_NE(busy, nullptr);
    SDlgLoading& dialog = busy->GetDialog();
    busy->Show();
    // Each row is applied after two different previous statuses, one with the counter and one
    // without, so that state left over from the previous call would show.
    for (int previous : {-4, -2}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(previous) + " then " + std::to_string(row.reason));
            busy->SetStatus(previous);
            busy->SetStatus(row.reason);
            dialog.Paint();
            EXPECT_EQ(dialog.FindChildByName(L"text_describe")->GetWindowText(), row.describe);
            const CRect counter = dialog.FindChildByName(L"text_loading")->GetWindowRect();
            const CRect picture = dialog.FindChildByName(L"gif_loading")->GetWindowRect();
            EXPECT_EQ(dialog.FindChildByName(L"text_loading")->IsVisible(true), row.counter);
            if (row.counter) {
                // When shown, the counter lies exactly over the animated picture.
                EXPECT_EQ(counter, picture);
            }
            EXPECT_EQ(dialog.FindChildByName(L"btn_close")->IsVisible(), row.closeButton);
        }
    }
    // m_log must still be empty after every combination.
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(BusyDialogTest, TheCloseButtonOnlySaysThatTheOperationEnds) {
    std::unique_ptr<CKitBusyDialog> busy = MakeBusy();
    ASSERT_NE(busy, nullptr);
    SDlgLoading& dialog = busy->GetDialog();
    busy->SetStatus(IBusyDialog::kClosingSoftware);
    busy->CenterOver(m_owner.GetHwnd());
    busy->Show();
    dialog.Paint();
    // Clicking close only switches the text and hides the button: the dialog stays up and Notified
    // counts no WM_CLOSE.
    ClickOn(dialog, L"btn_close");
    // Lets the messages caused by the click be handled before the checks.
    Drain();
    EXPECT_EQ(dialog.FindChildByName(L"text_describe")->GetWindowText(), L"正在结束当前操作...");
    EXPECT_FALSE(dialog.FindChildByName(L"btn_close")->IsVisible());
    EXPECT_TRUE(busy->IsVisible());
    EXPECT_TRUE(IsWindow(busy->GetHwnd()));
    EXPECT_EQ(Notified(WM_CLOSE), 0);
}

TEST_F(BusyDialogTest, IsMadeHiddenAndThenShownHiddenAndCentredByTheEngine) {
    std::unique_ptr<CKitBusyDialog> busy = MakeBusy();
    ASSERT_NE(busy, nullptr);
    const HWND hwnd = busy->GetHwnd();
    EXPECT_TRUE(IsWindow(hwnd));
    // The factory makes the window hidden; only Show makes it visible.
    EXPECT_FALSE(busy->IsVisible());
    EXPECT_EQ(busy->GetDialog().GetOwner(), m_owner.GetHwnd());
    busy->CenterOver(m_owner.GetHwnd());
    const CRect rect = busy->GetDialog().GetNativeRect();
    const CRect owner = m_owner.GetNativeRect();
    // The dialog keeps a fixed 1010 by 660 size and is centred on the owner to within one pixel,
    // which allows for rounding when the size difference is odd.
    EXPECT_EQ(rect.Width(), 1010);
    EXPECT_EQ(rect.Height(), 660);
    EXPECT_LE(std::abs(rect.CenterPoint().x - owner.CenterPoint().x), 1);
    EXPECT_LE(std::abs(rect.CenterPoint().y - owner.CenterPoint().y), 1);
    busy->Show();
    EXPECT_TRUE(busy->IsVisible());
    busy->Hide();
    // Redraw after Hide must not make it visible again.
    busy->Redraw();
    EXPECT_FALSE(busy->IsVisible());
    // Destroying the wrapper destroys the native window too.
    busy.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(BusyDialogTest, TheLoadingAnimationPlaysWhileShownAndStopsWhenHiddenOrClosed) {
    std::unique_ptr<CKitBusyDialog> busy = MakeBusy();
    ASSERT_NE(busy, nullptr);
    SDlgLoading& dialog = busy->GetDialog();
    auto* player = dialog.FindChildByName2<SGifPlayer>(L"gif_loading");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetAniSkin(), nullptr);
    // The animation has eight frames in a 48 by 48 control; while the dialog is hidden the player
    // is not on the timeline.
    EXPECT_EQ(player->GetAniSkin()->GetFrameCount(), 8);
    EXPECT_EQ(player->GetWindowRect().Size(), CSize(48, 48));
    EXPECT_FALSE(player->IsOnTimeline());  // made hidden: nothing plays

    busy->SetStatus(IBusyDialog::kStoppingRun);
    busy->Show();
    dialog.Paint();
    EXPECT_TRUE(player->IsOnTimeline());
    // Frames of 100 ms, round the ring and back to the first.
    const int first = player->GetCurrentFrame();
    std::vector<int> frames;
    // Eight ticks of 100 ms each step one frame, so the last read wraps back to the start: from
    // frame 3 the reads are 4, 5, 6, 7, 0, 1, 2, 3.
    for (int step = 0; step < 8; ++step) {
        m_backend.Advance(100);
        frames.push_back(player->GetCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{(first + 1) % 8, (first + 2) % 8, (first + 3) % 8, (first + 4) % 8,
                                        (first + 5) % 8, (first + 6) % 8, (first + 7) % 8, first}));

    busy->Hide();
    EXPECT_FALSE(player->IsOnTimeline());
    const int hidden = player->GetCurrentFrame();
    // 500 ms while hidden must not move the frame, and showing it again resumes from that frame.
    m_backend.Advance(500);
    EXPECT_EQ(player->GetCurrentFrame(), hidden);

    busy->Show();
    dialog.Paint();
    EXPECT_TRUE(player->IsOnTimeline());
    m_backend.Advance(100);
    EXPECT_EQ(player->GetCurrentFrame(), (hidden + 1) % 8);
    busy.reset();  // the engine closes it with itself; the clock goes on without it
    m_backend.Advance(500);
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(BusyDialogTest, TheTwoUnusedOperationsEndAModalRunWithOneAndTwo) {
    struct Row {
        const char* name;
        void (SDlgLoading::*end)();
        INT_PTR result;
    } rows[] = {{"OnOk", &SDlgLoading::OnOk, 1}, {"OnCancel", &SDlgLoading::OnCancel, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scripted<SDlgLoading> dialog;
        // The script ends the modal loop from inside it through the member pointer; DoModal
        // returns 1 for OnOk and 2 for OnCancel.
        dialog.script = [&](Scripted<SDlgLoading>& d) { (d.*row.end)(); };
        EXPECT_EQ(dialog.DoModal(m_owner.GetHwnd()), row.result);
    }
}

TEST_F(BusyDialogTest, MatchesItsReferencePicturesWhenStoppingAndWhenClosing) {
    for (int reason : {-2, -4}) {
        for (int scale : {100, 150}) {
            // Reference names are like busy_2_150: the reason without its sign, then the scale.
            const std::string name = "busy_" + std::to_string(-reason) + "_" + std::to_string(scale);
            SCOPED_TRACE(name);
            m_backend.SetScale(scale);
            // An owner at the same scale, as the main window would be.
            SDlgBaseWnd owner{L"LAYOUT:run_owner"};
            ASSERT_NE(owner.Create(nullptr, 40, 40), nullptr);
            owner.ShowWindow(SW_SHOW);
            std::unique_ptr<CKitBusyDialog> busy = MakeBusy(owner.GetHwnd());
            ASSERT_NE(busy, nullptr);
            busy->SetStatus(reason);
            busy->CenterOver(owner.GetHwnd());
            busy->Show();
            // Both the owner and the busy window centred over it are composed into one picture.
            BitmapPtr shot = ComposeWindows(m_backend, busy->GetHwnd(), {owner.GetHwnd(), busy->GetHwnd()});
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, name);
        }
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
