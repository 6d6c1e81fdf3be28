// The toast of the program's own resources (the folder the build puts
// beside the executables), on the headless back end's virtual clock.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "ui/kit/SDlgToast.h"

#include "platform/kit/controls/SEdit.h"

#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

// Fixture over the program's resource folder, with one SDlgToast per test; the window is made only
// by MakeToast, and the AddLine test works on the toast without one.
class ToastTest : public ProgramFolderTest {
protected:
    ToastTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {}

    // Creates the toast hidden and checks that it starts invisible; a failed ASSERT here returns
    // from this helper only, so the calling test carries on.
    void MakeToast() {
        ASSERT_TRUE(m_toast.CreateHidden());
        EXPECT_TRUE(m_toast.IsInitialised());
        EXPECT_FALSE(m_toast.IsWindowVisible());
    }
    // Reads each line window's text in order; a window that is not an SEdit becomes a marker
    // string, so a wrong control type fails the comparison instead of being dereferenced.
    std::vector<std::wstring> LineTexts() const {
        std::vector<std::wstring> texts;
        for (SWindow* w : m_toast.GetLineWindows()) {
            auto* edit = dynamic_cast<SEdit*>(w);
            texts.push_back(edit ? edit->GetText() : L"(not an edit)");
        }
        return texts;
    }
    // Counts the children of the "wnd_tip" container, which the relayout test expects to hold
    // exactly one child per shown line.
    size_t TextChildren() const { return m_toast.FindChildByName(L"wnd_tip")->GetChildrenCount(); }

    SDlgToast m_toast;
};

// The expected formula takes each tick as 10 ms of 1000, so 1000 - 10 x tick ms remain and the
// fade covers the last 200 ms; at tick 80 it still gives 255 x 200 / 200 = 255, and the first drop
// is at tick 81 (255 x 190 / 200 = 242).
TEST_F(ToastTest, VisibleForOneHundredTicksFadingOverTheLastTwenty) {
    MakeToast();
    // Baseline timer count: showing adds exactly one timer, and the hiding tick removes it again.
    const size_t timers = m_backend.GetTimerCount();
    m_toast.ShowText(L"已复制", L"");
    EXPECT_TRUE(m_toast.IsWindowVisible());
    EXPECT_EQ(m_backend.GetTimerCount(), timers + 1);
    for (int tick = 1; tick <= 99; ++tick) {
        SCOPED_TRACE(tick);
        m_backend.Advance(SDlgToastBase::kTickMs);
        ASSERT_TRUE(m_toast.IsWindowVisible());
        // 255 until tick 80, then 255 x remaining / 200 ms.
        const int expected = tick < 80 ? 255 : 255 * (1000 - 10 * tick) / 200;
        EXPECT_EQ(m_toast.GetFadeAlpha(), expected);
    }
    // After tick 99, 10 ms remain: 255 x 10 / 200 = 12.75, which integer division truncates to 12.
    EXPECT_EQ(m_toast.GetFadeAlpha(), 12);
    m_backend.Advance(SDlgToastBase::kTickMs);
    EXPECT_FALSE(m_toast.IsWindowVisible());
    // Hiding resets the remaining time to the full 1000 ms.
    EXPECT_EQ(m_toast.GetRemaining(), 1000.0f);
    EXPECT_EQ(m_toast.GetFadeAlpha(), 12);  // the hiding tick changes no alpha
    EXPECT_EQ(m_backend.GetTimerCount(), timers);
}

// At 900 ms, 100 ms remain and the alpha is 255 x 100 / 200 = 127; a second ShowText must reset
// both without adding a timer, and the new 1000 ms run from that call, visible at 990 and hidden
// at 1000.
TEST_F(ToastTest, AShowWhileVisibleRestartsTheFullDurationWithOneTimer) {
    MakeToast();
    const size_t timers = m_backend.GetTimerCount();
    m_toast.ShowText(L"第一条", L"");
    m_backend.Advance(900);
    EXPECT_LT(m_toast.GetFadeAlpha(), 255);
    m_toast.ShowText(L"第二条", L"");
    EXPECT_EQ(m_backend.GetTimerCount(), timers + 1);
    EXPECT_EQ(m_toast.GetRemaining(), 1000.0f);
    EXPECT_EQ(m_toast.GetFadeAlpha(), 255);
    m_backend.Advance(990);
    EXPECT_TRUE(m_toast.IsWindowVisible());
    m_backend.Advance(10);
    EXPECT_FALSE(m_toast.IsWindowVisible());
}

// A finished run keeps its last faded alpha (12 in the first test), so this checks that a new show
// returns to 255 and that the painted pixel at mid-width, 12 px down, has a top byte of 0xFF.
TEST_F(ToastTest, AShowAfterAFadeStartsOpaque) {
    MakeToast();
    m_toast.ShowText(L"一", L"");
    m_backend.Advance(1000);
    ASSERT_FALSE(m_toast.IsWindowVisible());
    m_toast.ShowText(L"二", L"");
    EXPECT_EQ(m_toast.GetFadeAlpha(), 255);
    m_toast.Paint();
    BitmapPtr shot = m_backend.Capture(m_toast.GetHwnd());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetPixel(shot->GetWidth() / 2, 12) >> 24, 0xFFu);
}

// Rows run cumulatively on one toast: an empty text with clear false adds nothing, clear true
// empties the list before adding, and an empty text with clear true leaves it empty.
TEST_F(ToastTest, AddLine) {
    struct Row {
        const wchar_t* text;
        bool clear;
        std::vector<std::wstring> lines;
    } rows[] = {
        {L"a", false, {L"a"}}, {L"b", false, {L"a", L"b"}}, {L"", false, {L"a", L"b"}}, {L"c", true, {L"c"}},
        {L"", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        m_toast.AddLine(row.text, row.clear);
        EXPECT_EQ(m_toast.GetLines(), row.lines);
    }
}

// A second ShowText with one line must replace both line windows rather than append, and clearing
// the lines and then calling Relayout leaves the container with no children.
TEST_F(ToastTest, ARelayoutKeepsNoLineOfTheEarlierText) {
    MakeToast();
    m_toast.ShowText(L"第一行", L"第二行", L"");
    EXPECT_EQ(LineTexts(), (std::vector<std::wstring>{L"第一行", L"第二行"}));
    EXPECT_EQ(TextChildren(), 2u);
    std::vector<SWindow*> lines = m_toast.GetLineWindows();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0]->GetWindowRect().bottom, lines[1]->GetWindowRect().bottom);  // stacked
    m_toast.ShowText(L"第三行", L"skin_img_success");
    EXPECT_EQ(LineTexts(), std::vector<std::wstring>{L"第三行"});
    EXPECT_EQ(TextChildren(), 1u);
    m_toast.AddLine(L"", true);
    m_toast.Relayout();
    EXPECT_EQ(TextChildren(), 0u);
}

// The owner reuses the toast layout only as an ordinary window; showing the toast and its hiding
// after 1000 ms must both leave the owner active, while the toast is topmost.
TEST_F(ToastTest, TheFocusStaysWhereItIsAndTheToastStaysAbove) {
    SDlgBaseWnd owner(L"LAYOUTGLOBAL:dlg_toast");
    ASSERT_NE(owner.Create(nullptr, 100, 100), nullptr);
    owner.ShowWindow(SW_SHOW);
    ASSERT_EQ(m_backend.GetActive(), owner.GetHwnd());
    MakeToast();
    m_toast.ShowText(L"已保存", L"skin_img_success");
    EXPECT_EQ(m_backend.GetActive(), owner.GetHwnd());
    EXPECT_TRUE(m_backend.IsTopMost(m_toast.GetHwnd()));
    m_backend.Advance(1000);
    EXPECT_EQ(m_backend.GetActive(), owner.GetHwnd());
}

// The main window spans (300,200)-(900,600), centre (600,400); comparing halved coordinates lets
// the centres differ by one pixel when they halve alike, e.g. 600 and 601 both give 300.
TEST_F(ToastTest, CentredOverTheBestOwner) {
    SDlgBaseWnd main(L"LAYOUTGLOBAL:dlg_toast");
    ASSERT_NE(main.Create(nullptr, 300, 200, 600, 400), nullptr);
    main.ShowWindow(SW_SHOW);
    CDlgStackMgr::Instance()->SetMainWnd(main.GetHwnd());
    MakeToast();
    m_toast.ShowText(L"居中", L"");
    const CRect toast = m_backend.GetRect(m_toast.GetHwnd());
    EXPECT_EQ(toast.CenterPoint().x / 2, CRect(300, 200, 900, 600).CenterPoint().x / 2);
    EXPECT_EQ(toast.CenterPoint().y / 2, CRect(300, 200, 900, 600).CenterPoint().y / 2);
}

// Each scale gets a fresh toast and its own reference picture, "program_toast_100" and
// "program_toast_150".
TEST_F(ToastTest, IconAndTwoLinesAtOneHundredAndOneHundredFiftyPercent) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        SDlgToast toast;
        ASSERT_TRUE(toast.CreateHidden());
        toast.ShowText(L"转换完成", L"文件已保存到桌面", L"skin_img_success");
        BitmapPtr picture = ComposeWindows(m_backend, toast.GetHwnd(), {toast.GetHwnd()});
        CheckAgainstReference(*picture, "program_toast_" + std::to_string(scale));
    }
}

// Two GetInstance calls must return the same pointer.
TEST(ToastSingleton, OneToastPerProcess) {
    EXPECT_EQ(CSingleton<SDlgToast>::GetInstance(), CSingleton<SDlgToast>::GetInstance());
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
