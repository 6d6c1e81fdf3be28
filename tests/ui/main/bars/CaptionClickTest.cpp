// The caption bar's login button clicked with the mouse, as a person clicks
// it: "登录", and the head image beside "个人中心" once signed in, open the
// user centre's web page; a press taken away before the release opens nothing.
#include <string>
#include <vector>

#include "tests/ui/main/MainWindowFixture.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/bars/IWebDialogRunner.h"

namespace SOUI {
namespace {

class CaptionClickTest : public MainWindowTest {
protected:
    // The main window shown at the scale, its header as the account tells it.
    void Show(int scale, const wchar_t* signedIn) {
        m_backend.SetScale(scale);
        BuildMainWindow(Fakes());
        m_account.server[IAccountService::kServerAccountSwitch] = L"1";
        m_account.user[IAccountService::kUserId] = L"u-1";
        m_account.user[IAccountService::kUserLoginKind] = L"8";
        m_account.user[IAccountService::kUserSignedIn] = signedIn;
        m_main->ShowWindow(SW_SHOW);
        SendMessageW(MainHwnd(), WM_ACCOUNT_STATE, 0, 0);
        m_main->Paint();
        Drain();
    }
    void Close() {
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
    CPoint Middle(const wchar_t* name) const {
        SWindow* w = Find(name);
        EXPECT_NE(w, nullptr);
        return w ? w->GetWindowRect().CenterPoint() : CPoint();
    }
};

TEST_F(CaptionClickTest, TheLoginButtonAndTheHeadImageOpenTheUserCentre) {
    struct Row {
        const char* what;
        const wchar_t* signedIn;
        const wchar_t* pressed;  // where the press and the release are
        const wchar_t* released;
        std::vector<int> pages;
    } rows[] = {
        {"登录", L"0", L"btn_sign", L"btn_sign", {IWebDialogRunner::kPageUserCenter}},
        {"个人中心", L"1", L"btn_sign", L"btn_sign", {IWebDialogRunner::kPageUserCenter}},
        {"the head image", L"1", L"img_head", L"img_head", {IWebDialogRunner::kPageUserCenter}},
        {"taken away to the menu button", L"0", L"btn_sign", L"btn_menu", {}},
    };
    for (int scale : {100, 150}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << " at " << scale);
            Show(scale, row.signedIn);
            ASSERT_TRUE(Find(row.pressed)->IsVisible(true));
            const CPoint press = Middle(row.pressed), release = Middle(row.released);
            m_web.pageTypes.clear();
            m_backend.MouseMove(MainHwnd(), press.x, press.y);
            m_backend.LButtonDown(MainHwnd(), press.x, press.y);
            m_backend.MouseMove(MainHwnd(), release.x, release.y);
            m_backend.LButtonUp(MainHwnd(), release.x, release.y);
            Drain();
            EXPECT_EQ(m_web.pageTypes, row.pages);
            EXPECT_TRUE(m_tips.GetShown().empty());
            Close();
        }
    }
}

}  // namespace
}  // namespace SOUI
