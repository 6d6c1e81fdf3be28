// The program's tooltips on the headless back end's virtual clock, with the
// program's own resources (the folder the build puts beside the executables).
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include <functional>
#include <memory>

#include "platform/kit/controls/SEdit.h"
#include "ui/kit/CDlgBaseServices.h"
#include "ui/kit/SDlgBaseWnd.h"
#include "ui/kit/SMgrTooltip.h"
#include "ui/kit/STooltipCmn.h"

#include "tests/ui/kit/KitTipStub.h"
#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

// Private message id posted to the owner so that the test's steps run from inside the message
// loop.
constexpr UINT kStepsMsg = WM_USER + 901;

// A window of the program's base whose posted message runs the test's steps
// inside the application's running loop, so input passes the loop's filters
// (the tooltip among them) as it does in the program.
class SStepsWnd : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    // Steps to run when kStepsMsg arrives; when it is empty, the message only ends the loop.
    std::function<void()> steps;

    // Runs the steps and then posts quit, so the Run started by RunSteps returns once they finish;
    // returning 1 marks the message handled, and every other message goes to the base window.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == kStepsMsg) {
            if (steps)
                steps();
            ::PostQuitMessage(0);
            return 1;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// Fixture whose owner layout has two controls, at (100,100) and (200,100), of which only "pause"
// has a tip; two 1280 x 800 monitors sit side by side.
class TooltipTest : public ProgramFolderTest {
protected:
    TooltipTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {
        AddResource(L"LAYOUT", L"tip_owner", R"(<SOUI size="400,300"><root colorBkgnd="#F5F7FA">
            <window name="pause" pos="100,100,@80,@30" tip="插入停顿"/>
            <window name="plain" pos="200,100,@80,@30"/></root></SOUI>)");
        // The kit's application gets the stub tip factory and the program's base windows get the
        // program's tooltip factory; the destructor destroys the owner before clearing both, so
        // its tooltip goes away while the factories are still set.
        m_app.SetToolTipFactory(&m_kitTips);
        CDlgBaseServices::SetToolTipFactory(&m_programTips);
        m_backend.SetMonitorRects({CRect(0, 0, 1280, 800), CRect(1280, 0, 2560, 800)});
    }
    ~TooltipTest() override {
        m_owner.reset();
        CDlgBaseServices::SetToolTipFactory(nullptr);
        m_app.SetToolTipFactory(nullptr);
    }

    // The owner at (x, y) on screen, shown, with the program's tooltip.
    STooltipCmn* MakeOwner(int x = 10, int y = 20) {
        // Replaces any earlier owner. Failures are EXPECTs, and a null tip is returned when the
        // manager is not an SMgrTooltip, so callers guard with ASSERT_NE.
        m_owner = std::make_unique<SStepsWnd>(L"LAYOUT:tip_owner");
        EXPECT_NE(m_owner->Create(nullptr, x, y), nullptr);
        m_owner->ShowWindow(SW_SHOW);
        auto* manager = dynamic_cast<SMgrTooltip*>(m_owner->GetMgrTooltip());
        EXPECT_NE(manager, nullptr);
        return manager ? manager->GetDefaultTip() : nullptr;
    }
    // The posted message is handled only once Run pumps it, so the steps run inside the loop, and
    // their quit message ends Run.
    void RunSteps(std::function<void()> steps) {
        m_owner->steps = std::move(steps);
        ::PostMessageW(m_owner->GetHwnd(), kStepsMsg, 0, 0);
        m_app.GetMsgLoop()->Run();
    }
    HWND Owner() const { return m_owner->GetHwnd(); }
    // Enters "pause" and rests there for the show delay.
    void RestOnPause(int x = 120, int y = 110) {
        // Two moves one pixel apart register a movement inside the control; the 300 ms after them
        // equal the show delay checked in the first test.
        m_backend.MouseMove(Owner(), x - 1, y);
        m_backend.MouseMove(Owner(), x, y);
        m_backend.Advance(300);
    }

    CKitTipStubFactory m_kitTips;
    CMgrTooltipFactory m_programTips;
    std::unique_ptr<SStepsWnd> m_owner;
};

// The tip window must not take activation, stays above other windows, starts hidden, is titled
// with its layout template name and holds an SEdit "txt_tip".
TEST_F(TooltipTest, TheTipWindowIsAnUnfocusablePopupOfItsOwnLayout) {
    STooltipCmn* tip = MakeOwner();
    ASSERT_NE(tip, nullptr);
    const HWND hwnd = tip->GetHwnd();
    EXPECT_EQ(tip->GetOwnerHost(), Owner());
    EXPECT_TRUE(m_backend.IsNoActivate(hwnd));
    EXPECT_TRUE(m_backend.IsTopMost(hwnd));
    EXPECT_FALSE(m_backend.IsVisible(hwnd));
    EXPECT_EQ(m_backend.GetTitle(hwnd), L"template_stooltipcmn");
    EXPECT_EQ(tip->GetMgrTooltip(), nullptr);  // no tooltip of its own
    EXPECT_NE(tip->FindChildByName2<SEdit>(L"txt_tip"), nullptr);
    EXPECT_EQ(tip->GetShowDelay(), 300);
    EXPECT_EQ(tip->GetVisibleTime(), 5000);
}

TEST_F(TooltipTest, ShowsOnlyAfterRestingThenHidesOnClickLeaveAndAfterFiveSeconds) {
    STooltipCmn* tip = MakeOwner(10, 20);
    ASSERT_NE(tip, nullptr);
    const HWND hwnd = tip->GetHwnd();
    RunSteps([&] {
        // Moving on never shows it.
        m_backend.MouseMove(Owner(), 110, 105);
        // Each one-pixel move restarts the delay, and 299 ms always falls one short of 300.
        for (int i = 0; i < 10; ++i) {
            m_backend.MouseMove(Owner(), 111 + i, 105);
            m_backend.Advance(299);
            EXPECT_FALSE(m_backend.IsVisible(hwnd)) << i;
        }
        // Rest: 300 ms after the last move, 24 px below the pointer.
        m_backend.Advance(1);
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        // The last move went to (120,105) in an owner at (10,20), so the tip's corner is (10 +
        // 120, 20 + 105 + 24) = (130,149).
        EXPECT_EQ(m_backend.GetRect(hwnd).TopLeft(), CPoint(10 + 120, 20 + 105 + 24));
        EXPECT_EQ(tip->GetTipText(), L"插入停顿");
        EXPECT_FALSE(m_backend.GetActive() == hwnd);

        // A click hides it; the tip is forgotten until the pointer comes back.
        m_backend.LButtonDown(Owner(), 121, 105);
        EXPECT_FALSE(m_backend.IsVisible(hwnd));
        m_backend.LButtonUp(Owner(), 121, 105);
        // Moving within "pause" after the click and then waiting 1000 ms, well past the 300 ms
        // delay, still shows nothing.
        m_backend.MouseMove(Owner(), 122, 105);
        m_backend.Advance(1000);
        EXPECT_FALSE(m_backend.IsVisible(hwnd));

        // Leave and come back: shown again, then hidden as the pointer leaves.
        m_backend.MouseMove(Owner(), 20, 20);
        RestOnPause();
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        m_backend.MouseMove(Owner(), 20, 20);
        EXPECT_FALSE(m_backend.IsVisible(hwnd));
        // Leaving also clears the tip's text.
        EXPECT_TRUE(tip->GetTipText().empty());

        // Left alone, it hides after five seconds.
        RestOnPause();
        ASSERT_TRUE(m_backend.IsVisible(hwnd));
        // Shown for exactly 5000 ms: still visible at 4999, hidden at 5000.
        m_backend.Advance(4999);
        EXPECT_TRUE(m_backend.IsVisible(hwnd));
        m_backend.Advance(1);
        EXPECT_FALSE(m_backend.IsVisible(hwnd));

        // A control without a tip shows nothing.
        m_backend.MouseMove(Owner(), 220, 110);
        m_backend.MouseMove(Owner(), 221, 110);
        m_backend.Advance(1000);
        EXPECT_FALSE(m_backend.IsVisible(hwnd));
    });
}

// A second host of the same layout at (500,20); a move and a click sent to it must not hide the
// first owner's tip, as a click on the owner itself does.
TEST_F(TooltipTest, OnlyItsOwnHostsMouseMessagesCount) {
    STooltipCmn* tip = MakeOwner(10, 20);
    ASSERT_NE(tip, nullptr);
    SStepsWnd other(L"LAYOUT:tip_owner");
    ASSERT_NE(other.Create(nullptr, 500, 20), nullptr);
    other.ShowWindow(SW_SHOW);
    RunSteps([&] {
        RestOnPause();
        ASSERT_TRUE(m_backend.IsVisible(tip->GetHwnd()));
        // Outside the tip rectangle in the other window's coordinates: the tip stays.
        m_backend.MouseMove(other.GetHwnd(), 5, 5);
        m_backend.LButtonDown(other.GetHwnd(), 5, 5);
        EXPECT_TRUE(m_backend.IsVisible(tip->GetHwnd()));
        m_backend.LButtonUp(other.GetHwnd(), 5, 5);
    });
}

// Each row builds a 300 x 120 host whose one control fills it and has a longer tip; the wanted
// corner is host + pointer + 24 px down. Example: host (1000,100) and pointer (275,110) want
// (1275,234), so the tip must move left until its right edge is the first monitor's 1280.
TEST_F(TooltipTest, KeptInsideTheMonitorNearTheRightAndBottomEdges) {
    struct Row {
        const char* what;
        CPoint host;
        CPoint pointer;  // in the host
        bool shiftedLeft, shiftedUp;
    } rows[] = {
        {"room enough", CPoint(100, 100), CPoint(120, 110), false, false},
        {"at the first monitor's right edge", CPoint(1000, 100), CPoint(275, 110), true, false},
        {"at the bottom edge", CPoint(100, 700), CPoint(120, 90), false, true},
        {"in the corner of the second monitor", CPoint(2300, 700), CPoint(255, 95), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row destroys the previous host before building a new one at the row's position.
        m_owner.reset();
        AddResource(L"LAYOUT", L"tip_wide", R"(<SOUI size="300,120"><root>
            <window name="w" pos="0,0,-0,-0" tip="在光标处插入一段停顿"/></root></SOUI>)");
        m_owner = std::make_unique<SStepsWnd>(L"LAYOUT:tip_wide");
        ASSERT_NE(m_owner->Create(nullptr, row.host.x, row.host.y), nullptr);
        m_owner->ShowWindow(SW_SHOW);
        auto* manager = dynamic_cast<SMgrTooltip*>(m_owner->GetMgrTooltip());
        ASSERT_NE(manager, nullptr);
        const HWND hwnd = manager->GetDefaultTip()->GetHwnd();
        RunSteps([&] { RestOnPause(row.pointer.x, row.pointer.y); });
        ASSERT_TRUE(m_backend.IsVisible(hwnd));
        const CRect rect = m_backend.GetRect(hwnd);
        const CPoint wanted(row.host.x + row.pointer.x, row.host.y + row.pointer.y + 24);
        // The monitor is looked up from the wanted point, so the clamping is checked against the
        // monitor the tip aimed at.
        const CRect monitor = m_backend.GetMonitorRect(wanted);
        // A shift on an axis means the tip starts before the wanted point and ends exactly on that
        // monitor's edge; without a shift, neither holds.
        EXPECT_EQ(rect.left < wanted.x, row.shiftedLeft);
        EXPECT_EQ(rect.top < wanted.y, row.shiftedUp);
        EXPECT_EQ(rect.right == monitor.right, row.shiftedLeft);
        EXPECT_EQ(rect.bottom == monitor.bottom, row.shiftedUp);
        EXPECT_TRUE(monitor.left <= rect.left && rect.right <= monitor.right);
        EXPECT_TRUE(monitor.top <= rect.top && rect.bottom <= monitor.bottom);
    }
}

TEST_F(TooltipTest, UpdateTipWhileShownResizesInPlaceAndLongTextsWrapAt600) {
    STooltipCmn* tip = MakeOwner(10, 20);
    ASSERT_NE(tip, nullptr);
    const HWND hwnd = tip->GetHwnd();
    RunSteps([&] { RestOnPause(); });
    ASSERT_TRUE(m_backend.IsVisible(hwnd));
    const CRect shown = m_backend.GetRect(hwnd);
    const TIPID id = tip->GetTipId();
    const CRect area = tip->GetTipRect();

    // Updating the shown tip's id with a longer text must keep its top-left and height while
    // widening it.
    m_owner->GetMgrTooltip()->UpdateTip(id, area, L"在光标处插入一段停顿，再点一次换成更长的停顿", 100);
    EXPECT_TRUE(m_backend.IsVisible(hwnd));
    const CRect longer = m_backend.GetRect(hwnd);
    EXPECT_EQ(longer.TopLeft(), shown.TopLeft());
    EXPECT_GT(longer.Width(), shown.Width());
    EXPECT_EQ(longer.Height(), shown.Height());

    // Twelve copies of a 12-character phrase, 144 characters, must wrap: width at most 600 + 2 and
    // at least 500, and height about two lines, with 10 px of slack below 2 x the single-line
    // height.
    std::wstring text;
    for (int i = 0; i < 12; ++i)
        text += L"这是一段很长的提示文字，";
    m_owner->GetMgrTooltip()->UpdateTip(id, area, text, 100);
    const CRect wrapped = m_backend.GetRect(hwnd);
    EXPECT_LE(wrapped.Width(), 600 + 2);
    EXPECT_GE(wrapped.Width(), 500);
    EXPECT_GE(wrapped.Height(), 2 * shown.Height() - 10);

    // An empty text hides nothing new and never shows a window.
    m_owner->GetMgrTooltip()->ClearTip();
    EXPECT_FALSE(m_backend.IsVisible(hwnd));
    m_owner->GetMgrTooltip()->UpdateTip(id, area, L"", 100);
    tip->ShowTip(true);
    EXPECT_FALSE(m_backend.IsVisible(hwnd));
}

// BindTip sends updates for "pause" to the recording tip, while an id of no bound control goes to
// the default tip; SetTip with nullptr returns the bound tip and unbinds it, so later updates for
// "pause" fall back to the default.
TEST_F(TooltipTest, ControlsBoundToATooltipOfTheirOwnGoThere) {
    MakeOwner();
    auto* manager = dynamic_cast<SMgrTooltip*>(m_owner->GetMgrTooltip());
    ASSERT_NE(manager, nullptr);
    // Records each text it is given instead of showing a window.
    struct CRecordingTip : CKitTipStub {
        std::vector<std::wstring> texts;
        void UpdateTip(const TIPID&, const CRect&, const std::wstring& text, int) override { texts.push_back(text); }
    } own;
    SWindow* pause = m_owner->FindChildByName(L"pause");
    manager->BindTip(pause, &own, false);
    manager->UpdateTip(TIPID{pause->GetSwnd(), 0}, CRect(0, 0, 1, 1), L"自己的", 100);
    manager->UpdateTip(TIPID{12345, 0}, CRect(0, 0, 1, 1), L"默认的", 100);
    EXPECT_EQ(own.texts, std::vector<std::wstring>{L"自己的"});
    EXPECT_EQ(manager->GetDefaultTip()->GetTipText(), L"默认的");
    EXPECT_EQ(manager->SetTip(pause->GetSwnd(), nullptr), &own);
    manager->UpdateTip(TIPID{pause->GetSwnd(), 0}, CRect(0, 0, 1, 1), L"回到默认", 100);
    EXPECT_EQ(own.texts.size(), 1u);
    EXPECT_EQ(manager->GetDefaultTip()->GetTipText(), L"回到默认");
}

TEST_F(TooltipTest, LooksAsAProgramsTooltipAt100And150Percent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        STooltipCmn* tip = MakeOwner(10, 20);
        ASSERT_NE(tip, nullptr);
        // The pointer is scaled with the layout, so at 150 % it is (180,165) and still rests on
        // "pause".
        RunSteps([&] { RestOnPause(120 * scale / 100, 110 * scale / 100); });
        ASSERT_TRUE(m_backend.IsVisible(tip->GetHwnd()));
        tip->Paint();
        BitmapPtr picture = m_backend.Capture(tip->GetHwnd());
        ASSERT_TRUE(picture);
        CheckAgainstReference(*picture, "tooltip_" + std::to_string(scale));
    }
    // Leaves the back end at 100 %.
    m_backend.SetScale(100);
}

}  // namespace
}  // namespace SOUI

#endif
