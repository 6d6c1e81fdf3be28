/*
 * Tests the adapter that exposes a CBLLAccount through IAccountService's numbered positions and
 * calls. Under the account sits a CRecordingAccountRoot, which logs every call as a string. Each
 * fixture has its own temporary folder as the service's data folder, so a service.ini written
 * there changes what Init hands to the library. Checks search the root's call log for exact
 * strings, so each expected string fixes both argument order and formatting.
 */
#include "ui/main/bars/CAccountServiceAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "foundation/StrConvert.h"
#include "platform/account/CAccountService.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CTempFolder.h"

namespace {

// The adapter over the wrapper over a recording library, with a data folder of its own.
struct CAdaptedAccount {
    // m_root keeps the root's raw address before the loader's factory moves ownership away, so
    // tests can still set the root's answers and read its log.
    CAdaptedAccount() {
        CAccountService::Options options;
        options.dataFolder = m_folder.Path();
        m_service = std::make_unique<CAccountService>(options);
        auto root = std::make_unique<CRecordingAccountRoot>();
        m_root = root.get();
        m_account = std::make_unique<CBLLAccount>(
            std::make_unique<CBLLAccountLoader>([&root]() -> std::unique_ptr<IAccountRoot> { return std::move(root); }),
            m_service.get());
        m_adapter = std::make_unique<CAccountServiceAdapter>(*m_account);
    }

    // Matches a whole recorded string, not a substring, and ignores where in the log it appears.
    bool Called(const std::wstring& call) const {
        return std::find(m_root->calls.begin(), m_root->calls.end(), call) != m_root->calls.end();
    }

    // Fields are positional. Their values come back inside the expected call strings, e.g. "303",
    // "001", "430" and "APPKEY" in the first recorded root call.
    CAccountInitParams Params() const {
        return {L"TarvoTextVoiceConverter",
                L"/data/config.ini",
                L"303",
                L"001",
                L"430",
                "APPKEY",
                "http://app.test/",
                "http://manage.bars/",
                "http://product.bars/",
                L"tarvo_words",
                "REPORTKEY"};
    }

    // Declaration order matters. m_folder is built before the constructor body reads its path.
    // Members are destroyed in reverse order, so the adapter goes before the account it wraps, and
    // the folder outlives the service.
    CTempFolder m_folder;
    std::unique_ptr<CAccountService> m_service;
    CRecordingAccountRoot* m_root = nullptr;
    std::unique_ptr<CBLLAccount> m_account;
    std::unique_ptr<CAccountServiceAdapter> m_adapter;
};

class AccountServiceAdapterTest : public ::testing::Test, protected CAdaptedAccount {};

}  // namespace

// With no service.ini the Params URLs are passed through. The second fixture writes its own ini,
// and its Account URLs replace them.
TEST_F(AccountServiceAdapterTest, InitTakesTheBarsValuesUnlessTheAccountSettingsNameOthers) {
    EXPECT_TRUE(m_adapter->Init(nullptr, Params()));
    EXPECT_TRUE(Called(L"root.19 303,001,430,APPKEY,http://app.test/,0,"));
    EXPECT_TRUE(Called(L"root.13 http://manage.bars/,0"));
    EXPECT_TRUE(Called(L"config.12 http://product.bars/"));
    EXPECT_TRUE(Called(L"report.5 REPORTKEY"));

    CAdaptedAccount other;
    ASSERT_TRUE(other.m_folder.WriteFile("service.ini",
                                         "[Account]\nManagementUrl=http://manage.ini/\n"
                                         "ProductPageUrl=http://product.ini/\n"
                                         "FeedbackUrl=http://feedback.ini/\n"));
    // A failing root answer makes Init return false, yet the ini URLs are still recorded, so they
    // are applied regardless of that failure.
    other.m_root->fetchAnswer = false;
    EXPECT_FALSE(other.m_adapter->Init(nullptr, Params()));
    EXPECT_TRUE(other.Called(L"root.13 http://manage.ini/,0"));
    EXPECT_TRUE(other.Called(L"config.12 http://product.ini/"));
    other.m_account->GetFeedbackUrl();
    // The feedback URL is only in the ini, so it is checked through the last recorded call after
    // asking for it.
    EXPECT_EQ(other.m_root->calls.back().find(L"http://feedback.ini/") != std::wstring::npos, true);
}

// One position number is read separately on the server and user sides: kServerLatestVersion asked
// as a user value yields the user id. The bare 26 is expected to read the statistics switch.
// Positions with no mapping give an empty string.
TEST_F(AccountServiceAdapterTest, PositionsMapToTheLibrarysNamedCalls) {
    m_root->latestVersion = L"310";
    m_root->statisticsSwitch = L"1";
    m_root->userId = L"u-1";
    m_root->loginKind = L"8";
    const struct {
        int position;
        const wchar_t* server;
        const wchar_t* user;
    } rows[] = {{IAccountService::kServerLatestVersion, L"310", L"u-1"},
                {IAccountService::kServerAccountSwitch, L"", L""},
                {IAccountService::kServerClientAdSwitch, L"", L""},
                {IAccountService::kUserLoginKind, L"", L"8"},
                {26, L"1", L""},
                {IAccountService::kUserSignedIn, L"", L""},
                {IAccountService::kUserPendingStatus, L"", L""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(m_adapter->GetServerValue(row.position), row.server);
        EXPECT_EQ(m_adapter->GetUserValue(row.position), row.user);
    }
    // Session mode passes its value ("user.22 2"), but session refresh is recorded with no
    // argument, so its "0" is not forwarded.
    m_adapter->SetUserValue(IAccountService::kUserSessionMode, L"2");
    m_adapter->SetUserValue(IAccountService::kUserSessionRefresh, L"0");
    EXPECT_TRUE(Called(L"user.22 2"));
    EXPECT_TRUE(Called(L"user.35"));
    // The recording root returns base plus path plus "signed". The JSON, with its non-ASCII
    // character, reaches the call unchanged.
    EXPECT_EQ(m_adapter->BuildSignedUrl("{\"a\":\"文\"}", "Index/Ad/newClientAd?", "http://web.test/"),
              "http://web.test/Index/Ad/newClientAd?signed");
    EXPECT_TRUE(Called(L"url.8 {\"a\":\"文\"} Index/Ad/newClientAd? http://web.test/"));
    EXPECT_TRUE(m_adapter->OpenServiceLink(L"产品", L"pc_login", 0, "http://app.test/"));
    EXPECT_TRUE(Called(L"url.9 pc_login"));
}
