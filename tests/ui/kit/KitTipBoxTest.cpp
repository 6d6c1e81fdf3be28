/*
 * Tests that the engine's tip box returns the code of the button pressed, or kClose when the
 * dialog stack closes it or its layout cannot load. A message posted before ShowTip is served
 * inside the box's modal loop. There SUserWnd's press callback finds the box as the dialog stack's
 * best owner, records its title, and either clicks the wanted button or closes every dialog.
 */
#include "tests/ui/kit/UiKitTestFixture.h"
#include "ui/kit/CKitTipBox.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {
namespace {

// A private message number above WM_USER, so the owner can tell it from the messages the dialog
// base handles.
inline constexpr UINT kPressMsg = WM_USER + 901;

// A window whose posted message runs inside whatever modal loop is up then,
// and ends the topmost dialog as a user would.
class SUserWnd : public SDlgBaseWnd {
public:
    using SDlgBaseWnd::SDlgBaseWnd;
    std::function<void()> press;
    // Returning 1 marks the press message handled, so the base class never sees it; all other
    // messages go to the base.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == kPressMsg) {
            press();
            return 1;
        }
        return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

class KitTipBoxTest : public UiKitTest {};

TEST_F(KitTipBoxTest, TheEnginesTipBoxAnswersWithTheButtonPressed) {
    SUserWnd owner(L"LAYOUT:wnd_owner");
    ASSERT_NE(owner.Create(), nullptr);
    owner.ShowWindow(SW_SHOW);
    struct Row {
        const wchar_t* button;  // null: closed by the dialog stack
        int answer;
    } rows[] = {{L"btn_ok", ITipBox::kOk},
                {L"btn_no", ITipBox::kCancel},
                {L"btn_close", ITipBox::kClose},
                {nullptr, ITipBox::kClose}};
    // The row with no button ends the box through CloseAll and must still answer kClose.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        std::wstring titleSeen;
        // An ASSERT inside the callback only returns from the callback, so titleSeen stays empty
        // and the title check below fails instead.
        owner.press = [&] {
            SHostWnd* tip = SHostWnd::FromHwnd(CDlgStackMgr::Instance()->BestOwner());
            ASSERT_NE(tip, nullptr);
            titleSeen = tip->GetTitle();
            if (!r.button) {
                CDlgStackMgr::Instance()->CloseAll();
                return;
            }
            tip->Paint();
            const CPoint pt = tip->FindChildByName(r.button)->GetWindowRect().CenterPoint();
            m_backend.Click(tip->GetHwnd(), pt.x, pt.y);
        };
        // Posted before ShowTip, the message waits until the box's modal loop serves it, when the
        // box is the topmost dialog.
        ASSERT_TRUE(PostMessageW(owner.GetHwnd(), kPressMsg, 0, 0));
        CKitTipBox box;
        EXPECT_EQ(box.ShowTip(owner.GetHwnd(), L"提示", L"该目录不存在", L"", L"", L"确定", L"取消"), r.answer);
        EXPECT_EQ(titleSeen, L"提示");
    }
}

TEST_F(KitTipBoxTest, ABoxThatCannotBeShownAnswersClose) {
    // Truncated XML replaces the tip's layout, so the box cannot be built and must answer kClose
    // even with no owner.
    AddOverridingResource(L"LAYOUTGLOBAL", L"XML_TIP", "<SOUI><root");
    CKitTipBox box;
    EXPECT_EQ(box.ShowTip(nullptr, L"提示", L"x", L"", L"", L"确定", L""), ITipBox::kClose);
}

}  // namespace
}  // namespace SOUI
