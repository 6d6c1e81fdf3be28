#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CBLLAccount.h"
#include "foundation/StrConvert.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"
#include "platform/account/CAccountService.h"
#include "platform/account/IAccountReporter.h"
#include "platform/account/IAccountServerConfig.h"
#include "platform/account/IAccountUser.h"
#include "tests/support/CAppAccountStandIn.h"
#include "tests/support/CLogServerStandIn.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/StandInSettings.h"

namespace {

const std::string kReportKey = "0123456789abcdef0123456789ABCDEF";

// Keeps the install id and the remembered user id inside the test's own folder.
CAccountService::Options OptionsIn(const CTempFolder& folder) {
    CAccountService::Options options;
    options.dataFolder = folder.Path();
    return options;
}

// The program's own account library over a temporary data folder, against the application
// server's account side and the log server on one local server, under short bounds.
class CBLLAccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_app = std::make_unique<CAppAccountStandIn>(*m_server, kTestAppServerKey, kTestWebServiceKey);
        m_log = std::make_unique<CLogServerStandIn>(*m_server, kReportKey);
        // These are the values InitFetchesTheSignedConfiguration reads back; statistics_switch "1"
        // is the value that turns reporting on.
        m_app->SetConfig({{"latest_version", "310"},
                          {"statistics_switch", "1"},
                          {"account_switch", "1"},
                          {"ForceUpdate", "1"},
                          {"jcurl", "https://tutorial.test/"}});
        // Short bounds keep the stall cases brief. Both server addresses point at the one local
        // server. Replace makes these settings current, and the page requests later read them
        // through Current().
        CServiceSettings settings = ShortBoundSettings();
        settings.appServerUrl = m_server->BaseUrl();
        settings.appServerKey = kTestAppServerKey;
        settings.webServiceKey = kTestWebServiceKey;
        settings.logServerUrl = m_server->BaseUrl();
        settings.reportKey = kReportKey;
        CServiceSettings::Replace(settings);
    }
    void TearDown() override { CServiceSettings::Replace(CServiceSettings()); }

    std::unique_ptr<CBLLAccount> MakeAccount() { return std::make_unique<CBLLAccount>(&m_service); }
    bool Init(CBLLAccount& account) {
        // Only the app server address, its key, the report name and the report key are given; the
        // other addresses are left empty.
        return account.Init(nullptr, L"TarvoTextVoiceConverter", L"", L"303", L"001", L"430",
                            Utf82Unicode(kTestAppServerKey), Utf82Unicode(m_server->BaseUrl()), L"", L"",
                            L"tarvo_words", Utf82Unicode(kReportKey), L"", L"", L"");
    }

    CTempFolder m_folder;
    // m_folder is declared first, so it exists when the service is built and is destroyed after
    // it.
    CAccountService m_service{OptionsIn(m_folder)};
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CAppAccountStandIn> m_app;
    std::unique_ptr<CLogServerStandIn> m_log;
};

}  // namespace

TEST_F(CBLLAccountServiceTest, EverythingIsEmptyBeforeInit) {
    auto account = MakeAccount();
    // A config object exists even before Init; only its values are empty.
    IAccountServerConfig* config = account->GetServerConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->GetLatestVersion().empty());
    EXPECT_FALSE(config->IsAccountEnabled());
    EXPECT_TRUE(config->GetValue(L"ForceUpdate").empty());
    EXPECT_TRUE(config->GetStatisticsSwitch().empty());
    EXPECT_TRUE(account->GetUserInfo()->GetNewUserId().empty());
    EXPECT_TRUE(account->GetLoginUrl().empty());
    EXPECT_TRUE(account->GetReporter()->GetSessionId().empty());
    EXPECT_EQ(m_server->Requests().size(), 0u) << "no server is known before Init";
}

TEST_F(CBLLAccountServiceTest, InitFetchesTheSignedConfiguration) {
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    IAccountServerConfig* config = account->GetServerConfig();
    EXPECT_EQ(config->GetLatestVersion(), L"310");
    EXPECT_TRUE(config->IsAccountEnabled());
    EXPECT_EQ(config->GetValue(L"ForceUpdate"), L"1");
    EXPECT_EQ(config->GetValue(L"jcurl"), L"https://tutorial.test/");
    EXPECT_TRUE(config->GetValue(L"missing").empty());
    auto requests = m_server->RequestsTo(CAppAccountStandIn::kConfigPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verdict, "ok");
    // The configuration fetch must carry the install id that the service issued.
    EXPECT_EQ(requests[0].Param("install"), Unicode2Utf8(m_service.GetInstallId()));

    // A refused reply keeps nothing and says so.
    m_app->SetErrno("1003");
    // The second account shares m_service, so only the server's refusal differs from the first
    // run.
    auto refused = std::make_unique<CBLLAccount>(&m_service);
    EXPECT_FALSE(Init(*refused));
    EXPECT_TRUE(refused->GetServerConfig()->GetLatestVersion().empty());
}

TEST_F(CBLLAccountServiceTest, ANewUserIdIsIssuedOnceAndRememberedInTheDataFolder) {
    m_app->SetNewUserIds({"u-100"});
    {
        auto account = MakeAccount();
        ASSERT_TRUE(Init(*account));
        account->StartSession(true);
        EXPECT_EQ(account->GetUserInfo()->GetUserId(), L"u-100");
        // "8" is the login kind recorded for a newly issued id.
        EXPECT_EQ(account->GetUserInfo()->GetLoginKind(), L"8");
    }
    EXPECT_EQ(m_service.GetRememberedUserId(), L"u-100");
    auto again = MakeAccount();
    // RestoreUser works without Init here, reading only the remembered id.
    again->RestoreUser();
    EXPECT_EQ(again->GetUserInfo()->GetUserId(), L"u-100");
    // Exactly one id was issued, so the second account did not ask the server for another.
    EXPECT_EQ(m_app->IssuedUserIds(), std::vector<std::string>{"u-100"});
    EXPECT_EQ(m_server->RequestsTo(CAppAccountStandIn::kNewUserPath).at(0).verdict, "ok");
}

TEST_F(CBLLAccountServiceTest, ASignInIsPendingFromTheLoginPageUntilALoginALogoutOrANewSession) {
    m_app->SetNewUserIds({"u-100"});
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    account->StartSession(true);
    IAccountUser* user = account->GetUserInfo();
    ASSERT_NE(user, nullptr);
    // Each row is one step on the same user, run in order, together with whether a sign-in is
    // pending afterwards. The steps build on one another, so the rows cannot be reordered.
    const struct {
        const char* step;
        std::function<void()> run;
        bool pending;
    } rows[] = {
        {"session started", [] {}, false},
        {"login page", [user] { user->SetSessionMode(L"0"); }, true},
        {"signed in", [user] { user->Login(L"u-200", 0); }, false},
        {"login page again", [user] { user->SetSessionMode(L"0"); }, true},
        {"session refreshed", [user] { user->SetSessionMode(L"2"); }, false},
        {"login page once more", [user] { user->SetSessionMode(L"0"); }, true},
        {"logged out", [user] { user->Logout(); }, false},
        {"login page after the logout", [user] { user->SetSessionMode(L"0"); }, true},
        {"a new session", [user] { user->SetSessionMode(L"1"); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        row.run();
        // Starting at -1 means a call that never writes status fails the next check. Pending rows
        // expect 1 and the rest expect 0.
        int status = -1;
        EXPECT_EQ(user->GetPendingStatus(&status), row.pending);
        EXPECT_EQ(status, row.pending ? 1 : 0);
    }
}

TEST_F(CBLLAccountServiceTest, AMalformedIssuedIdIsRefused) {
    // The issued id holds a quote, a brace and a comma, characters that would end the id early
    // inside the JSON texts built from it.
    m_app->SetNewUserIds({"u\"}, \"x"});
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    account->StartSession(true);
    EXPECT_TRUE(account->GetUserInfo()->GetUserId().empty());
    EXPECT_TRUE(m_service.GetRememberedUserId().empty());
}

TEST_F(CBLLAccountServiceTest, SignedPageAddressesAreAccepted) {
    m_app->SetNewUserIds({"u-7"});
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    account->StartSession(true);
    account->SetFeedbackSite(Utf82Unicode(m_server->BaseUrl()), Utf82Unicode(kTestWebServiceKey));
    const struct {
        const char* name;
        std::wstring url;
    } rows[] = {{"login", account->GetLoginUrl()},
                {"about", account->GetAboutUrl()},
                {"user centre", account->GetUserCenterUrl()},
                {"feedback", account->GetFeedbackUrl()}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the log on every row means the single request counted belongs to that page
        // alone.
        m_server->ClearRequests();
        ASSERT_FALSE(row.url.empty());
        // Each address is fetched as a real request, so the server itself checks the signature and
        // the data carrying u_id.
        CCurlHttpQuery page(Unicode2Utf8(row.url), "", 0, 0, false);
        page.UseServiceBounds(*CServiceSettings::Current());
        ASSERT_TRUE(page.request());
        auto requests = m_server->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].verdict, "ok");
        EXPECT_NE(requests[0].Param("data").find("\"u_id\":\"u-7\""), std::string::npos);
    }
    // The feedback page was signed with the web-service key, the others with the server's.
    EXPECT_NE(m_app->PageData().back().find("\"session_id\":\""), std::string::npos);
    // An empty session is written as isNothing, so its absence alongside a session_id field shows
    // the reporter holds a session.
    EXPECT_EQ(m_app->PageData().back().find("isNothing"), std::string::npos) << "statistics are on: a session";
}

TEST_F(CBLLAccountServiceTest, UsageReportsReachTheLogServerInOrder) {
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    IAccountReporter* reporter = account->GetReporter();
    for (int i = 0; i < 5; ++i)
        reporter->Report(L"1", L"{\"n\":\"" + std::to_wstring(i) + L"\",\"text\":\"文字 & = +\"}");
    // Reports reach the server on the reporter's own thread, so the test waits for all five before
    // reading them in order.
    ASSERT_TRUE(m_log->WaitForEvents(5, std::chrono::seconds(20)));
    auto events = m_log->Events();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].verdict, "ok");
        EXPECT_EQ(events[i].event, "1");
        EXPECT_EQ(events[i].name, "tarvo_words");
        EXPECT_EQ(events[i].install, Unicode2Utf8(m_service.GetInstallId()));
        EXPECT_EQ(events[i].sessionId, Unicode2Utf8(reporter->GetSessionId()));
        EXPECT_EQ(events[i].data, "{\"n\":\"" + std::to_string(i) + "\",\"text\":\"文字 & = +\"}");
    }
}

TEST_F(CBLLAccountServiceTest, AStalledLogServerNeitherBlocksReportsNorTheEnd) {
    auto account = MakeAccount();
    ASSERT_TRUE(Init(*account));
    m_server->SetFault(CLogServerStandIn::kEventPath, StandInFault::Stall);
    // Finishing this loop shows that Report does not wait on the stalled server.
    for (int i = 0; i < 3; ++i)
        account->GetReporter()->Report(L"1", L"{}");
    // At least two requests must reach the stalled path before the account is torn down.
    ASSERT_TRUE(m_server->WaitForRequests(2, std::chrono::seconds(20)));
    account.reset();  // ends the stalled request and joins the reporter's thread
    EXPECT_TRUE(m_log->Events().empty());
}

TEST_F(CBLLAccountServiceTest, ServerDownMakesInitFalse) {
    const struct {
        const char* name;
        StandInFault fault;
    } rows[] = {{"stalled", StandInFault::Stall},
                {"closed", StandInFault::CloseWithoutAnswer},
                {"error status", StandInFault::ErrorStatus},
                {"garbage", StandInFault::Garbage}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row uses a new account and lifts the fault at its end, so the rows do not affect
        // one another.
        m_server->SetFault("", row.fault);
        auto account = MakeAccount();
        EXPECT_FALSE(Init(*account));
        EXPECT_TRUE(account->GetServerConfig()->GetLatestVersion().empty());
        // The session id stays empty because no configuration ever arrived to turn statistics on.
        EXPECT_FALSE(account->GetReporter()->GetSessionId().size()) << "statistics stay off";
        m_server->ClearFaults();
    }
    // Nobody listening at all.
    const std::string base = m_server->BaseUrl();
    // With the server stopped nothing answers at all, unlike the faults above where a server still
    // receives the request.
    m_server->Stop();
    auto account = MakeAccount();
    EXPECT_FALSE(Init(*account));
}
