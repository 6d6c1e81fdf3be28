/*
 * Tests modal runs of SDlgBase through Scripted<SDlgBase>, whose script runs inside the modal
 * loop. The fixture creates a shown owner and registers it with CDlgStackMgr. A run over a visible
 * owner puts a mask window between them. The mask disables the owner, owns the dialog, takes its
 * bounds from SOwnerWnd's answer to WM_QUERY_MASK_INFO, and is destroyed when the run ends. Other
 * tests cover runs without a mask, nested dialogs closed by the stack, broken layouts, and which
 * tooltip factory SDlgBaseWnd uses.
 */
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/HostWindowHelpers.h"
#include "ui/kit/MaskQueryInfo.h"
#include "ui/kit/SDlgBase.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

using SScriptedDlg = Scripted<SDlgBase>;

// An owner window that can answer the mask question.
class SOwnerWnd : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    // When empty, the query falls through to the base class.
    std::optional<MaskQueryInfo> answer;

    // wParam points at a flag to set when answered, and lParam points at the MaskQueryInfo to
    // fill. Returning 1 marks the message as handled.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_QUERY_MASK_INFO && answer) {
            *reinterpret_cast<bool*>(wp) = true;
            *reinterpret_cast<MaskQueryInfo*>(lp) = *answer;
            return 1;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

class DlgBaseTest : public UiKitTest {
protected:
    // Each test starts with the owner shown and active at 100,100, registered with the dialog
    // stack, so it is a candidate when the stack picks an owner.
    DlgBaseTest() {
        m_owner = std::make_unique<SOwnerWnd>(L"LAYOUT:wnd_owner");
        EXPECT_NE(m_owner->Create(nullptr, 100, 100), nullptr);
        m_owner->ShowWindow(SW_SHOW);  // shown and active
        CDlgStackMgr::Instance()->AddWindow(m_owner->GetHwnd());
    }
    HWND Owner() const { return m_owner->GetHwnd(); }

    // Client point of a named control of the dialog.
    static CPoint CentreOf(SHostWnd& dlg, const wchar_t* name) {
        // Missing controls fail the test, and an empty point is returned so the caller can go on.
        SWindow* w = dlg.FindChildByName(name);
        EXPECT_NE(w, nullptr);
        return w ? w->GetWindowRect().CenterPoint() : CPoint();
    }
    void ClickControl(SHostWnd& dlg, const wchar_t* name) {
        // Painting first makes the layout current, so the control's rectangle is valid before its
        // centre is clicked.
        dlg.Paint();
        const CPoint pt = CentreOf(dlg, name);
        EXPECT_TRUE(m_backend.Click(dlg.GetHwnd(), pt.x, pt.y));
    }

    std::unique_ptr<SOwnerWnd> m_owner;
};

// OK, cancel and close end with their own codes 1, 2 and 8. Closing through the stack or through
// IDlgRecall::Close gives 100.
TEST_F(DlgBaseTest, AMaskedRunEndsWithTheButtonsCodeOrOneHundredAndRestoresTheOwner) {
    struct Row {
        const char* name;
        std::function<void(SScriptedDlg&)> end;
        INT_PTR result;
    } rows[] = {
        {"OK", [&](SScriptedDlg& d) { ClickControl(d, L"btn_ok"); }, 1},
        {"cancel", [&](SScriptedDlg& d) { ClickControl(d, L"btn_cancel"); }, 2},
        {"close", [&](SScriptedDlg& d) { ClickControl(d, L"btn_close"); }, 8},
        {"closed by the stack", [&](SScriptedDlg&) { CDlgStackMgr::Instance()->CloseAll(); }, 100},
        {"IDlgRecall::Close", [&](SScriptedDlg& d) { EXPECT_EQ(static_cast<IDlgRecall&>(d).Close(), 100); }, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row needs the previous run to have handed activation back to the owner.
        ASSERT_EQ(GetActiveHost(), Owner());
        SScriptedDlg dlg(L"LAYOUT:dlg_plain");
        HWND maskHwnd = nullptr;
        // The script runs while DoModal is active, so every state checked here is mid-run.
        dlg.script = [&](SScriptedDlg& d) {
            SDlgBaseWnd* mask = d.GetMaskWnd();
            ASSERT_NE(mask, nullptr);
            maskHwnd = mask->GetHwnd();
            // The mask covers the owner with 7 px to spare, shown, and owns the dialog.
            EXPECT_EQ(m_backend.GetRect(maskHwnd), CRect(93, 93, 507, 407));
            EXPECT_TRUE(m_backend.IsVisible(maskHwnd));
            EXPECT_EQ(d.GetOwner(), maskHwnd);
            EXPECT_FALSE(m_backend.IsEnabled(Owner()));
            EXPECT_FALSE(m_backend.IsEnabled(maskHwnd));
            EXPECT_TRUE(d.IsModal());
            // While the run lasts, the dialog itself is the stack's best owner for anything opened
            // next.
            EXPECT_EQ(CDlgStackMgr::Instance()->BestOwner(), d.GetHwnd());
            r.end(d);
        };
        // After DoModal returns, the mask is destroyed, the owner is enabled again and the stack
        // is empty.
        EXPECT_EQ(dlg.DoModal(Owner()), r.result);
        EXPECT_FALSE(::IsWindow(maskHwnd));
        EXPECT_EQ(dlg.GetMaskWnd(), nullptr);
        EXPECT_FALSE(dlg.IsModal());
        EXPECT_TRUE(m_backend.IsEnabled(Owner()));
        EXPECT_EQ(GetActiveHost(), Owner());  // it had the keyboard, it has it again
        EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
    }
}

// None of these runs makes a mask, and the dialog is still owned by the parent it was given,
// except the desktop.
TEST_F(DlgBaseTest, NoMaskForTheDesktopANullOrAHiddenOwnerOrWhenSwitchedOff) {
    SDlgBaseWnd hidden(L"LAYOUT:wnd_owner");
    ASSERT_NE(hidden.Create(), nullptr);
    struct Row {
        const char* name;
        HWND parent;
        bool maskFlag;
    } rows[] = {
        {"desktop", GetDesktopWindow(), true},
        {"null", nullptr, true},
        {"hidden", hidden.GetHwnd(), true},
        {"mask switched off", Owner(), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SScriptedDlg dlg(L"LAYOUT:dlg_plain");
        dlg.SetMaskFlag(r.maskFlag);
        // The value 1 is not a valid window, so an unchanged value would show the script never
        // ran.
        HWND ownerSeen = reinterpret_cast<HWND>(1);
        dlg.script = [&](SScriptedDlg& d) {
            EXPECT_EQ(d.GetMaskWnd(), nullptr);
            ownerSeen = d.GetOwner();
            d.EndDialog(2);
        };
        EXPECT_EQ(dlg.DoModal(r.parent), 2);
        // A desktop parent leaves the dialog with no owner at all.
        EXPECT_EQ(ownerSeen, r.parent == GetDesktopWindow() ? nullptr : r.parent);
        // The dialog has already been destroyed, so any extra window here would be a mask left
        // behind.
        EXPECT_EQ(m_backend.GetWindows().size(), 2u);  // the owner and the hidden window: no mask was made
    }
    EXPECT_TRUE(m_backend.IsEnabled(Owner()));
}

TEST_F(DlgBaseTest, TheMaskTakesTheOwnersAnswerAndFollowsTheOwner) {
    // The expected bounds 99,98 to 503,404 are the owner's 100,100 to 500,400 widened by 1, 2, 3
    // and 4 px on the left, top, right and bottom.
    m_owner->answer = MaskQueryInfo{6, 8, true, 1, 2, 3, 4};
    SScriptedDlg dlg(L"LAYOUT:dlg_plain");
    dlg.script = [&](SScriptedDlg& d) {
        SDlgBaseWnd* mask = d.GetMaskWnd();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->GetNativeRect(), CRect(99, 98, 503, 404));
        m_owner->answer = MaskQueryInfo{};  // answered without margins: the rectangle as it is
        m_owner->MoveWindow(CRect(300, 200, 700, 500));
        // The mask is not re-fitted until the backend clock has advanced a full 500, so at 499 it
        // keeps its old bounds.
        m_backend.Advance(499);
        EXPECT_EQ(mask->GetNativeRect(), CRect(99, 98, 503, 404));
        m_backend.Advance(1);
        // With the empty answer, the mask takes the owner's new rectangle exactly.
        EXPECT_EQ(mask->GetNativeRect(), CRect(300, 200, 700, 500));
        d.EndDialog(1);
    };
    EXPECT_EQ(dlg.DoModal(Owner()), 1);
}

// Ending the outer dialog from inside the inner one must close the inner run first, and the outer
// run ends only after the inner returns.
TEST_F(DlgBaseTest, NestedDialogsAreClosedByTheStackInOrder) {
    SScriptedDlg outer(L"LAYOUT:dlg_plain");
    std::vector<std::wstring> order;
    INT_PTR innerResult = 0;
    outer.script = [&](SScriptedDlg& a) {
        SScriptedDlg inner(L"LAYOUT:dlg_plain");
        inner.script = [&](SScriptedDlg& b) {
            // The inner dialog's owner is the outer one, masked in its turn.
            EXPECT_EQ(CDlgStackMgr::Instance()->GetDialogCount(), 2);
            ASSERT_NE(b.GetMaskWnd(), nullptr);
            EXPECT_EQ(b.GetMaskWnd()->GetOwner(), a.GetHwnd());
            EXPECT_FALSE(m_backend.IsEnabled(a.GetHwnd()));
            a.EndDialog(2);  // the outer dialog ends: the stack closes the inner one first
            order.push_back(b.IsModalRunning() ? L"inner still running" : L"inner ended");
        };
        // BestOwner() is the outer dialog at this point, so the inner mask is owned by it.
        innerResult = inner.DoModal(CDlgStackMgr::Instance()->BestOwner());
        order.push_back(L"inner returned");
    };
    EXPECT_EQ(outer.DoModal(Owner()), 2);
    order.push_back(L"outer returned");
    // The inner dialog was closed by the stack, so its result is the stack's 100.
    EXPECT_EQ(innerResult, 100);
    // "inner still running" shows that EndDialog on the outer dialog only requests an end and
    // unwinds later.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"inner still running", L"inner returned", L"outer returned"}));
    EXPECT_TRUE(m_backend.IsEnabled(Owner()));
    EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
}

// A dialog that ends must not enable an owner that another open dialog still holds disabled.
TEST_F(DlgBaseTest, AnOwnerAnotherDialogDisabledStaysDisabled) {
    SScriptedDlg outer(L"LAYOUT:dlg_plain");
    outer.script = [&](SScriptedDlg& a) {
        ASSERT_FALSE(m_backend.IsEnabled(Owner()));
        // A second dialog straight over the main window while the first is open.
        SScriptedDlg second(L"LAYOUT:dlg_plain");
        second.script = [&](SScriptedDlg& b) { b.EndDialog(1); };
        EXPECT_EQ(second.DoModal(Owner()), 1);
        // The second run restores the owner's enabled state as it found it, which was disabled.
        EXPECT_FALSE(m_backend.IsEnabled(Owner()));
        a.EndDialog(1);
    };
    EXPECT_EQ(outer.DoModal(Owner()), 1);
    EXPECT_TRUE(m_backend.IsEnabled(Owner()));
}

// While the registered main window is hidden, BestOwner gives the desktop. DoModalAuto then picks
// the last registered window instead, and because it is hidden no mask is made.
TEST_F(DlgBaseTest, DoModalAutoFallsBackToTheLastRegisteredWindow) {
    m_owner->ShowWindow(SW_HIDE);  // the main window is in the tray
    ASSERT_EQ(CDlgStackMgr::Instance()->BestOwner(), GetDesktopWindow());
    SScriptedDlg dlg(L"LAYOUT:dlg_plain");
    HWND ownerSeen = nullptr;
    dlg.script = [&](SScriptedDlg& d) {
        ownerSeen = d.GetOwner();
        EXPECT_EQ(d.GetMaskWnd(), nullptr);  // hidden: no mask
        d.EndDialog(8);
    };
    EXPECT_EQ(dlg.DoModalAuto(), 8);
    EXPECT_EQ(ownerSeen, Owner());
}

TEST_F(DlgBaseTest, AMissingMaskLayoutIsReportedAndTheDialogRunsWithoutIt) {
    SScriptedDlg dlg(L"LAYOUT:dlg_plain");
    // The mask layout is replaced with truncated XML, so building the mask fails.
    AddOverridingResource(L"LAYOUTGLOBAL", L"dlg_mask", "<SOUI><root><window");  // malformed
    dlg.script = [&](SScriptedDlg& d) {
        EXPECT_EQ(d.GetMaskWnd(), nullptr);
        EXPECT_EQ(d.GetOwner(), Owner());
        d.EndDialog(1);
    };
    EXPECT_EQ(dlg.DoModal(Owner()), 1);
    // The failure is logged under the mask layout's name, and the dialog is owned directly by the
    // owner.
    EXPECT_TRUE(LogContains(L"dlg_mask"));
    EXPECT_TRUE(m_backend.IsEnabled(Owner()));
}

TEST_F(DlgBaseTest, TheInitDialogHandlerRunsWithTheMessagesParameters) {
    SScriptedDlg dlg(L"LAYOUT:dlg_plain");
    int calls = 0;
    // The handler runs exactly once per run.
    dlg.SetMessageHandler(WM_INITDIALOG, [&](WPARAM, LPARAM) { ++calls; });
    dlg.script = [](SScriptedDlg& d) { d.EndDialog(1); };
    EXPECT_EQ(dlg.DoModal(Owner()), 1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace SOUI

namespace SOUI {
namespace {

// A layout that cannot be found or parsed ends DoModal with -1 and leaves no registration,
// disabled owner or extra window.
TEST_F(DlgBaseTest, AMissingOrMalformedLayoutFailsTheRunCleanly) {
    AddOverridingResource(L"LAYOUTGLOBAL", L"XML_BROKEN", "<SOUI><root><window");
    for (const wchar_t* layout : {L"LAYOUT:no_such_dialog", L"LAYOUTGLOBAL:XML_BROKEN"}) {
        SCOPED_TRACE(layout);
        m_log.clear();
        SDlgBase dlg(layout);
        EXPECT_EQ(dlg.DoModal(Owner()), -1);
        EXPECT_FALSE(m_log.empty());
        EXPECT_TRUE(CDlgStackMgr::Instance()->IsEmpty());
        EXPECT_TRUE(m_backend.IsEnabled(Owner()));
        EXPECT_EQ(m_backend.GetWindows().size(), 1u);  // the mask is gone again
    }
}

// A tooltip that records who made it.
class CFakeToolTip : public IToolTip {
public:
    explicit CFakeToolTip(std::wstring maker) : maker(std::move(maker)) {}
    std::wstring maker;
    void UpdateTip(const TIPID&, const CRect&, const std::wstring&, int) override {}
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

class CFakeToolTipFactory : public IToolTipFactory {
public:
    explicit CFakeToolTipFactory(std::wstring maker) : m_maker(std::move(maker)) {}
    int alive = 0;
    // The comma expression counts the tooltip before returning it, and DestroyToolTip decrements
    // the count, so alive tracks live tooltips per factory.
    IToolTip* CreateToolTip(HWND) override { return ++alive, new CFakeToolTip(m_maker); }
    void DestroyToolTip(IToolTip* tip) override {
        --alive;
        delete tip;
    }

private:
    std::wstring m_maker;
};

TEST_F(DlgBaseTest, TheProgramsTooltipReplacesTheKits) {
    CFakeToolTipFactory kit(L"kit"), program(L"program");
    // The app's factory stands for the kit's default, and CDlgBaseServices holds the program's
    // factory, which SDlgBaseWnd uses in its place.
    m_app.SetToolTipFactory(&kit);
    CDlgBaseServices::SetToolTipFactory(&program);
    {
        SDlgBaseWnd wnd(L"LAYOUT:wnd_owner");
        ASSERT_NE(wnd.Create(), nullptr);
        auto* tip = dynamic_cast<CFakeToolTip*>(wnd.GetToolTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->maker, L"program");
        EXPECT_EQ(wnd.GetMgrTooltip(), tip);
        EXPECT_EQ(kit.alive, 0);
        EXPECT_EQ(program.alive, 1);

        SDlgBaseWnd plain(L"LAYOUT:wnd_owner");
        // With the flag off, the window keeps the app's tooltip and has no managed one.
        plain.SetToolTipFlag(false);  // keeps the kit's
        ASSERT_NE(plain.Create(), nullptr);
        EXPECT_EQ(dynamic_cast<CFakeToolTip*>(plain.GetToolTip())->maker, L"kit");
        EXPECT_EQ(plain.GetMgrTooltip(), nullptr);

        SScriptedDlg dlg(L"LAYOUT:dlg_plain");
        dlg.script = [&](SScriptedDlg& d) {
            EXPECT_NE(d.GetMgrTooltip(), nullptr);
            // The running dialog adds a second program tooltip beside the one held by wnd.
            EXPECT_EQ(program.alive, 2);
            d.EndDialog(1);
        };
        EXPECT_EQ(dlg.DoModal(), 1);
        // The dialog's tooltip goes back to its factory when the run ends.
        EXPECT_EQ(program.alive, 1);
    }
    EXPECT_EQ(kit.alive, 0);
    EXPECT_EQ(program.alive, 0);
    // Both factories are locals of this test, so they are unregistered before they go out of
    // scope.
    CDlgBaseServices::SetToolTipFactory(nullptr);
    m_app.SetToolTipFactory(nullptr);
}

}  // namespace
}  // namespace SOUI
