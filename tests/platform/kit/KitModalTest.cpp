/*
 * Runs modal dialogs through SScriptedDialog, whose script is called with the dialog while its run
 * is going. The tests check how a run ends: by a command with id 1, 2 or 8, by EndDialog, by a
 * quit message, or by the window going away. Further tests cover nested runs, disabling of the
 * owner, and a send from another thread. Scripts drive the dialog through backend clicks or direct
 * calls, and DoModal's return value is the result under test.
 */
#include "tests/platform/kit/KitTestFixture.h"
#include "tests/platform/kit/SScriptedDialog.h"

#include <atomic>
#include <functional>
#include <thread>

namespace SOUI {
namespace {

class KitModalTest : public KitTest {
protected:
    KitModalTest() {
        // The named ids give btn_ok the id 1 and btn_go 65536; btn_cancel and btn_close take 2 and
        // 8 from their own attributes.
        m_app.InitXmlNamedID({{L"_name_start", 65535}, {L"btn_ok", 1}, {L"btn_go", 65536}});
        AddResource(L"LAYOUT", L"dlg", R"(<SOUI size="200,100"><root>
            <button name="btn_ok" pos="0,0,20,20"/>
            <button name="btn_cancel" id="2" pos="30,0,50,20"/>
            <button name="btn_close" id="8" pos="60,0,80,20"/>
            <button name="btn_go" pos="90,0,110,20"/>
          </root></SOUI>)");
    }
};

TEST_F(KitModalTest, CommandsOneTwoAndEightEndTheRunWithTheirCode) {
    // x picks a button on the top row: 10 is btn_ok (1), 40 is btn_cancel (2) and 70 is btn_close
    // (8). Each click ends the run with that id.
    struct Row {
        int x;
        INT_PTR code;
    } rows[] = {{10, 1}, {40, 2}, {70, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        SScriptedDialog dlg(L"LAYOUT:dlg");
        dlg.script = [&](SScriptedDialog& d) { m_backend.Click(d.GetHwnd(), r.x, 10); };
        EXPECT_EQ(dlg.DoModal(), r.code);
        // The window is destroyed by the time DoModal returns.
        EXPECT_EQ(dlg.GetHwnd(), nullptr);
    }
}

TEST_F(KitModalTest, EndDialogCodeAndOtherCommands) {
    SScriptedDialog dlg(L"LAYOUT:dlg");
    int goClicks = 0;
    dlg.script = [&](SScriptedDialog& d) {
        d.FindChildByName(L"btn_go")->SubscribeEvent(EVT_CMD, [&](EventArgs*) { return ++goClicks, false; });
        m_backend.Click(d.GetHwnd(), 100, 10);  // not 1, 2 or 8: the run goes on
        EXPECT_TRUE(d.IsModalRunning());
        d.EndDialog(42);
        d.EndDialog(7);  // the first code wins
    };
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(goClicks, 1);
}

TEST_F(KitModalTest, EndDialogWhileInitialisingReturnsAtOnce) {
    class SEarly : public SHostDialog {
    public:
        using SHostDialog::SHostDialog;
        BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
            // DoModal still returns the code given during WM_INITDIALOG.
            if (msg == WM_INITDIALOG)
                EndDialog(5);
            return SHostDialog::ProcessWindowMessage(hwnd, msg, wp, lp, result);
        }
    } dlg(L"LAYOUT:dlg");
    EXPECT_EQ(dlg.DoModal(), 5);
}

TEST_F(KitModalTest, TheOwnerIsDisabledDuringTheRun) {
    SHostWnd owner(L"LAYOUT:dlg");
    ASSERT_NE(owner.Create(), nullptr);
    owner.ShowWindow(SW_SHOW);
    SScriptedDialog dlg(L"LAYOUT:dlg");
    bool disabledDuring = false, clickIgnored = false;
    dlg.script = [&](SScriptedDialog& d) {
        // Checked inside the run: the owner is disabled, and the backend refuses a click on it.
        disabledDuring = !m_backend.IsEnabled(owner.GetHwnd());
        clickIgnored = !m_backend.Click(owner.GetHwnd(), 10, 10);
        d.EndDialog(1);
    };
    EXPECT_EQ(dlg.DoModal(owner.GetHwnd()), 1);
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(clickIgnored);
    // Once the run is over, the owner is enabled again.
    EXPECT_TRUE(m_backend.IsEnabled(owner.GetHwnd()));
}

TEST_F(KitModalTest, OuterEndDialogWaitsForTheInnerRun) {
    SScriptedDialog outer(L"LAYOUT:dlg");
    std::vector<std::wstring> order;
    INT_PTR innerCode = 0;
    outer.script = [&](SScriptedDialog& o) {
        SScriptedDialog inner(L"LAYOUT:dlg");
        inner.script = [&](SScriptedDialog& i) {
            o.EndDialog(5);  // the outer run ends only after this one
            order.push_back(L"outer ended");
            m_backend.Click(i.GetHwnd(), 40, 10);
        };
        // The inner run is owned by the outer window, and its cancel click at x 40 makes it return
        // 2.
        innerCode = inner.DoModal(o.GetHwnd());
        order.push_back(L"inner returned");
    };
    EXPECT_EQ(outer.DoModal(), 5);
    order.push_back(L"outer returned");
    EXPECT_EQ(innerCode, 2);
    // The order shows that EndDialog on the outer window did not stop it at once: its run returned
    // only after the inner DoModal had.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"outer ended", L"inner returned", L"outer returned"}));
}

TEST_F(KitModalTest, QuitInsideANestedRunEndsEveryLoopAndStaysPending) {
    SScriptedDialog outer(L"LAYOUT:dlg");
    INT_PTR innerCode = 0;
    outer.script = [&](SScriptedDialog& o) {
        SScriptedDialog inner(L"LAYOUT:dlg");
        // The quit posted in the inner run ends it and then the outer one, each returning
        // kQuitResult.
        inner.script = [&](SScriptedDialog&) { PostQuitMessage(9); };
        innerCode = inner.DoModal(o.GetHwnd());
    };
    EXPECT_EQ(outer.DoModal(), SMessageLoop::kQuitResult);
    EXPECT_EQ(innerCode, SMessageLoop::kQuitResult);
    EXPECT_EQ(m_app.Run(nullptr), 9);  // the main loop still sees it
}

TEST_F(KitModalTest, AWorkersSendIsServedInsideANestedModalRun) {
    SScriptedDialog outer(L"LAYOUT:dlg");
    std::thread::id servedOn;
    std::atomic<LRESULT> reply{0};
    std::thread worker;
    // Answers the worker's ask with twice its wParam and records which thread ran the answer.
    outer.onWorkerAsk = [&](WPARAM wp) {
        servedOn = std::this_thread::get_id();
        return static_cast<LRESULT>(wp * 2);
    };
    outer.script = [&](SScriptedDialog& o) {
        SScriptedDialog inner(L"LAYOUT:dlg");
        inner.script = [&](SScriptedDialog& i) {
            const HWND target = o.GetHwnd();
            worker = std::thread([&, target] {
                LRESULT r = 0;
                // The send blocks the worker until the main thread, inside the inner modal run,
                // serves it, so 21 comes back as 42.
                if (TrySendMessageW(target, kWorkerAsk, 21, 0, &r))
                    reply = r;
                i.EndDialog(1);  // from the worker: ends the inner run
            });
        };
        EXPECT_EQ(inner.DoModal(o.GetHwnd()), 1);
        o.EndDialog(1);
    };
    EXPECT_EQ(outer.DoModal(), 1);
    // The worker is joined only after both runs have returned.
    worker.join();
    EXPECT_EQ(reply.load(), 42);
    // The ask ran on the test's own thread, not on the worker.
    EXPECT_EQ(servedOn, std::this_thread::get_id());
}

TEST_F(KitModalTest, AWindowDestroyedDuringItsRunIsNotTouchedAfterwards) {
    SScriptedDialog dlg(L"LAYOUT:dlg");
    dlg.script = [](SScriptedDialog& d) { d.DestroyWindow(); };
    // Destroying the window inside the run ends it with IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetHwnd(), nullptr);

    auto* heap = new SScriptedDialog(L"LAYOUT:dlg");
    // The dialog deletes itself inside its own run, and DoModal must then return kQuitResult
    // without touching the freed object.
    heap->script = [](SScriptedDialog& d) { delete &d; };
    EXPECT_EQ(heap->DoModal(), SMessageLoop::kQuitResult);  // AddressSanitizer watches the rest
}

}  // namespace
}  // namespace SOUI
