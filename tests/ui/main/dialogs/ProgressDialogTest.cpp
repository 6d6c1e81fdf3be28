// The progress dialog of a text run on the headless back end with the
// program's resources: its bar, its ways out, and the engine's adapter with
// progress sent from a worker thread.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/win/WinMessages.h"
#include "tests/engine/fakes/CFakeEngineDialogs.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "tests/ui/kit/UiKitTestFixture.h"
#include "tests/ui/main/RunDialogsFixture.h"
#include "ui/main/dialogs/CKitEngineDialogs.h"
#include "ui/main/dialogs/SDlgProgress.h"

namespace SOUI {
namespace {

using ProgressDialogTest = RunDialogsTest;

// Records the progress messages it gets and the thread it got them on.
class SRecordingProgress : public Scripted<SDlgProgress> {
public:
    using Scripted<SDlgProgress>::Scripted;
    // Each value arrives as the message's WPARAM and is stored as an int, in the order the
    // messages came, so a test can compare the whole sequence.
    std::vector<int> percents;
    std::vector<std::thread::id> threads;

    // The message is recorded and then still passed to the base class, so the dialog moves its bar
    // and ends its run exactly as an unrecorded one would.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_PROGRESS_VALUE) {
            percents.push_back(static_cast<int>(wp));
            threads.push_back(std::this_thread::get_id());
        }
        return Scripted<SDlgProgress>::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// Each row sends its values in order and expects the bar and the percent text to show their
// highest value, clamped to 0..100: {80, 50} stays at 80, 150 shows 100 and -5 shows 0.
TEST_F(ProgressDialogTest, TheBarRisesAndNeverMovesBack) {
    struct Row {
        const char* name;
        std::vector<int> sent;
        int bar;
        const wchar_t* text;
    } rows[] = {
        {"80 then 50", {80, 50}, 80, L"80"},     {"one value", {40}, 40, L"40"},
        {"rising", {10, 20, 30}, 30, L"30"},     {"the same twice", {30, 30}, 30, L"30"},
        {"above the range", {150}, 100, L"100"}, {"below the range", {-5}, 0, L"0"},
        {"100 then 0", {100, 0}, 100, L"100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The -1 and "unset" starting values make a row fail if its script never ran.
        int bar = -1;
        std::wstring text = L"unset";
        Scripted<SDlgProgress> dialog(m_notify);
        // The script sends straight to d's window, so it can only work while that window exists
        // during the run.
        dialog.script = [&](Scripted<SDlgProgress>& d) {
            for (int percent : row.sent)
                SendMessageW(d.GetHwnd(), WM_PROGRESS_VALUE, static_cast<WPARAM>(percent), 0);
            // SendMessageW returns only after the message is handled, so by this point the bar
            // already reflects every value sent.
            bar = d.FindChildByName2<SProgress>(L"slider_convert")->GetValue();
            text = d.FindChildByName(L"wnd_percent")->GetWindowText();
            // In these rows the end message is what makes DoModal return 8.
            SendMessageW(d.GetHwnd(), WM_PROGRESS_END, 0, 0);
        };
        EXPECT_EQ(dialog.DoModal(m_owner.GetHwnd()), 8);
        EXPECT_EQ(bar, row.bar);
        EXPECT_EQ(text, row.text);
    }
    // None of these runs ended by the end message, so none of them sent the closed notification.
    EXPECT_EQ(Notified(WM_PROGRESS_CLOSED), 0);
    EXPECT_TRUE(m_log.empty()) << LogText();
}

TEST_F(ProgressDialogTest, TheEndMessageEndsWithEightAndTellsNobody) {
    Scripted<SDlgProgress> dialog(m_notify);
    dialog.script = [&](Scripted<SDlgProgress>& d) {
        SendMessageW(d.GetHwnd(), WM_PROGRESS_VALUE, 40, 0);
        SendMessageW(d.GetHwnd(), WM_PROGRESS_END, 0, 0);
        // A close arriving before the loop has wound down is no cancel.
        SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(dialog.DoModal(m_owner.GetHwnd()), 8);
    // Drain lets any posted message arrive, so a closed notification sent late would still be
    // counted.
    Drain();
    EXPECT_EQ(Notified(WM_PROGRESS_CLOSED), 0);
    // The owner, disabled for the modal run, must be enabled again afterwards.
    EXPECT_TRUE(m_owner.IsNativeEnabled());
}

// Four user ways out must each end the run with 8 and send exactly one closed message; the last
// row checks that a WM_CLOSE after 取消 sends no second one.
TEST_F(ProgressDialogTest, CancelCloseAndTheCloseCommandEachEndWithEightAndOneClosedMessage) {
    struct Row {
        const char* name;
        std::function<void(Scripted<SDlgProgress>&)> act;
    } rows[] = {
        {"取消", [this](Scripted<SDlgProgress>& d) { ClickOn(d, L"btn_txt_cancel"); }},
        {"close button", [this](Scripted<SDlgProgress>& d) { ClickOn(d, L"btn_close"); }},
        {"WM_CLOSE", [](Scripted<SDlgProgress>& d) { SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); }},
        {"取消 then WM_CLOSE",
         [this](Scripted<SDlgProgress>& d) {
             ClickOn(d, L"btn_txt_cancel");
             SendMessageW(d.GetHwnd(), WM_CLOSE, 0, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Notified counts from m_notified, so it is cleared before each row.
        m_notified.clear();
        Scripted<SDlgProgress> dialog(m_notify);
        // Counted inside the script, which shows whether the notification came during the run
        // rather than after it.
        int closedDuringRun = -1;
        dialog.script = [&](Scripted<SDlgProgress>& d) {
            SendMessageW(d.GetHwnd(), WM_PROGRESS_VALUE, 40, 0);
            row.act(d);
            closedDuringRun = Notified(WM_PROGRESS_CLOSED);
        };
        EXPECT_EQ(dialog.DoModal(m_owner.GetHwnd()), 8);
        Drain();
        // Sent, not posted: the notify window has it before the run returns.
        EXPECT_EQ(closedDuringRun, 1);
        EXPECT_EQ(Notified(WM_PROGRESS_CLOSED), 1);
        EXPECT_TRUE(m_owner.IsNativeEnabled());
    }
}

// A second thread sends to the dialog while DoModal runs on this one; the dialog must handle those
// sends within its modal loop.
TEST_F(ProgressDialogTest, AWorkersSendsAreServedInsideTheModalLoop) {
    SRecordingProgress dialog(m_notify);
    std::atomic<int> delivered{0};
    std::thread worker;
    // The window is atomic because the watchdog's callback reads it as well as the script.
    std::atomic<HWND> window{nullptr};
    dialog.script = [&](Scripted<SDlgProgress>& d) {
        const HWND hwnd = d.GetHwnd();
        window = hwnd;
        // hwnd is captured by value, and delivered by reference, where it counts each
        // TrySendMessageW that succeeded.
        worker = std::thread([&delivered, hwnd] {
            for (int percent : {30, 70})
                if (TrySendMessageW(hwnd, WM_PROGRESS_VALUE, static_cast<WPARAM>(percent), 0))
                    ++delivered;
            if (TrySendMessageW(hwnd, WM_PROGRESS_END, 0, 0))
                ++delivered;
        });
    };
    INT_PTR result = 0;
    {
        // If the worker's sends are never handled, the watchdog posts the end message after 20 s,
        // so a hang fails the test rather than blocking it.
        CWatchdog watchdog(std::chrono::seconds(20), [&] { PostMessageW(window.load(), WM_PROGRESS_END, 0, 0); });
        result = dialog.DoModal(m_owner.GetHwnd());
        watchdog.Disarm();
        EXPECT_FALSE(watchdog.Fired());
    }
    // The worker was started inside the script, so it is joined only after the run, before its
    // count is read.
    worker.join();
    EXPECT_EQ(result, 8);
    EXPECT_EQ(delivered.load(), 3);
    // Only progress values are recorded, so the end message does not appear here.
    EXPECT_EQ(dialog.percents, (std::vector<int>{30, 70}));
    // Every recorded message was handled on the test thread, the one running the modal loop, even
    // though the worker sent it.
    for (std::thread::id id : dialog.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(IsWindow(window.load()));
}

TEST_F(ProgressDialogTest, TheEnginesDialogHasItsWindowBeforeTheRunAndSendsClosedToItsNotifyWindow) {
    CFakeEngineDialogs others;
    CKitEngineDialogs dialogs(others);
    // Unlike Scripted<SDlgProgress>, the engine's dialog already has a window, still hidden,
    // before DoModal is called.
    std::unique_ptr<IProgressDialog> progress = dialogs.CreateProgressDialog(m_notify);
    ASSERT_NE(progress, nullptr) << LogText();
    const HWND hwnd = progress->GetHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(SHostWnd::FromHwnd(hwnd)->IsWindowVisible());

    std::atomic<int> delivered{0};
    std::thread worker([&delivered, hwnd] {
        if (TrySendMessageW(hwnd, WM_PROGRESS_VALUE, 40, 0))
            ++delivered;
        if (TrySendMessageW(hwnd, WM_PROGRESS_END, 0, 0))
            ++delivered;
    });
    int result = 0;
    {
        CWatchdog watchdog(std::chrono::seconds(20), [hwnd] { PostMessageW(hwnd, WM_PROGRESS_END, 0, 0); });
        result = progress->DoModal(m_owner.GetHwnd());
        watchdog.Disarm();
        EXPECT_FALSE(watchdog.Fired());
    }
    worker.join();
    EXPECT_EQ(result, IProgressDialog::kEnded);
    EXPECT_EQ(delivered.load(), 2);
    // The window goes with the run; the engine then stops forwarding.
    EXPECT_FALSE(IsWindow(hwnd));
    // GetHwnd still returns the old handle after that window is gone.
    EXPECT_EQ(progress->GetHwnd(), hwnd);

    // A cancel reaches the window the dialog was made for.
    std::unique_ptr<IProgressDialog> second = dialogs.CreateProgressDialog(m_notify);
    ASSERT_NE(second, nullptr);
    // The close is posted before the run starts, so it is handled once the modal loop begins; that
    // run still ends with kEnded.
    PostMessageW(second->GetHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(second->DoModal(m_owner.GetHwnd()), IProgressDialog::kEnded);
    // Only the second dialog's close was notified, since the first ended by the end message.
    EXPECT_EQ(Notified(WM_PROGRESS_CLOSED), 1);
    EXPECT_TRUE(m_log.empty()) << LogText();
}

// Each scale has its own picture, for example "progress_40_150".
TEST_F(ProgressDialogTest, MatchesItsReferencePicturesAtFortyPercent) {
    for (int scale : {100, 150}) {
        const std::string name = "progress_40_" + std::to_string(scale);
        SCOPED_TRACE(name);
        m_backend.SetScale(scale);
        Scripted<SDlgProgress> dialog(m_notify);
        dialog.script = [&](Scripted<SDlgProgress>& d) {
            SendMessageW(d.GetHwnd(), WM_PROGRESS_VALUE, 40, 0);
            // Painting before the capture makes the shot show the 40 just sent.
            d.Paint();
            BitmapPtr shot = m_backend.Capture(d.GetHwnd());
            ASSERT_TRUE(shot);
            CheckAgainstReference(*shot, name);
            SendMessageW(d.GetHwnd(), WM_PROGRESS_END, 0, 0);
        };
        EXPECT_EQ(dialog.DoModal(m_owner.GetHwnd()), 8);
    }
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
