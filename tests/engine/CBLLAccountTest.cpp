/*
 * Tests CBLLAccount against a fake account library that records every call it receives as a text
 * line. The test can then compare the exact order and arguments. Each CRecordedAccount gives a new
 * CBLLAccount a loader that hands over the fake, and keeps a raw pointer to read the fake's
 * recording and to set its answers. The tests cover Init's call order, the statistics switch, a
 * repeated SetProductInfo, restoring and starting a user session, the JSON carried by page
 * addresses, extra addresses, teardown order, and an account whose library failed to load.
 */
#include "engine/CBLLAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLAccountLoader.h"
#include "foundation/StrConvert.h"
#include "platform/account/IAccountInstall.h"
#include "platform/account/IAccountServerConfig.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"

namespace {

// The wrapper over a recording library (owned by the wrapper; m_root stays valid while it lives).
struct CRecordedAccount {
    CRecordedAccount() {
        auto root = std::make_unique<CRecordingAccountRoot>();
        // The pointer is taken before the unique_ptr moves into the loader, so it still names the
        // fake once the wrapper owns it.
        m_root = root.get();
        m_account = std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            [&root]() -> std::unique_ptr<IAccountRoot> { return std::move(root); }));
    }

    bool Init() {
        // The three server addresses differ, so the recording shows which argument reached which
        // call.
        return m_account->Init(nullptr, L"TarvoTextVoiceConverter", L"/data/config.ini", L"303", L"001", L"430",
                               L"APPKEY", L"http://app.test/", L"http://manage.test/", L"http://product.test/",
                               L"tarvo_words", L"REPORTKEY", L"", L"", L"");
    }

    // Matches a whole recorded line, arguments included, anywhere in the log.
    bool Called(const std::wstring& call) const {
        return std::find(m_root->calls.begin(), m_root->calls.end(), call) != m_root->calls.end();
    }

    CRecordingAccountRoot* m_root = nullptr;
    std::unique_ptr<CBLLAccount> m_account;
};

// Each test gets its own recorded account through this base.
class CBLLAccountTest : public ::testing::Test, protected CRecordedAccount {};

}  // namespace

TEST_F(CBLLAccountTest, InitSetsTheProductUpFetchesAndStartsTheReporterInOrder) {
    EXPECT_TRUE(Init());
    // The whole sequence must match in order: the config path, then product and app settings, the
    // fetch, and last the reporter with its report name and key.
    const std::vector<std::wstring> expected = {L"root.2 /data/config.ini",
                                                L"config.12 http://product.test/",
                                                L"root.19 303,001,430,APPKEY,http://app.test/,0,",
                                                L"root.1",
                                                L"root.13 http://manage.test/,0",
                                                L"url.0 0",
                                                L"config.29 0",
                                                L"config.26",
                                                L"report.7 tarvo_words",
                                                L"report.5 REPORTKEY",
                                                L"report.0",
                                                L"report.8 0"};
    EXPECT_EQ(m_root->calls, expected);
    EXPECT_EQ(m_account->GetAppServerUrl(), L"http://app.test/");
    EXPECT_EQ(m_account->GetProductText(ProductText::ReportName), L"tarvo_words");

    m_root->fetchAnswer = false;
    EXPECT_FALSE(Init()) << "the fetch's answer is Init's";
}

TEST_F(CBLLAccountTest, StatisticsStartOnlyForExactlyOne) {
    const struct {
        const wchar_t* value;
        bool started;
    } rows[] = {{L"1", true}, {L"0", false}, {L"", false}, {L" 1", false}, {L"1 ", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.value));
        // A new account per row keeps each row's recording separate.
        CRecordedAccount fresh;
        // Leading and trailing spaces are not trimmed, so only the exact text "1" starts the
        // reporter.
        fresh.m_root->statisticsSwitch = row.value;
        fresh.Init();
        EXPECT_EQ(fresh.Called(L"report.0"), row.started);
        EXPECT_EQ(fresh.Called(L"report.5 REPORTKEY"), row.started);
    }
}

TEST_F(CBLLAccountTest, ASecondSetProductInfoChangesNothing) {
    EXPECT_TRUE(m_account->SetProductInfo(L"TarvoTextVoiceConverter", L"/a/config.ini", L"303", L"001", L"430", L"K1",
                                          L"http://one.test/", L"", L"", L"tarvo_words", L"R1", L"", L"", L"", L""));
    const size_t calls = m_root->calls.size();
    EXPECT_FALSE(m_account->SetProductInfo(L"Other", L"/b/config.ini", L"999", L"002", L"431", L"K2",
                                           L"http://two.test/", L"", L"", L"other", L"R2", L"", L"", L"", L""));
    // The refused call reaches the library not once, and the first call's values are what remain.
    EXPECT_EQ(m_root->calls.size(), calls);
    EXPECT_EQ(m_account->GetProductText(ProductText::Version), L"303");
    EXPECT_EQ(m_account->GetAppServerUrl(), L"http://one.test/");
    EXPECT_EQ(m_account->GetProductText(ProductText::ReportKey), L"R1");
}

TEST_F(CBLLAccountTest, RestoreUserLogsTheRememberedOrANewlyIssuedIdIn) {
    const struct {
        const char* name;
        const wchar_t* remembered;
        bool loginTakes;
        std::vector<std::wstring> userCalls;
        const wchar_t* userId;
    } rows[] = {
        {"remembered", L"u-1", true, {L"install.8", L"user.34 u-1,1"}, L"u-1"},
        {"none remembered", L"", true, {L"install.8", L"user.45", L"user.34 new-user,1"}, L"new-user"},
        {"remembered but refused",
         L"u-1",
         false,
         {L"install.8", L"user.34 u-1,1", L"user.45", L"user.34 new-user,1"},
         L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordedAccount fresh;
        fresh.m_root->rememberedId = row.remembered;
        fresh.m_root->loginTakes = row.loginTakes;
        fresh.m_account->RestoreUser();
        EXPECT_EQ(fresh.m_root->calls, row.userCalls);
        EXPECT_EQ(fresh.m_root->userId, row.userId);
    }
}

TEST_F(CBLLAccountTest, StartSessionWithoutAUserForgetsTheRememberedId) {
    // With nothing to issue, the login is tried with an empty id. The install is then given an
    // empty id to remember, and the true argument appears as 1.
    m_root->newUserId.clear();
    m_account->StartSession(true);
    const std::vector<std::wstring> expected = {L"install.8", L"user.45",   L"user.34 ,1",
                                                L"user.22 1", L"user.33 1", L"install.9 "};
    EXPECT_EQ(m_root->calls, expected);

    CRecordedAccount withUser;
    withUser.m_root->rememberedId = L"u-7";
    withUser.m_account->StartSession(false);
    // A user exists here, so no empty id is written, and the false argument appears as 0.
    EXPECT_FALSE(withUser.Called(L"install.9 "));
    EXPECT_TRUE(withUser.Called(L"user.33 0"));
}

TEST_F(CBLLAccountTest, PageAddressesCarryTheirJsonTexts) {
    Init();
    m_root->userId = L"u-1";
    m_account->SetThemeNameProvider([] { return std::wstring(L"dark"); });
    m_account->SetFeedbackSite(L"http://feedback.test/", L"WEBKEY");
    // Clearing after setup leaves only the two address builds in the log.
    m_root->calls.clear();
    EXPECT_EQ(m_account->GetLoginUrl(), L"http://app.test/Index/UserLogin/DoMergeLogin?signed");
    EXPECT_EQ(m_account->GetAboutUrl(), L"http://app.test/Index/UserLogin/About?signed");
    const std::vector<std::wstring> expected = {
        L"url.8 {\"u_id\":\"u-1\",\"theme\":\"dark\",\"dev\":\"soui\"} Index/UserLogin/DoMergeLogin? http://app.test/",
        L"url.8 {\"u_id\":\"u-1\",\"theme\":\"dark\",\"dev\":\"soui\"} Index/UserLogin/About? http://app.test/"};
    // The theme comes from the provider, and the JSON keeps the order u_id, theme, dev.
    EXPECT_EQ(m_root->calls, expected);
}

TEST_F(CBLLAccountTest, UserCentreMarksADeviceLogin) {
    const struct {
        const wchar_t* kind;
        const wchar_t* deviceLogin;
    } rows[] = {{L"8", L"1"}, {L"1", L"0"}, {L"", L"0"}, {L"88", L"0"}};
    Init();
    m_root->userId = L"u-1";
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.kind));
        m_root->loginKind = row.kind;
        m_root->calls.clear();
        m_account->GetUserCenterUrl();
        ASSERT_EQ(m_root->calls.size(), 1u);
        // With no theme provider the theme is "default", and in this page's JSON u_id follows
        // theme and dev.
        EXPECT_EQ(m_root->calls[0], std::wstring(L"url.8 {\"theme\":\"default\",\"dev\":\"soui\",\"u_id\":\"u-1\","
                                                 L"\"device_login\":\"") +
                                        row.deviceLogin + L"\"} Index/UserLogin/UserCenterMid? http://app.test/");
    }
}

TEST_F(CBLLAccountTest, FeedbackCarriesTheSessionOrIsNothing) {
    const struct {
        const wchar_t* session;
        const wchar_t* written;
    } rows[] = {{L"", L"isNothing"}, {L"S-1", L"S-1"}};
    // Init is never called, so the address is built on the feedback site with the web-service key
    // and an empty u_id.
    m_account->SetFeedbackSite(L"http://feedback.test/", L"WEBKEY");
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.written));
        m_root->sessionId = row.session;
        m_root->calls.clear();
        EXPECT_EQ(m_account->GetFeedbackUrl(), L"http://feedback.test/QuestionAdvice/questionAdvice?signed");
        ASSERT_EQ(m_root->calls.size(), 1u);
        EXPECT_EQ(m_root->calls[0], std::wstring(L"url.20 {\"u_id\":\"\",\"theme\":\"default\",\"dev\":\"soui\","
                                                 L"\"session_id\":\"") +
                                        row.written +
                                        L"\"} QuestionAdvice/questionAdvice? http://feedback.test/ WEBKEY");
    }
}

TEST_F(CBLLAccountTest, ExtraAddressesComeFromTheirPositions) {
    const struct {
        int position;
        const wchar_t* address;
    } rows[] = {{0, L""}, {1, L"extra1 0"}, {2, L"extra2 0"}, {3, L""}, {4, L"extra4 0"}, {5, L"extra5 0"}, {6, L""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(m_account->GetExtraAddress(row.position), row.address);
    }
}

TEST_F(CBLLAccountTest, DestructionStopsTheReporterThenShutsTheLibraryDown) {
    std::vector<std::wstring> log;
    // The mirror lives outside the fake, so the calls made while the account is destroyed can
    // still be read.
    m_root->mirror = &log;
    m_account.reset();
    // The reporter is stopped before the library is shut down.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"report.1", L"root.0"}));
}

TEST(CBLLAccountWithoutLibrary, TheLoadFailureIsReportedAndEveryCallAnswersEmpty) {
    std::vector<std::wstring> failures;
    // The previous handler is kept and put back at the end so later tests see the usual handler.
    auto previous =
        CBLLAccount::SetLoadFailureHandler([&](const std::wstring& text, const std::wstring& caption, int code) {
            failures.push_back(caption + L"|" + text + L"|" + std::to_wstring(code));
        });
    {
        CBLLAccount account(
            std::make_unique<CBLLAccountLoader>([]() -> std::unique_ptr<IAccountRoot> { return nullptr; }));
        // The failure is reported once, during construction, with code -1.
        EXPECT_EQ(failures, std::vector<std::wstring>{L"Tip|can't load vip|-1"});
        EXPECT_EQ(account.GetInstallInfo(), nullptr);
        EXPECT_EQ(account.GetUrlBuilder(), nullptr);
        EXPECT_EQ(account.GetServerConfig(), nullptr);
        EXPECT_EQ(account.GetProductInfo(), nullptr);
        EXPECT_EQ(account.GetUserInfo(), nullptr);
        EXPECT_EQ(account.GetReporter(), nullptr);
        // Every getter gives null and Init gives false, while the session, restore and logout
        // calls only need to return without effect.
        EXPECT_FALSE(account.Init(nullptr, L"n", L"c", L"303", L"001", L"430", L"k", L"http://a/", L"", L"", L"r",
                                  L"rk", L"", L"", L""));
        account.StartSession(true);
        account.RestoreUser();
        account.Logout();
        EXPECT_TRUE(account.GetLoginUrl().empty());
        EXPECT_TRUE(account.GetFeedbackUrl().empty());
        EXPECT_TRUE(account.GetExtraAddress(1).empty());
    }
    CBLLAccount::SetLoadFailureHandler(previous);
}
