/*
 * Exercises the host window against the app: layout attributes read from the root element,
 * keyboard focus coming back on activation, message filters on a modal loop, tooltips made through
 * an app factory, dropped files, rounded corners and wheel routing. The helper types record what
 * the framework hands them, so the tests compare the recorded lists with expected ones. The
 * fixture registers the two custom control classes before adding the shared layout, so that its
 * droparea and twotips elements can be built.
 */
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {
namespace {

// Records every message the loop passes in and reports as handled the one whose code equals
// swallow.
struct RecordingFilter : IMessageFilter {
    std::vector<UINT> seen;
    UINT swallow = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        seen.push_back(msg->message);
        return msg->message == swallow;
    }
};

struct RecordingTip : IToolTip {
    std::vector<std::wstring> tips;
    // Each update is stored as text, '@' and scale, e.g. "left@100", so one string comparison
    // checks both.
    void UpdateTip(const TIPID&, const CRect&, const std::wstring& text, int scale) override {
        tips.push_back(text + L"@" + std::to_wstring(scale));
    }
    void ClearTip() override { tips.push_back(L"clear"); }
    void RelayEvent(const MSG*) override {}
};

// Hands out its single embedded tip for every creation and counts creations and destructions. This
// lets a test check that a host makes one tip and gives it back when destroyed.
struct TipFactory : IToolTipFactory {
    RecordingTip tip;
    int made = 0, destroyed = 0;
    IToolTip* CreateToolTip(HWND) override { return ++made, &tip; }
    void DestroyToolTip(IToolTip*) override { ++destroyed; }
};

class SDropWindow : public SWindow {
    SOUI_CLASS_NAME(SDropWindow, SWindow, L"droparea")

public:
    std::vector<std::wstring> dropped;
    // Keeps the last list of paths and returns true to take the drop; the drop point is ignored.
    bool OnDropFiles(const std::vector<std::wstring>& paths, CPoint) override {
        dropped = paths;
        return true;
    }
};

// A window of two halves, each showing a tip of its own as a part of the window.
class STwoTipWindow : public SWindow {
    SOUI_CLASS_NAME(STwoTipWindow, SWindow, L"twotips")

public:
    // Splits the window rect at its centre x. A point left of the centre gets part 0, the left
    // half and the text "left"; any other point gets part 1, the right half and "right". For the
    // layout's twotips at 0,30,40,60 the centre is 20, so x=12 falls in the left half 0..20 and
    // x=30 in the right half 20..40.
    ToolTipOwner GetToolTipOwnerAt(CPoint pt) const override {
        CRect half = GetWindowRect();
        const bool left = pt.x < half.CenterPoint().x;
        (left ? half.right : half.left) = half.CenterPoint().x;
        return {m_parts[left ? 0 : 1]->GetSwnd(), half, left ? L"left" : L"right"};
    }

private:
    // Two windows owned only through these pointers; their handles serve as the tip identities
    // that tell the two halves apart.
    SAutoRefPtr<SWindow> m_parts[2] = {SAutoRefPtr<SWindow>::Adopt(new SWindow()),
                                       SAutoRefPtr<SWindow>::Adopt(new SWindow())};
};

class KitHostTest : public KitTest {
protected:
    KitHostTest() {
        m_app.RegisterWindowClass<SDropWindow>();
        m_app.RegisterWindowClass<STwoTipWindow>();
        // minsize 120,30 is wider than size 100,60, so the host must grow to 120 wide; margin 7 is
        // the host margin checked below.
        AddResource(L"LAYOUT", L"h", R"(<SOUI size="100,60" minsize="120,30" title="提示" translucent="1"
                toolWindow="1" appMainWnd="1" resizable="0" margin="7" sendWheel2Hover="1"><root>
            <button name="b" pos="0,0,20,20" tip="关闭"/>
            <droparea name="drop" pos="30,0,60,20"><window name="inside" pos="0,0,10,10"/></droparea>
            <window name="r" pos="70,30,100,60" colorBkgnd="#FF0000" round="6,6"/>
            <twotips name="two" pos="0,30,40,60"/>
          </root></SOUI>)");
    }
};

TEST_F(KitHostTest, LayoutAttributesOfTheHost) {
    SHostWnd host(L"LAYOUT:h");
    ASSERT_NE(host.Create(), nullptr);
    EXPECT_EQ(host.GetNativeRect().Size(), CSize(120, 60));  // never below minsize
    EXPECT_EQ(m_backend.GetTitle(host.GetHwnd()), L"提示");
    EXPECT_TRUE(host.IsTranslucent());
    EXPECT_TRUE(host.IsAppMainWnd());
    EXPECT_EQ(host.GetHostMargin(), CRect(7, 7, 7, 7));
    // Centred on the work area when no place was given.
    EXPECT_EQ(host.GetNativeRect().TopLeft(), CPoint((1920 - 120) / 2, (1040 - 60) / 2));
    EXPECT_FALSE(m_backend.IsVisible(host.GetHwnd()));
    host.ShowWindow(SW_SHOW);
    EXPECT_TRUE(m_backend.IsVisible(host.GetHwnd()));
}

// As a dialog on activation: the control that had the keyboard when the window lost it gets it
// back with the window, unless another was given it meanwhile or it can no longer take it.
TEST_F(KitHostTest, TheKeyboardComesBackToTheControlThatHadIt) {
    const struct {
        const char* name;
        const wchar_t* meanwhile;  // given the focus while the window is without the keyboard
        bool hide;                 // the control is hidden meanwhile
        const wchar_t* back;       // the focused control once the window has the keyboard again
    } cases[] = {
        {"nothing meanwhile", nullptr, false, L"b"},
        {"another given it", L"inside", false, L"inside"},
        {"hidden meanwhile", nullptr, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SHostWnd host(L"LAYOUT:h");
        ASSERT_NE(host.Create(), nullptr);
        SWindow* button = host.FindChildByName(L"b");
        button->SetFocus();
        ::SendMessageW(host.GetHwnd(), WM_KILLFOCUS, 0, 0);
        EXPECT_FALSE(button->IsFocused());
        if (c.meanwhile) {
            host.FindChildByName(c.meanwhile)->SetFocus();
            ::SendMessageW(host.GetHwnd(), WM_KILLFOCUS, 0, 0);  // as the window manager's late word
        }
        // A hidden control can no longer take the keyboard, so in this case nothing is focused
        // afterwards.
        if (c.hide)
            button->SetVisible(false, true);
        ::SendMessageW(host.GetHwnd(), WM_SETFOCUS, 0, 0);
        SWindow* focused = SWindow::FromSwnd(host.GetFocus());
        EXPECT_EQ(focused, c.back ? host.FindChildByName(c.back) : nullptr);
    }
}

TEST_F(KitHostTest, FiltersOfTheRunningLoopSeeInputFirst) {
    SHostWnd host(L"LAYOUT:h");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    SHostDialog dlg(L"LAYOUT:h");
    RecordingFilter filter;
    int clicks = 0;
    host.FindChildByName(L"b")->SubscribeEvent(EVT_CMD, [&](EventArgs*) { return ++clicks, true; });
    // Posting WM_USER + 7 from WM_INITDIALOG delays the script until the modal loop is pumping.
    // The filter it adds then sees the input the backend feeds into that loop.
    class SFiltered : public SHostDialog {
    public:
        using SHostDialog::SHostDialog;
        std::function<void()> script;
        BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) override {
            if (m == WM_INITDIALOG)
                PostMessageW(h, WM_USER + 7, 0, 0);
            if (m == WM_USER + 7)
                return script(), 1;
            return SHostDialog::ProcessWindowMessage(h, m, w, l, r);
        }
    } modal(L"LAYOUT:h");
    modal.script = [&] {
        modal.GetMsgLoop()->AddMessageFilter(&filter);
        // After the filter is added, the move, press and release of the click all pass through it,
        // and the release is reported as handled.
        filter.swallow = WM_LBUTTONUP;
        m_backend.Click(modal.GetHwnd(), 5, 5);  // the button never sees its release
        modal.EndDialog(3);
    };
    // The script's EndDialog(3) ends the run with 3.
    EXPECT_EQ(modal.DoModal(), 3);
    EXPECT_EQ(filter.seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(clicks, 0);
    // Once the modal run has returned, no message loop is current on this thread.
    EXPECT_EQ(SMessageLoop::GetCurrent(), nullptr);
}

TEST_F(KitHostTest, TheTooltipFactorysTipFollowsTheHover) {
    TipFactory factory;
    // The factory is installed before the host is created, so the host's tip comes from it.
    m_app.SetToolTipFactory(&factory);
    {
        SHostWnd host(L"LAYOUT:h");
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        EXPECT_EQ(host.GetToolTip(), &factory.tip);
        // At (5,5) the pointer is over the button, whose tip text is told at scale 100.
        m_backend.MouseMove(host.GetHwnd(), 5, 5);
        // A window whose parts have tips of their own: a tip a part, each told once.
        for (int x : {5, 10, 30, 35, 12})
            m_backend.MouseMove(host.GetHwnd(), x, 40);
        // Leaving the window clears the tip.
        m_backend.MouseLeave(host.GetHwnd());
        EXPECT_EQ(factory.tip.tips,
                  (std::vector<std::wstring>{L"关闭@100", L"left@100", L"right@100", L"left@100", L"clear"}));
    }
    // One tip is made for the host and given back to the factory when the host is destroyed at the
    // end of the block.
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(factory.destroyed, 1);
    // The factory is a local, so it is taken off the app before the test body ends.
    m_app.SetToolTipFactory(nullptr);
}

TEST_F(KitHostTest, DroppedFilesReachTheControlUnderThePointer) {
    SHostWnd host(L"LAYOUT:h");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    auto* drop = host.FindChildByName2<SDropWindow>(L"drop");
    // inside spans x 30..40 within droparea's 30..60, so (32,2) lands on that child, yet the files
    // still end at the droparea.
    EXPECT_TRUE(m_backend.DropFiles(host.GetHwnd(), 32, 2, {L"/tmp/a.mp3", L"/tmp/中文.wav"}));  // through a child
    EXPECT_EQ(drop->dropped, (std::vector<std::wstring>{L"/tmp/a.mp3", L"/tmp/中文.wav"}));
    EXPECT_FALSE(m_backend.DropFiles(host.GetHwnd(), 5, 5, {L"/tmp/b"}));  // nobody takes it there
}

TEST_F(KitHostTest, RoundWindowsLeaveTheirCornersToWhatLiesBelow) {
    SHostWnd host(L"LAYOUT:h");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    // r fills 70..100 by 30..60 with its background colour at full alpha, with corners rounded by
    // 6.
    BitmapPtr shot = m_backend.Capture(host.GetHwnd());
    EXPECT_EQ(shot->GetPixel(85, 45), 0xFFFF0000u);
    // The top-left corner pixel of r is cut away by the rounding, leaving alpha 0.
    EXPECT_EQ(shot->GetPixel(70, 30) >> 24, 0u);
    // "-1,-1" is accepted and leaves square corners, as the later capture shows; "a,b" is rejected
    // and changes nothing.
    EXPECT_EQ(host.FindChildByName(L"r")->SetAttribute(L"round", L"-1,-1"), S_OK);
    EXPECT_EQ(host.FindChildByName(L"r")->SetAttribute(L"round", L"a,b"), E_FAIL);
    shot = m_backend.Capture(host.GetHwnd());
    EXPECT_EQ(shot->GetPixel(70, 30), 0xFFFF0000u);
}

TEST_F(KitHostTest, WheelGoesToTheHoverControlWithSendWheel2Hover) {
    // Counts the wheel messages it receives and reports them handled; every other message takes
    // the normal path.
    class SWheel : public SWindow {
    public:
        int wheels = 0;
        BOOL ProcessSwndMessage(UINT m, WPARAM w, LPARAM l, LRESULT& r) override {
            if (m == WM_MOUSEWHEEL)
                return ++wheels, 1;
            return SWindow::ProcessSwndMessage(m, w, l, r);
        }
    };
    SHostWnd host(L"LAYOUT:h");
    ASSERT_NE(host.Create(), nullptr);
    host.ShowWindow(SW_SHOW);
    auto* wheel = new SWheel();
    wheel->SetAttribute(L"pos", L"0,30,20,50");
    host.InsertChild(wheel);
    // After InsertChild the host holds its own reference, so the creator's reference is released
    // at once.
    wheel->Release();
    // The move makes the new control the hover one. With sendWheel2Hover the wheel at the same
    // point reaches it, though nothing gave it the focus.
    m_backend.MouseMove(host.GetHwnd(), 5, 35);
    m_backend.Wheel(host.GetHwnd(), 5, 35, -120);
    EXPECT_EQ(wheel->wheels, 1);
}

}  // namespace
}  // namespace SOUI
