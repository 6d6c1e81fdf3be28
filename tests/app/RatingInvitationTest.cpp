// The rating invitation of the program's own resources on the headless back
// end: its width for the product name, its docking, its dismissal.
#include "app/SDlgRovaRiInviteComment.h"

#include <string>

#include "app/UiDefinitions.h"
#include "platform/win/WinMessages.h"
#include "tests/app/AppResourceFixture.h"
#include "tests/ui/kit/ReferencePictures.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {
namespace {

// Each test starts from the program's own resources and UI definitions installed into the
// fixture's application, with the kit's controls registered before the resources. It also starts
// with a shown host window built from the global dlg_mask layout, whose first rectangle,
// (200,100)-(1100,700), the docking test expects. The invitation itself is a process-wide
// singleton, so each test reaches it through GetInstance, and geometry is read from the headless
// back end m_backend.
class RatingInvitationTest : public AppResourceTest {
protected:
    void SetUp() override {
        RegisterUiKitControls(m_app);
        ASSERT_TRUE(InstallProgramResources(m_app, m_folder)) << LogText();
        ASSERT_TRUE(LoadUiDefinitions(m_definitions, m_folder, L"default")) << LogText();
        m_host = std::make_unique<SHostWnd>(L"LAYOUTGLOBAL:dlg_mask");
        ASSERT_NE(m_host->Create(nullptr, 200, 100, 900, 600), nullptr);
        m_host->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // Releasing the singleton before resetting the host means an invitation still attached to
        // the host goes first; the definitions loaded in SetUp are released last.
        SDlgRovaRiInviteComment::ReleaseInstance();
        m_host.reset();
        ReleaseUiDefinitions(m_definitions);
    }

    // Gives the invitation the title text "评价" and the product name, then opens it. When no
    // instance exists, the failure is recorded and nullptr comes back, so later steps in the
    // caller fail on their own.
    SDlgRovaRiInviteComment* OpenWith(const std::wstring& name) {
        SDlgRovaRiInviteComment* invite = SDlgRovaRiInviteComment::GetInstance();
        EXPECT_NE(invite, nullptr);
        if (!invite)
            return nullptr;
        invite->SetTexts(L"评价", name);
        EXPECT_TRUE(invite->Open());
        return invite;
    }
    // Measures in the font of txt_tip1, the label that carries the product name, so the width
    // matches the one the dialog sizes itself by.
    int NameWidth(SDlgRovaRiInviteComment* invite, const std::wstring& name) {
        CWindowTextMeasurer measurer(invite->FindChildByName(L"txt_tip1"));
        TextSize size;
        EXPECT_TRUE(measurer.Measure(name, size));
        return size.width;
    }
    // Reads the rectangle the back end holds for the window, not one the dialog reports about
    // itself.
    CRect RectOf(SDlgRovaRiInviteComment* invite) { return m_backend.GetRect(invite->GetHwnd()); }

    SUiDefinitions m_definitions;
    std::unique_ptr<SHostWnd> m_host;
};

// Up to 194 pixels of name the window keeps the layout's 448-pixel width; both the title and the
// label show the product name.
TEST_F(RatingInvitationTest, ANarrowNameKeepsTheLayoutsWidth) {
    SDlgRovaRiInviteComment* invite = OpenWith(L"配音软件");
    ASSERT_LE(NameWidth(invite, L"配音软件"), 194);
    EXPECT_EQ(RectOf(invite).Width(), 448);
    EXPECT_EQ(invite->GetTitle(), L"配音软件");
    EXPECT_EQ(invite->FindChildByName(L"txt_tip1")->GetWindowText(), L"配音软件");
    EXPECT_TRUE(m_backend.IsVisible(invite->GetHwnd()));
    EXPECT_EQ(m_backend.GetActive(), invite->GetHwnd());  // in front, with the keyboard
}

// The window grows by the name's width minus 195 and keeps its right edge. A 250-pixel name gives
// 448 + 250 - 195 = 503 pixels, with the left edge moved 55 pixels to the left.
TEST_F(RatingInvitationTest, AWideNameWidensTheWindowToTheLeftByItsExcess) {
    // A name exactly 250 pixels wide when the font allows one, and a longer one.
    SDlgRovaRiInviteComment* probe = OpenWith(L"x");
    // Tries every mix of up to 39 'W's followed by up to 39 'i's for a name measuring exactly 250.
    // When the font allows none, only the long Chinese name is checked.
    std::wstring exact;
    for (int wide = 0; wide < 40 && exact.empty(); ++wide)
        for (int narrow = 0; narrow < 40 && exact.empty(); ++narrow) {
            const std::wstring name = std::wstring(wide, L'W') + std::wstring(narrow, L'i');
            if (NameWidth(probe, name) == 250)
                exact = name;
        }
    std::vector<std::wstring> names = {L"一个名字很长很长很长很长很长很长的文字语音转换软件"};
    if (!exact.empty())
        names.push_back(exact);
    // The probe only served for measuring; each name then gets a fresh instance.
    probe->DestroyWindow();
    for (const std::wstring& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        SDlgRovaRiInviteComment::ReleaseInstance();
        SDlgRovaRiInviteComment* invite = SDlgRovaRiInviteComment::GetInstance();
        invite->SetTexts(L"", name);
        ASSERT_TRUE(invite->Create());
        // The window is created without being opened, so its rectangle can be taken before
        // WM_INITDIALOG, the message after which the widened size is checked.
        const CRect before = m_backend.GetRect(invite->GetHwnd());
        ::SendMessageW(invite->GetHwnd(), WM_INITDIALOG, 0, 0);
        const int width = NameWidth(invite, name);
        ASSERT_GT(width, 194);
        const CRect after = RectOf(invite);
        EXPECT_EQ(after.Width(), 448 + width - 195);
        EXPECT_EQ(after.right, before.right);
        if (name == exact)
            EXPECT_EQ(after.left, before.left - 55);
    }
}

// Once attached and docked, the invitation's right edge sits 22 pixels inside the host's right
// edge and its bottom 50 pixels above the host's bottom, at 448 by 98. For the host
// (0,0)-(600,400) that gives (130,252)-(578,350).
TEST_F(RatingInvitationTest, DockedInsideTheHostsCornerAndFollowingItsMoves) {
    SDlgRovaRiInviteComment* invite = OpenWith(L"配音软件");
    EXPECT_EQ(invite->Attach(m_host.get()), 0);
    invite->Dock(m_host.get());
    struct Row {
        CRect host;
    } rows[] = {{CRect(200, 100, 1100, 700)}, {CRect(0, 0, 600, 400)}, {CRect(-300, 50, 500, 950)}};
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host.left);
        // The first row is the host's rectangle from SetUp, so only later rows move it. The test
        // then sends kWindowPosChanged to the host itself, the message the docking reacts to.
        if (!first) {
            m_host->MoveWindow(row.host);
            ::SendMessageW(m_host->GetHwnd(), SDlgRovaRiInviteComment::kWindowPosChanged, 0, 0);
        }
        first = false;
        const CRect rect = RectOf(invite);
        EXPECT_EQ(rect.right, row.host.right - 22);
        EXPECT_EQ(rect.bottom, row.host.bottom - 50);
        EXPECT_EQ(rect.Size(), CSize(448, 98));
    }
    // Detached: the host's moves no longer reach it.
    EXPECT_EQ(invite->Attach(static_cast<HWND>(nullptr)), 0);
    // Detaching with a null handle returns 0, and afterwards a host move and its message leave the
    // invitation where it was.
    const CRect kept = RectOf(invite);
    m_host->MoveWindow(CRect(10, 10, 700, 500));
    ::SendMessageW(m_host->GetHwnd(), SDlgRovaRiInviteComment::kWindowPosChanged, 0, 0);
    EXPECT_EQ(RectOf(invite), kept);
    // A handle value the test never created is refused with -1.
    EXPECT_EQ(invite->Attach(reinterpret_cast<HWND>(0x7777)), -1);
}

// Docking before Open leaves nothing to place; docking to a null host after Open leaves the
// rectangle unchanged.
TEST_F(RatingInvitationTest, DockingNeedsBothWindows) {
    SDlgRovaRiInviteComment* invite = SDlgRovaRiInviteComment::GetInstance();
    invite->Dock(m_host.get());  // no invitation window yet: nothing happens
    ASSERT_TRUE(invite->Open());
    const CRect placed = RectOf(invite);
    invite->Dock(static_cast<HWND>(nullptr));
    EXPECT_EQ(RectOf(invite), placed);
}

// The click lands 3 pixels inside the stars' top-left corner, taken after a paint. It neither
// closes the window nor sets the dismissal flag.
TEST_F(RatingInvitationTest, TheStarsDoNothingFurther) {
    SDlgRovaRiInviteComment* invite = OpenWith(L"配音软件");
    SWindow* stars = invite->FindChildByName(L"stars_rate");
    ASSERT_NE(stars, nullptr);
    invite->Paint();
    const CRect r = stars->GetWindowRect();
    m_backend.Click(invite->GetHwnd(), r.left + 3, r.top + 3);
    DispatchPendingMessages();
    EXPECT_TRUE(m_backend.HasWindow(invite->GetHwnd()));
    EXPECT_FALSE(SDlgRovaRiInviteComment::IsDismissed());
}

// Destroying the window directly lets GetInstance hand out a fresh instance with no window and an
// empty product name.
TEST_F(RatingInvitationTest, AWindowThatIsGoneMakesWayForANewInvitation) {
    SDlgRovaRiInviteComment* invite = OpenWith(L"配音软件");
    invite->DestroyWindow();
    SDlgRovaRiInviteComment* next = SDlgRovaRiInviteComment::GetInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetHwnd(), nullptr);
    EXPECT_TRUE(next->GetProductName().empty());
}

// The instance is released before each scale, so the window is built at the new scale. The picture
// is composed of the invitation window alone.
TEST_F(RatingInvitationTest, PictureWithALongNameAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        SDlgRovaRiInviteComment::ReleaseInstance();
        m_backend.SetScale(scale);
        SDlgRovaRiInviteComment* invite = OpenWith(L"Tarvo文字语音转换软件（专业版）");
        BitmapPtr picture = ComposeWindows(m_backend, invite->GetHwnd(), {invite->GetHwnd()});
        CheckAgainstReference(*picture, "program_rating_invitation_" + std::to_string(scale));
    }
}

// Last in this file: the dismissal lasts for the rest of the process.
TEST_F(RatingInvitationTest, AfterTheCloseButtonNoNewInvitation) {
    SDlgRovaRiInviteComment* invite = OpenWith(L"配音软件");
    EXPECT_EQ(invite->Attach(m_host.get()), 0);
    SWindow* close = invite->FindChildByName(L"btn_rovari_close");
    ASSERT_NE(close, nullptr);
    invite->Paint();
    const HWND hwnd = invite->GetHwnd();
    const CRect r = close->GetWindowRect();
    // Clicking the centre of the close button sets the dismissal flag at once. The window itself
    // disappears only once pending messages have been dispatched, and from then on GetInstance
    // returns nullptr.
    m_backend.Click(hwnd, r.CenterPoint().x, r.CenterPoint().y);
    EXPECT_TRUE(SDlgRovaRiInviteComment::IsDismissed());
    DispatchPendingMessages();
    EXPECT_FALSE(m_backend.HasWindow(hwnd));
    EXPECT_EQ(SDlgRovaRiInviteComment::GetInstance(), nullptr);
    // The hook went with it: the host's moves reach nothing.
    ::SendMessageW(m_host->GetHwnd(), SDlgRovaRiInviteComment::kWindowPosChanged, 0, 0);
}

}  // namespace
}  // namespace SOUI
