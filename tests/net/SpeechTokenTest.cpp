/*
 * Drives EnsureSpeechToken and RequestSpeechToken against two local HTTP servers: one answers as
 * the app server, which supplies server time, and the other as the token host, which checks
 * signatures. The fixture points the process-wide CServiceSettings at both servers with short
 * bounds, fixes both clocks at one instant, and clears SpeechTokenCache. That cache is a singleton
 * keeping a token, expiry and last failure text per key id. The tests then check the signed query,
 * the reuse threshold, how many tries each kind of failure costs, and how malformed or extreme
 * replies change the cache.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"
#include "tests/support/CAppServerStandIn.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

const std::string kId = "key-id-1";
const std::string kSecret = "key-secret-1";

class SpeechTokenTest : public ::testing::Test {
protected:
    // Both servers must be running before the settings can name their base URLs. The cache is
    // cleared last because it is a process-wide singleton and would otherwise carry tokens over
    // from earlier tests.
    void SetUp() override {
        std::string error;
        m_appServer = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_appServer) << error;
        m_tokenServer = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_tokenServer) << error;
        m_app = std::make_unique<CAppServerStandIn>(*m_appServer, kTestAppServerKey);
        m_host = std::make_unique<CTokenHostStandIn>(*m_tokenServer);
        m_host->AddAccount(kId, kSecret);
        m_host->AddAccount("key-id-2", "key-secret-2");
        SetNow(1800000000);
        CServiceSettings settings = ShortBoundSettings();
        settings.appServerUrl = m_appServer->BaseUrl();
        settings.appServerKey = kTestAppServerKey;
        settings.tokenUrl = m_tokenServer->BaseUrl() + "/";
        CServiceSettings::Replace(settings);
        SpeechTokenCache::Instance().Clear();
    }

    // Keeps the app server's clock and the token host's clock at the same instant, so timestamp
    // checks and expiry arithmetic agree.
    void SetNow(int64_t now) {
        m_app->SetNow(now);
        m_host->SetNow(now);
    }

    // Counts only requests to the token path, leaving out any other traffic to that server.
    std::vector<CStandInRequest> TokenRequests() const { return m_tokenServer->RequestsTo(CTokenHostStandIn::kPath); }

    std::unique_ptr<CStandInServer> m_appServer;
    std::unique_ptr<CStandInServer> m_tokenServer;
    std::unique_ptr<CAppServerStandIn> m_app;
    std::unique_ptr<CTokenHostStandIn> m_host;
};

}  // namespace

// With timestamp checking on, the host accepts a request only if its Timestamp matches the host
// clock. The issued expiry is that clock plus 3600.
TEST_F(SpeechTokenTest, RequestIsAcceptedByTheHostsSignatureCheck) {
    m_host->SetCheckTimestamp(true);
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(m_host->LastToken(), SpeechTokenCache::Instance().Token(kId));
    EXPECT_EQ(1800000000 + 3600, SpeechTokenCache::Instance().Get(kId).expiry);

    auto requests = TokenRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("ok", requests[0].verdict);
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].query)
        names.push_back(name);
    // Signature comes first, followed by the other nine names in byte order.
    EXPECT_EQ((std::vector<std::string>{"Signature", "AccessKeyId", "Action", "Format", "RegionId", "SignatureMethod",
                                        "SignatureNonce", "SignatureVersion", "Timestamp", "Version"}),
              names);
    EXPECT_EQ("2027-01-15 08:00:00", requests[0].Param("Timestamp"));
    const std::string nonce = requests[0].Param("SignatureNonce");
    // The nonce has the 8-4-4-4-12 UUID shape: 36 characters with dashes at indexes 8, 13, 18 and
    // 23.
    ASSERT_EQ(36u, nonce.size());
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ('-', nonce[dash]);
    // The secret is used to sign but must never appear in the request target.
    EXPECT_EQ(std::string::npos, requests[0].target.find(kSecret));
}

TEST_F(SpeechTokenTest, SignatureWithPlusIsAccepted) {
    // About one signature in three holds a '+'; keep asking until one did.
    bool sawPlus = false;
    // A '+' in the signature must reach the host percent-encoded as %2B, or the host could read it
    // back as a space and fail the check. Up to 80 fresh requests are made, each with a new nonce
    // and therefore a new signature.
    for (int i = 0; i < 80 && !sawPlus; ++i) {
        ASSERT_EQ(0, RequestSpeechToken(kId, kSecret));
        CStandInRequest last = TokenRequests().back();
        ASSERT_EQ("ok", last.verdict) << last.target;
        if (last.Param("Signature").find('+') != std::string::npos) {
            sawPlus = true;
            EXPECT_NE(std::string::npos, last.rawQuery.find("%2B"));
        }
    }
    EXPECT_TRUE(sawPlus);
}

TEST_F(SpeechTokenTest, ReusedWithTenSecondsLeftRenewedWithNine) {
    // With a 10-second lifetime, the token issued at 1800000000 expires at 1800000010. At the same
    // instant ten seconds remain and the token is reused. One second later nine remain and a
    // second token is issued.
    m_host->SetLifetime(10);
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    const std::string first = SpeechTokenCache::Instance().Token(kId);
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(1, m_host->IssuedCount());
    EXPECT_EQ(first, SpeechTokenCache::Instance().Token(kId));

    SetNow(1800000001);
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(2, m_host->IssuedCount());
    EXPECT_NE(first, SpeechTokenCache::Instance().Token(kId));
}

TEST_F(SpeechTokenTest, FailingTriesCostThreeRequestsAndKeepTheirReason) {
    struct Row {
        StandInFault fault;
        size_t requests;
        std::wstring failure;
    };
    // Each failure kind may be tried three times. The stored failure text is the last reason
    // behind a fixed label, and for transport failures libcurl's own error text shows through.
    const Row rows[] = {
        {StandInFault::CloseWithoutAnswer, 3, L"令牌服务: Server returned nothing (no headers, no data)"},
        // A host that let its bound pass is not asked again: a stall costs one bound, not three.
        {StandInFault::Stall, 1, L"令牌服务: Timeout was reached"},
        {StandInFault::ErrorStatus, 3, L"令牌服务拒绝: no token"},
        {StandInFault::Garbage, 3, L"令牌服务: 回复不是JSON"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault));
        // Clears the previous row's requests, so each row counts only its own tries.
        m_tokenServer->ClearRequests();
        m_tokenServer->SetFault("", row.fault);
        EXPECT_FALSE(EnsureSpeechToken(kId, kSecret));
        EXPECT_EQ(row.requests, TokenRequests().size());
        EXPECT_EQ(row.failure, SpeechTokenCache::Instance().Failure(kId));
    }
    EXPECT_STREQ(L"请求服务Token失败", kSpeechTokenFailedText);
    m_tokenServer->ClearFaults();
    // Once the failure is removed, a success also clears the stored failure text.
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(L"", SpeechTokenCache::Instance().Failure(kId));
}

TEST_F(SpeechTokenTest, TheTokenHostHasItsOwnShortBound) {
    // Ordinary requests may take long; the token host's reply may not.
    CServiceSettings settings = *CServiceSettings::Current();
    settings.totalTimeoutMs = 600000;
    settings.tokenTimeoutMs = 300;
    CServiceSettings::Replace(settings);
    m_tokenServer->SetFault("", StandInFault::Stall);
    EXPECT_FALSE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(L"令牌服务: Timeout was reached", SpeechTokenCache::Instance().Failure(kId));
}

TEST_F(SpeechTokenTest, ErrorReplyEmptiesTheTokenAndTheNextRunAsksAgain) {
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    // Only the next reply is a 400 carrying an error Code. RequestSpeechToken returns -1 and
    // empties the cached token, so the following EnsureSpeechToken finds nothing and causes the
    // second issue.
    m_tokenServer->SetCannedReply(CTokenHostStandIn::kPath,
                                  {400, "application/json", R"({"Code":"SignatureDoesNotMatch","Message":"no"})"}, 1);
    EXPECT_EQ(-1, RequestSpeechToken(kId, kSecret));
    EXPECT_EQ("", SpeechTokenCache::Instance().Token(kId));
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(2, m_host->IssuedCount());
}

TEST_F(SpeechTokenTest, RejectedKeyLeavesNoToken) {
    // An unknown key id is refused on all three tries, and the host's error Code becomes the
    // failure text. A known id with the wrong secret fails the host's signature check. Neither
    // issues a token.
    EXPECT_FALSE(EnsureSpeechToken("unknown-id", "whatever"));
    EXPECT_EQ(3u, TokenRequests().size());
    EXPECT_EQ(L"令牌服务拒绝: InvalidAccessKeyId.NotFound", SpeechTokenCache::Instance().Failure("unknown-id"));
    EXPECT_FALSE(EnsureSpeechToken(kId, "wrong-secret"));
    EXPECT_EQ("bad signature", TokenRequests().back().verdict);
    EXPECT_EQ(0, m_host->IssuedCount());
}

TEST_F(SpeechTokenTest, EachAccountHasItsOwnToken) {
    // Tokens are kept per key id: two ids get two distinct tokens, and the host records which id
    // received each one.
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    ASSERT_TRUE(EnsureSpeechToken("key-id-2", "key-secret-2"));
    const std::string first = SpeechTokenCache::Instance().Token(kId);
    const std::string second = SpeechTokenCache::Instance().Token("key-id-2");
    EXPECT_NE(first, second);
    EXPECT_EQ(kId, m_host->OwnerOf(first));
    EXPECT_EQ("key-id-2", m_host->OwnerOf(second));
    EXPECT_EQ(2, m_host->IssuedCount());
}

TEST_F(SpeechTokenTest, WithoutServerTimeTheLocalClockJudgesFreshness) {
    // The app server's date request fails, so the local clock judges freshness. The host is set to
    // that same local time with timestamp checking on. The preloaded token expired 100 seconds
    // earlier, so a new one is requested and accepted.
    m_appServer->SetFault(CAppServerStandIn::kDatePath, StandInFault::ErrorStatus);
    const int64_t local = static_cast<int64_t>(std::time(nullptr));
    m_host->SetNow(local);
    m_host->SetCheckTimestamp(true);
    SpeechTokenCache::Instance().Set(kId, {"expired-token", local - 100});
    ASSERT_TRUE(EnsureSpeechToken(kId, kSecret));
    EXPECT_EQ(m_host->LastToken(), SpeechTokenCache::Instance().Token(kId));
    EXPECT_EQ("ok", TokenRequests().back().verdict);
}

// The token's expiry and the server's clock are any 64-bit values a server sends: the time left
// is judged without overflow.
TEST_F(SpeechTokenTest, ExpiriesAndServerTimesAtTheEndsOfTheRangeAreJudgedRight) {
    struct Row {
        const char* name;
        int64_t expiry;
        int64_t now;
        bool reused;
    };
    // Only the app server's clock moves here, because that is the clock freshness is judged by.
    // INT64_MIN against a positive now and INT64_MAX against a negative now are the pairs where
    // expiry minus now would overflow a signed 64-bit difference.
    const Row rows[] = {
        {"expiry at the lowest value", INT64_MIN, 1800000000, false},
        {"expiry at the highest value, server time before 1970", INT64_MAX, -1800000000, true},
        {"expiry at the highest value", INT64_MAX, 1800000000, true},
        {"ten seconds left", 1800000010, 1800000000, true},
        {"nine seconds left", 1800000009, 1800000000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_app->SetNow(row.now);
        SpeechTokenCache::Instance().Set(kId, {"held", row.expiry});
        const int issued = m_host->IssuedCount();
        EXPECT_TRUE(EnsureSpeechToken(kId, kSecret));
        EXPECT_EQ(row.reused, SpeechTokenCache::Instance().Token(kId) == "held");
        EXPECT_EQ(issued + (row.reused ? 0 : 1), m_host->IssuedCount());
    }
    // The token host's own reply at the ends of the range is kept as it came.
    m_tokenServer->SetCannedReply(
        CTokenHostStandIn::kPath,
        {200, "application/json", R"({"Token":{"Id":"t","ExpireTime":-9223372036854775808}})"}, 1);
    // RequestSpeechToken returns 0 even though this token is already past its expiry. Only
    // EnsureSpeechToken judged reuse above.
    EXPECT_EQ(0, RequestSpeechToken(kId, kSecret));
    EXPECT_EQ(INT64_MIN, SpeechTokenCache::Instance().Get(kId).expiry);
}

TEST_F(SpeechTokenTest, RepliesOfTheWrongShapeNeverCrash) {
    struct Row {
        const char* body;
        int result;
        const char* token;
        int64_t expiry;
    };
    // Only the first row has the accepted shape: an object Token with a string Id and an integer
    // ExpireTime that fits in int64. Every other shape returns -1 and leaves an empty token with
    // expiry 0.
    const Row rows[] = {
        {R"({"Token":{"Id":"t1","ExpireTime":4102444800}})", 0, "t1", 4102444800},
        {R"({"Token":{"Id":"t2","ExpireTime":"1800000100"}})", -1, "", 0},
        {R"({"Token":{"Id":7,"ExpireTime":1800000100}})", -1, "", 0},
        {R"({"Token":"t3"})", -1, "", 0},
        {R"([{"Token":{"Id":"t4","ExpireTime":1}}])", -1, "", 0},
        {R"({"Token":{"Id":"t5","ExpireTime":1.5}})", -1, "", 0},
        {R"({"Token":{"Id":"t6","ExpireTime":1e30}})", -1, "", 0},
        {R"({"Token":{"Id":"t7","ExpireTime":18446744073709551615}})", -1, "", 0},
        {R"({"Token":{"Id":"t8","ExpireTime":[1]}})", -1, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        m_tokenServer->SetCannedReply(CTokenHostStandIn::kPath, {200, "application/json", row.body}, 1);
        EXPECT_EQ(row.result, RequestSpeechToken(kId, kSecret));
        EXPECT_EQ(row.token, SpeechTokenCache::Instance().Get(kId).token);
        EXPECT_EQ(row.expiry, SpeechTokenCache::Instance().Get(kId).expiry);
    }
    // A reply that is no JSON at all changes nothing.
    SpeechTokenCache::Instance().Set(kId, {"kept", 5});
    m_tokenServer->SetFault(CTokenHostStandIn::kPath, StandInFault::Garbage, 1);
    // Unlike a parsed reply of the wrong shape, this returns 0 rather than -1, and the preloaded
    // token with expiry 5 stays.
    EXPECT_EQ(0, RequestSpeechToken(kId, kSecret));
    EXPECT_EQ("kept", SpeechTokenCache::Instance().Token(kId));
}
