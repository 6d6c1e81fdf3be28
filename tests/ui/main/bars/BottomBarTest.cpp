/*
 * Tests the bottom bar inside a main window built by MainWindowTest from fake services. It covers
 * theme-chosen button skins, the update button's visibility, the ad view and its bridge, the web
 * and service buttons, and copy-data script records. Row-driven tests that rebuild the window
 * reset m_caption, m_bottom and m_main at the end of each row, bars before the window, so each
 * BuildMainWindow starts from nothing.
 */
#include <string>
#include <vector>

#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/CCopyDataRecord.h"
#include "platform/kit/SSkinObjBase.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/kit/EventWkeNotify.h"
#include "ui/main/bars/CaptionMessages.h"

namespace SOUI {
namespace {

class BottomBarTest : public MainWindowTest {
protected:
    // Find's result is dereferenced unchecked, so the named control must exist. "(none)" keeps a
    // missing skin comparable as text.
    std::wstring SkinOf(const wchar_t* name) const {
        SSkinObjBase* skin = Find(name)->GetSkin();
        return skin ? skin->GetName() : L"(none)";
    }
};

// "panda" and "dark" both choose the black skins. The version text is the same under every theme.
TEST_F(BottomBarTest, ThemesChooseTheButtonSkins) {
    struct Row {
        const wchar_t* theme;
        const wchar_t* web;
        const wchar_t* service;
        const wchar_t* update;
    };
    const Row rows[] = {
        {L"default", L"gs_btn_web", L"gs_btn_customer", L"gs_btn_update"},
        {L"panda", L"gs_btn_web_black", L"gs_btn_customer_black", L"gs_btn_update_black"},
        {L"dark", L"gs_btn_web_black", L"gs_btn_customer_black", L"gs_btn_update_black"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.theme));
        SetCurrentThemeName(row.theme);
        BuildMainWindow(Fakes());
        EXPECT_EQ(SkinOf(L"btn_web"), row.web);
        EXPECT_EQ(SkinOf(L"btn_customer"), row.service);
        EXPECT_EQ(SkinOf(L"btn_update"), row.update);
        EXPECT_EQ(Find(L"version")->GetWindowText(), L"版本号：v3.0.3");
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

// An empty name keeps the button's current skin, so only btn_customer stays on its default.
TEST_F(BottomBarTest, SkinsSetLaterReplaceOnlyTheNamedOnes) {
    BuildMainWindow(Fakes());
    m_bottom->SetButtonSkins(L"gs_btn_web_black", L"", L"gs_btn_update_black");
    EXPECT_EQ(SkinOf(L"btn_web"), L"gs_btn_web_black");
    EXPECT_EQ(SkinOf(L"btn_customer"), L"gs_btn_customer");
    EXPECT_EQ(SkinOf(L"btn_update"), L"gs_btn_update_black");
}

// Against the current 303: an equal, empty or older value hides the button. "304" and the longer
// "3031" count as newer. With the badge turned off, even 304 stays hidden.
TEST_F(BottomBarTest, UpdateButtonShowsOnlyForANewerVersion) {
    struct Row {
        const wchar_t* latest;
        bool badge;
        bool shown;
    };
    const Row rows[] = {{L"303", true, false}, {L"", true, false},    {L"304", true, true},
                        {L"302", true, false}, {L"3031", true, true}, {L"304", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << platform::WideToUtf8(row.latest) << " badge " << row.badge);
        m_account.server[IAccountService::kServerLatestVersion] = row.latest;
        CMainBarServices services = Fakes();
        // The badge setting is passed through the build callback, so it is in force when the
        // version is first judged.
        BuildMainWindow(services, [&](SPartBottom& bottom) { bottom.SetUpdateBadgeEnabled(row.badge); });
        EXPECT_EQ(Find(L"btn_update")->IsVisible(), row.shown);
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

// With either switch value the view starts hidden, and the bridge is bound exactly once to the
// view, the main window and the bar. Only switch "1" also asks for a signed ad request carrying
// the theme.
TEST_F(BottomBarTest, AdSwitchOffHidesTheViewAndStillWiresTheBridge) {
    struct Row {
        const wchar_t* adSwitch;
        bool visible;
        std::vector<std::string> signedRequests;
    };
    const Row rows[] = {
        {L"0", false, {}},
        {L"1", false, {R"({"theme":"default","dev":"soui"} Index/Ad/newClientAd?)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.adSwitch));
        m_account.signedRequests.clear();
        // Both recorders are reset per row so a row's bindings and requests are counted alone.
        m_ad = CRecordingAdBridge();
        m_account.server[IAccountService::kServerClientAdSwitch] = row.adSwitch;
        BuildMainWindow(Fakes());
        SWindow* view = Find(L"ui_ad");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsVisible(), row.visible);  // the page shows it when it has an ad
        EXPECT_EQ(m_ad.webView, view);
        EXPECT_EQ(m_ad.host, MainHwnd());
        EXPECT_EQ(m_ad.owner, static_cast<IBLLAdvertiseUI*>(m_bottom.get()));
        EXPECT_EQ(m_ad.bindings, 1);
        EXPECT_EQ(m_account.signedRequests, row.signedRequests);
        m_caption.reset();
        m_bottom.reset();
        m_main.reset();
    }
}

TEST_F(BottomBarTest, AdNotificationsHideAndShowTheView) {
    m_account.server[IAccountService::kServerClientAdSwitch] = L"1";
    BuildMainWindow(Fakes());
    SWindow* view = Find(L"ui_ad");
    struct Row {
        int code;
        bool visible;
    };
    // Code 1 shows the view; 2 and 7 hide it. Code 0 leaves it visible after a show.
    const Row rows[] = {{1, true}, {2, false}, {7, false}, {1, true}, {0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EventWkeNotify evt(view);
        evt.code = row.code;
        view->FireEvent(evt);
        EXPECT_EQ(view->IsVisible(), row.visible);
    }
}

// The window is shown, painted and drained so the button has a laid-out rectangle. The click then
// goes through the backend at its centre, like a person's.
TEST_F(BottomBarTest, UpdateButtonReachesTheCaptionBarsUpdateCommand) {
    m_account.initAnswer = false;
    m_account.server[IAccountService::kServerLatestVersion] = L"304";
    BuildMainWindow(Fakes());
    m_main->ShowWindow(SW_SHOW);
    m_main->Paint();
    Drain();
    SWindow* update = Find(L"btn_update");
    ASSERT_TRUE(update->IsVisible(true));
    const CRect rc = update->GetWindowRect();
    ASSERT_TRUE(m_backend.Click(MainHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
    Drain();
    EXPECT_EQ(m_update.checks, std::vector<bool>{true});
    EXPECT_EQ(m_main->commands, std::vector<WPARAM>{kCmdCheckUpdate});  // passed on to the window too
}

// The window is built once. Each row changes only the server page, which is read at each click. An
// empty page falls back to the built-in one, while a file URL or bare path opens nothing.
TEST_F(BottomBarTest, WebButtonOpensTheServersPageOrTheBuiltInOne) {
    struct Row {
        const wchar_t* serverPage;
        std::vector<std::wstring> opened;
    };
    const Row rows[] = {
        {L"", {L"https://www.product.test/"}},
        {L"https://p.test/x", {L"https://p.test/x"}},
        {L"file:///etc/passwd", {}},
        {L"/usr/bin/xterm", {}},
    };
    BuildMainWindow(Fakes());
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::WideToUtf8(row.serverPage));
        m_opener.opened.clear();
        m_account.server[IAccountService::kServerProductPage] = row.serverPage;
        m_bottom->OnWebButton(nullptr);
        EXPECT_EQ(m_opener.opened, row.opened);
    }
}

// The service button's link is tagged "pc_button". The ad click passes the current user id. Only
// the record with the bottom bar's code reaches the ad; the caption's code adds no script.
TEST_F(BottomBarTest, ServiceButtonAdClickAndScriptRecords) {
    BuildMainWindow(Fakes());
    EXPECT_TRUE(m_bottom->OpenProductLink());
    EXPECT_EQ(m_account.calls.back(), L"link pc_button");
    m_account.user[IAccountService::kUserId] = L"u-7";
    m_bottom->OnAdClick();
    EXPECT_EQ(m_ad.userIds, std::vector<std::wstring>{L"u-7"});
    CCopyDataRecord record;
    record.code = SPartBottom::kCopyDataRunScript;
    record.pointer = L"showAd()";
    SendCopyData(record, MainHwnd(), 0);
    record.code = SPartCaption::kCopyDataRunScript;
    SendCopyData(record, MainHwnd(), 0);
    EXPECT_EQ(m_ad.scripts, std::vector<std::wstring>{L"showAd()"});
}

// Default services hold no fakes. The window must still get exactly one WM_SHOW_MAIN, keep the
// update button and ad view hidden, and log nothing.
TEST_F(BottomBarTest, NullServicesLetTheWindowShow) {
    BuildMainWindow(CMainBarServices());
    Drain();
    EXPECT_EQ(m_main->Count(WM_SHOW_MAIN), 1);
    EXPECT_FALSE(Find(L"btn_update")->IsVisible());
    EXPECT_FALSE(Find(L"ui_ad")->IsVisible());
    EXPECT_TRUE(m_log.empty()) << LogText();
}

}  // namespace
}  // namespace SOUI
