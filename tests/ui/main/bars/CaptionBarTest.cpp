/*
 * Tests the caption bar inside the fixture's main window. It covers start-up through the splash to
 * showing or closing the window; menu commands, the menu's placement and the header state; login,
 * user-centre and sign-out flows; routing of script records; the close question; and bars built
 * without their controls. Start-up and many handlers run through posted messages, so tests call
 * Drain before checking. Row-driven tests that rebuild the window reset caption, bottom and main
 * at the end of each row.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineMessages.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/CCopyDataRecord.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/controls/SMenuEx.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/kit/EventWkeNotify.h"
#include "ui/main/bars/CaptionMessages.h"

namespace SOUI {
namespace {

class CaptionBarTest : public MainWindowTest {};

TEST_F(CaptionBarTest, StartUpReportsTheSplashAndEndsInShowMainOnceOrNever) {
    struct Row {
        const char* name;
        bool initAnswer;
        bool startsUpdater;
        bool autoCheck;
        std::vector<std::string> lines;
        std::vector<bool> checks;
        int showMain;
        int closes;
        bool visible;
    };
    // A failed Init skips the "80" line and any update check. After a successful Init, one check
    // with false runs unless the automatic check is off. An updater that starts turns WM_SHOW_MAIN
    // into a WM_CLOSE.
    const Row rows[] = {
        {"no server configuration", false, false, true, {"加载中...", "30", "60", "100", "exit"}, {}, 1, 0, false},
        {"no update", true, false, true, {"加载中...", "30", "60", "80", "100", "exit"}, {false}, 1, 0, true},
        {"updater started", true, true, true, {"加载中...", "30", "60", "80", "100", "exit"}, {false}, 0, 1, true},
        {"automatic check off", true, true, false, {"加载中...", "30", "60", "80", "100", "exit"}, {}, 1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_splash.lines.clear();
        m_update.checks.clear();
        m_account.initAnswer = row.initAnswer;
        m_update.startsUpdater = row.startsUpdater;
        BuildMainWindow(Fakes());
        m_caption->SetAutoUpdateCheck(row.autoCheck);
        // Start-up has only been posted at this point, so nothing has shown the window yet.
        EXPECT_FALSE(m_main->IsWindowVisible());  // hidden until the splash has ended
        Drain();
        EXPECT_EQ(m_splash.lines, row.lines);
        EXPECT_EQ(m_update.checks, row.checks);
        EXPECT_EQ(m_main->Count(WM_SHOW_MAIN), row.showMain);
        EXPECT_EQ(m_main->Count(WM_CLOSE), row.closes);
        EXPECT_EQ(m_main->IsWindowVisible(), row.visible);
        EXPECT_EQ(m_main->GetTitle(), L"Tarvo文字语音转换软件");
        EXPECT_EQ(Find(L"text_title")->GetWindowText(), L"Tarvo文字语音转换软件");
        // Exactly one Init per build, with the fake settings' product id and app server. The calls
        // are cleared so the next row counts its own.
        ASSERT_EQ(m_account.initCalls.size(), 1u);
        EXPECT_EQ(m_account.initCalls[0].productId, L"430");
        EXPECT_EQ(m_account.initCalls[0].appServerUrl, "https://app.test");
        m_account.initCalls.clear();
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

// The tutorial page and updater are primed so that any handled command would leave a trace. A
// non-zero first argument must make all five ids do nothing.
TEST_F(CaptionBarTest, CommandsWithANotificationCodeDoNothing) {
    m_account.serverByKey[L"jcurl"] = L"https://help.test/";
    m_update.startsUpdater = true;
    BuildMainWindow(Fakes());
    Drain();
    m_update.checks.clear();
    for (UINT id : {1u, 2u, 3u, 4u, 6u}) {
        SCOPED_TRACE(id);
        m_caption->OnCommand(1, id, 0);
    }
    EXPECT_TRUE(m_opener.opened.empty());
    EXPECT_TRUE(m_web.pageTypes.empty());
    EXPECT_TRUE(m_update.checks.empty());
    EXPECT_TRUE(m_account.calls.size() == 1u);  // the session start of OnInit only
}

TEST_F(CaptionBarTest, TutorialOpensOnlyWebAddresses) {
    struct Row {
        const wchar_t* jcurl;
        std::vector<std::wstring> opened;
    };
    // An empty jcurl falls back to the settings' tutorial page. The scheme is matched without
    // regard to case. File and javascript URLs, a URL with a space, and an option-like "--help"
    // open nothing.
    const Row rows[] = {
        {L"", {L"https://www.product.test/tutorial"}},
        {L"http://help.test/page?a=1&b=2", {L"http://help.test/page?a=1&b=2"}},
        {L"HTTPS://help.test/", {L"HTTPS://help.test/"}},
        {L"file:///etc/passwd", {}},
        {L"javascript:alert(1)", {}},
        {L"https://help.test/a b", {}},
        {L"--help", {}},
    };
    BuildMainWindow(Fakes());
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.jcurl));
        m_opener.opened.clear();
        m_account.serverByKey[L"jcurl"] = row.jcurl;
        m_caption->OnCommand(0, kCmdTutorial, 0);
        EXPECT_EQ(m_opener.opened, row.opened);
    }
}

TEST_F(CaptionBarTest, UpdateCommandChecksOnlyWhileTheAutomaticCheckIsOn) {
    struct Row {
        bool autoCheck;
        bool startsUpdater;
        std::vector<bool> checks;
        int closes;
    };
    // The command checks (with true) only while the automatic check is on. If the updater then
    // starts, the window gets one WM_CLOSE.
    const Row rows[] = {{false, true, {}, 0}, {true, false, {true}, 0}, {true, true, {true}, 1}};
    m_account.initAnswer = false;  // no start-up check in the way
    BuildMainWindow(Fakes());
    Drain();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.autoCheck << row.startsUpdater);
        m_update.checks.clear();
        // The window's reached messages are cleared so each row's close count is its own.
        m_main->reached.clear();
        m_update.startsUpdater = row.startsUpdater;
        m_caption->SetAutoUpdateCheck(row.autoCheck);
        m_caption->OnCommand(0, kCmdCheckUpdate, 0);
        Drain();
        EXPECT_EQ(m_update.checks, row.checks);
        EXPECT_EQ(m_main->Count(WM_CLOSE), row.closes);
    }
}

TEST_F(CaptionBarTest, AboutAndFeedbackRunTheirWebPages) {
    BuildMainWindow(Fakes());
    m_caption->OnCommand(0, kCmdAbout, 0);
    m_caption->OnCommand(0, kCmdFeedback, 0);
    // Both commands go to the web dialog runner as page types 5 then 10, in the order issued.
    EXPECT_EQ(m_web.pageTypes, (std::vector<int>{5, 10}));
}

TEST_F(CaptionBarTest, ServiceLinkIsTaggedWithWhereItWasAskedFor) {
    BuildMainWindow(Fakes());
    // The menu command tags the link "pc_menu"; WM_SERVICE_LINK tags it "pc_login".
    m_caption->OnCommand(0, kCmdServiceLink, 0);
    EXPECT_EQ(m_account.calls.back(), L"link pc_menu");
    SendMessageW(MainHwnd(), WM_SERVICE_LINK, 0, 0);
    EXPECT_EQ(m_account.calls.back(), L"link pc_login");
}

// At each scale the menu opens at the button's left edge and, below its bottom, a 10-unit gap
// passed through ScaleByPercent. Both are offset by the window's native origin. The tracker is
// replaced so no real menu runs; it returns 0 and records the item ids in order.
TEST_F(CaptionBarTest, MenuDropsTenUnitsBelowItsButtonAtEveryScale) {
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        BuildMainWindow(Fakes());
        m_main->ShowWindow(SW_SHOW);
        m_main->Paint();
        int x = -1, y = -1, menuScale = -1;
        std::vector<UINT> ids;
        m_caption->SetMenuTracker([&](SMenuEx& menu, int mx, int my, HWND owner, int s) {
            x = mx;
            y = my;
            menuScale = s;
            EXPECT_EQ(owner, MainHwnd());
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                ids.push_back(static_cast<UINT>(menu.GetItem(i)->id));
            return 0u;
        });
        SWindow* button = Find(L"btn_menu");
        ASSERT_NE(button, nullptr);
        const CRect rc = button->GetWindowRect();
        ASSERT_TRUE(m_backend.Click(MainHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
        Drain();
        const CRect native = m_main->GetNativeRect();
        EXPECT_EQ(x, native.left + rc.left);
        EXPECT_EQ(y, native.top + rc.bottom + ScaleByPercent(10, scale));
        EXPECT_EQ(menuScale, scale);
        EXPECT_EQ(ids, (std::vector<UINT>{14, 1, 4, 3, 6}));
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

TEST_F(CaptionBarTest, HeaderFollowsTheAccountSwitchAndTheSignIn) {
    struct Row {
        const char* name;
        const wchar_t* accountSwitch;
        const wchar_t* signedIn;
        bool signVisible;
        const wchar_t* signText;
        const wchar_t* signTip;
        bool headVisible;
    };
    // Switch "0" hides both the sign button and the head image, even when signed in. Signed in
    // shows both, with "个人中心". Signed out shows "登录" with the tip "点击登录" and hides the head.
    const Row rows[] = {
        {"switch off", L"0", L"1", false, nullptr, nullptr, false},
        {"signed in", L"1", L"1", true, L"个人中心", L"个人中心", true},
        {"signed out", L"1", L"0", true, L"登录", L"点击登录", false},
    };
    // The window is built once; each row only changes the account values and resends the state
    // message.
    BuildMainWindow(Fakes());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_account.server[IAccountService::kServerAccountSwitch] = row.accountSwitch;
        m_account.user[IAccountService::kUserSignedIn] = row.signedIn;
        SendMessageW(MainHwnd(), WM_ACCOUNT_STATE, 0, 0);
        SWindow* sign = Find(L"btn_sign");
        SWindow* head = Find(L"img_head");
        EXPECT_EQ(sign->IsVisible(), row.signVisible);
        EXPECT_EQ(head->IsVisible(), row.headVisible);
        if (row.signText) {
            EXPECT_EQ(sign->GetWindowText(), row.signText);
            EXPECT_EQ(sign->GetToolTipText(), row.signTip);
        }
    }
    EXPECT_EQ(m_main->Count(WM_ACCOUNT_STATE), 0);  // the caption bar's message
    EXPECT_TRUE(m_log.empty()) << LogText();
}

// With no user id, clicking the icon shows a network-error box with no cancel button and no owner.
// It then calls the exit hook once and opens no page.
TEST_F(CaptionBarTest, LoginButtonWithoutUserIdEndsThroughTheExitHook) {
    BuildMainWindow(Fakes());
    Drain();
    int exits = 0;
    m_caption->SetExitHook([&] { ++exits; });
    m_caption->OnUserIconClick(nullptr);
    ASSERT_EQ(m_tips.GetShown().size(), 1u);
    EXPECT_EQ(m_tips.GetShown()[0].title, L"Tarvo文字语音转换软件");
    EXPECT_EQ(m_tips.GetShown()[0].firstLine, L"网络异常，请重启软件后重试！");
    EXPECT_EQ(m_tips.GetShown()[0].cancelText, L"");
    EXPECT_EQ(m_tips.GetShown()[0].owner, nullptr);
    EXPECT_EQ(exits, 1);
    int code = -1;
    EXPECT_TRUE(DispatchPendingMessages(&code));  // no quit request of its own
    EXPECT_TRUE(m_web.pageTypes.empty());
}

TEST_F(CaptionBarTest, LoginButtonOpensTheUserCentreByLoginKindAndPendingStatus) {
    struct Row {
        const wchar_t* kind;
        const wchar_t* pending;
        int webResult;
        std::vector<int> pages;
        bool signedOut;
    };
    // Login kind "8" opens page 4 even while pending. Kind "1" opens nothing while pending, and
    // opens page 4 once nothing is pending. A web result of -2 then logs out and restores. No row
    // shows a tip.
    const Row rows[] = {
        {L"8", L"waiting", 1, {4}, false},
        {L"1", L"waiting", 1, {}, false},
        {L"1", L"", 1, {4}, false},
        {L"8", L"", -2, {4}, true},
    };
    BuildMainWindow(Fakes());
    m_account.user[IAccountService::kUserId] = L"u-1";
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << platform::WideToUtf8(row.kind) << "/" << platform::WideToUtf8(row.pending));
        m_web.pageTypes.clear();
        m_account.calls.clear();
        m_account.user[IAccountService::kUserLoginKind] = row.kind;
        m_account.user[IAccountService::kUserPendingStatus] = row.pending;
        m_web.result = row.webResult;
        m_caption->OnUserIconClick(nullptr);
        EXPECT_EQ(m_web.pageTypes, row.pages);
        const std::vector<std::wstring> expected =
            row.signedOut ? std::vector<std::wstring>{L"logout", L"restore"} : std::vector<std::wstring>{};
        EXPECT_EQ(m_account.calls, expected);
    }
    EXPECT_TRUE(m_tips.GetShown().empty());
}

TEST_F(CaptionBarTest, LoginRequestsOpenTheLoginPageThenTheUserCentreOnFour) {
    struct Row {
        UINT msg;
        WPARAM wParam;
        const wchar_t* userId;
        std::vector<int> pages;
    };
    // WM_LOGIN_REQUEST always opens page 1, followed by page 4 when wParam is 4.
    // WM_ACCOUNT_CHANGED opens page 1 with no user id, page 4 for wParam 4 with a user, and
    // nothing otherwise.
    const Row rows[] = {
        {WM_LOGIN_REQUEST, 0, L"u", {1}},   {WM_LOGIN_REQUEST, 4, L"u", {1, 4}}, {WM_ACCOUNT_CHANGED, 0, L"", {1}},
        {WM_ACCOUNT_CHANGED, 4, L"u", {4}}, {WM_ACCOUNT_CHANGED, 0, L"u", {}},
    };
    BuildMainWindow(Fakes());
    m_web.result = 2;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.msg << "/" << row.wParam);
        m_web.pageTypes.clear();
        m_account.user[IAccountService::kUserId] = row.userId;
        SendMessageW(MainHwnd(), row.msg, row.wParam, 0);
        EXPECT_EQ(m_web.pageTypes, row.pages);
        // Every run returns before SendMessage does, so the login dialog is never left marked
        // open.
        EXPECT_FALSE(m_caption->IsLoginDialogOpen());
    }
}

TEST_F(CaptionBarTest, ScriptRecordsReachOnlyAnOpenLoginPage) {
    BuildMainWindow(Fakes());
    const wchar_t* script = L"onLogin(1)";
    CCopyDataRecord record;
    record.code = SPartCaption::kCopyDataRunScript;
    record.pointer = script;
    // No login page open: ignored.
    SendCopyData(record, MainHwnd(), 0);
    EXPECT_TRUE(m_web.scripts.empty());
    // The hook runs while the dialog is open. Of the three records it sends, only the first
    // reaches the page: the others have another code, or are eight bytes short of a record.
    m_web.duringRun = [&] {
        EXPECT_TRUE(m_caption->IsLoginDialogOpen());
        SendCopyData(record, MainHwnd(), 0);
        CCopyDataRecord other = record;
        other.code = 20002;
        SendCopyData(other, MainHwnd(), 0);
        SendCopyDataEx(&record, sizeof(record) - 8, MainHwnd(), 0);
    };
    m_caption->ShowLoginDialog();
    EXPECT_EQ(m_web.scripts, std::vector<std::wstring>{script});
    // Once the dialog returns, setting position 22 to 0 is the account's last call.
    EXPECT_EQ(m_account.calls.back(), L"set 22=0");
}

TEST_F(CaptionBarTest, CloseQuestionAnswersAsTheBoxWas) {
    BuildMainWindow(Fakes());
    for (int answer : {1, 2, 8}) {
        SCOPED_TRACE(answer);
        m_tips.SetAnswer(answer);
        // With a question, the box's answer is returned unchanged. Without one, 1 is returned and
        // no box is shown.
        EXPECT_EQ(m_caption->ConfirmClose(true), answer);
        EXPECT_EQ(m_tips.GetShown().back().firstLine, L"是否关闭客户端?");
        EXPECT_EQ(m_tips.GetShown().back().cancelText, L"取消");
    }
    const size_t shown = m_tips.GetShown().size();
    EXPECT_EQ(m_caption->ConfirmClose(false), 1);
    EXPECT_EQ(m_tips.GetShown().size(), shown);
}

TEST_F(CaptionBarTest, SessionRefreshAndSignOut) {
    BuildMainWindow(Fakes());
    m_account.calls.clear();
    SendMessageW(MainHwnd(), WM_ACCOUNT_SESSION_REFRESH, 0, 0);
    // A refresh sets position 22 then 35, in that order. Sign-out logs out before restoring.
    EXPECT_EQ(m_account.calls, (std::vector<std::wstring>{L"set 22=2", L"set 35=0"}));
    m_account.calls.clear();
    m_caption->SignOut();
    EXPECT_EQ(m_account.calls, (std::vector<std::wstring>{L"logout", L"restore"}));
}

TEST_F(CaptionBarTest, CommunityPageOpensOnlyWebAddressesSignedForAUser) {
    struct Row {
        const wchar_t* url;
        const wchar_t* userId;
        std::vector<std::wstring> opened;
        const char* signedJson;
    };
    // An empty URL falls back to the settings' community page. Without a user id the URL opens as
    // given, quotes included. With one, a JSON of the URL and the user id (its quote escaped) is
    // signed, and the signed address is opened instead. A file URL opens nothing.
    const Row rows[] = {
        {L"", L"", {L"https://community.test/"}, nullptr},
        {L"https://c.test/t?x=\"1\"", L"", {L"https://c.test/t?x=\"1\""}, nullptr},
        {L"https://c.test/t", L"", {L"https://c.test/t"}, nullptr},
        {L"https://c.test/t", L"u\"1", {L"https://app.test/signed"}, R"({"url":"https://c.test/t","u_id":"u\"1"})"},
        {L"file:///home", L"u1", {}, nullptr},
    };
    BuildMainWindow(Fakes());
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.url));
        m_opener.opened.clear();
        m_account.signedRequests.clear();
        m_account.user[IAccountService::kUserId] = row.userId;
        m_caption->OpenCommunityPage(row.url);
        EXPECT_EQ(m_opener.opened, row.opened);
        if (row.signedJson) {
            ASSERT_EQ(m_account.signedRequests.size(), 1u);
            EXPECT_EQ(m_account.signedRequests[0], std::string(row.signedJson) + " Index/UserLogin/Mendro?");
        }
    }
}

TEST_F(CaptionBarTest, BarsWithoutTheirControlsReportThemAndSkipTheirUses) {
    m_account.server[IAccountService::kServerAccountSwitch] = L"1";
    m_account.server[IAccountService::kServerLatestVersion] = L"304";
    // The false last argument builds the window without the bars' controls. Each bar then logs one
    // line for every control it cannot find.
    BuildMainWindow(Fakes(), nullptr, false);
    Drain();
    for (const wchar_t* line :
         {L"caption bar: no control img_head", L"caption bar: no control btn_sign", L"caption bar: no control btn_menu",
          L"caption bar: no control text_title", L"bottom bar: no control ui_ad", L"bottom bar: no control btn_web",
          L"bottom bar: no control btn_customer", L"bottom bar: no control btn_update",
          L"bottom bar: no control version"})
        EXPECT_NE(std::find(m_log.begin(), m_log.end(), line), m_log.end()) << platform::WideToUtf8(line);
    // Each call below reaches a bar with its controls missing. The tests check the values these
    // calls return, and that the ad bridge is still bound once with a null view.
    SendMessageW(MainHwnd(), WM_ACCOUNT_STATE, 0, 0);
    SendMessageW(MainHwnd(), WM_IMAGE_LOADED, 0, 0);
    EXPECT_TRUE(m_caption->ShowMenu(nullptr));
    m_bottom->SetButtonSkins(L"a", L"b", L"c");
    EventWkeNotify notify(nullptr);
    notify.code = 1;
    EXPECT_FALSE(m_bottom->OnAdNotify(&notify));
    EXPECT_EQ(m_ad.webView, nullptr);  // wired all the same
    EXPECT_EQ(m_ad.bindings, 1);
    EXPECT_EQ(m_main->Count(WM_SHOW_MAIN), 1);  // the start-up still ends
}

}  // namespace
}  // namespace SOUI
