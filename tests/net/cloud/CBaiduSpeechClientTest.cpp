/*
 * Checks CBaiduSpeechClient against a local server that hosts an OAuth endpoint and a
 * text-to-audio endpoint. The fixture starts that server, registers one account, publishes both
 * URLs and 3000 ms bounds through CServiceSettings::Replace, and resets the settings after each
 * test. Clients read the settings when they are constructed, so a test that changes them builds
 * its client afterwards. The tests follow a token from its fetch and caching into the
 * text-to-audio form, and show how transfer failures and certificate checks appear in the token,
 * the return value and the reply buffer.
 */
#include <gtest/gtest.h>

#include <climits>

#include <curl/curl.h>

#include <ctime>
#include <string>

#include "net/CServiceSettings.h"
#include "net/cloud/CBaiduSpeechClient.h"
#include "tests/support/CBaiduOAuthStandIn.h"
#include "tests/support/CBaiduTtsStandIn.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTestCa.h"
#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"
#include "tests/support/StandInSettings.h"

namespace {

// The REST client and its text-to-audio request against the OAuth and text-to-audio stand-ins.
class CBaiduSpeechClientTest : public testing::Test {
protected:
    void SetUp() override { StartServices(StandInScheme::Http); }

    void StartServices(StandInScheme scheme) {
        std::string error;
        m_server = CStandInServer::Start(scheme, &error);
        ASSERT_TRUE(m_server) << error;
        m_oauth = std::make_unique<CBaiduOAuthStandIn>(*m_server);
        m_oauth->AddAccount("api-key", "secret-key");
        m_tts = std::make_unique<CBaiduTtsStandIn>(*m_server, *m_oauth);
        m_settings = ShortBoundSettings(3000);
        m_settings.baiduOAuthUrl = m_oauth->Url();
        m_settings.baiduTtsUrl = m_tts->Url();
        // Only HTTPS needs the test CA; with an empty caFile the system store alone refuses the
        // server's certificate, as the last test shows.
        if (scheme == StandInScheme::Https)
            m_settings.caFile = CTestCa::Get().CaFile();
        CServiceSettings::Replace(m_settings);
    }

    // Default-constructed settings, so no URL or bound carries over into a later test.
    void TearDown() override { CServiceSettings::Replace(CServiceSettings()); }

    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CBaiduOAuthStandIn> m_oauth;
    std::unique_ptr<CBaiduTtsStandIn> m_tts;
    CServiceSettings m_settings;
};

TEST_F(CBaiduSpeechClientTest, TokenIsFetchedOnceWithTheClientCredentialsGrant) {
    CBaiduSpeechClient client("app-id", "api-key", "secret-key");
    const long long before = static_cast<long long>(std::time(nullptr));
    // Two calls but one issued token: the second call is answered from the client's cache.
    const std::string token = client.GetAccessToken();
    EXPECT_EQ("24.stand-in-1", token);
    EXPECT_EQ(token, client.GetAccessToken());
    EXPECT_EQ(1, m_oauth->IssuedCount());

    const auto requests = m_server->RequestsTo(CBaiduOAuthStandIn::kPath);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    // The parameters arrive in key order, each followed by '&', the last one included.
    EXPECT_EQ("client_id=api-key&client_secret=secret-key&grant_type=client_credentials&", requests[0].rawQuery);
    EXPECT_EQ("ok", requests[0].verdict);
    EXPECT_EQ(CBaiduOAuthStandIn::kScope, client.GetScope());
    // The expiry is the fetch time plus expires_in, so it lies between before + kExpiresIn and the
    // current time + kExpiresIn.
    EXPECT_GE(client.GetExpiry(), before + CBaiduOAuthStandIn::kExpiresIn);
    EXPECT_LE(client.GetExpiry(), static_cast<long long>(std::time(nullptr)) + CBaiduOAuthStandIn::kExpiresIn);
}

// Each bound is the smaller of 10000 ms and the setting: 3000 stays 3000, while 60000 is cut to
// 10000.
TEST_F(CBaiduSpeechClientTest, BoundsAreTenSecondsOrTheShorterSettings) {
    CBaiduSpeechClient shortened("a", "b", "c");
    EXPECT_EQ(3000, shortened.HttpClient().GetConnectTimeout());
    EXPECT_EQ(3000, shortened.HttpClient().GetTimeout());
    CServiceSettings longer = m_settings;
    longer.connectTimeoutMs = 60000;
    longer.totalTimeoutMs = 60000;
    CServiceSettings::Replace(longer);
    CBaiduSpeechClient kept("a", "b", "c");
    EXPECT_EQ(10000, kept.HttpClient().GetConnectTimeout());
    EXPECT_EQ(10000, kept.HttpClient().GetTimeout());
}

TEST_F(CBaiduSpeechClientTest, RefusedOrUnreadableTokenRepliesGiveAnEmptyToken) {
    m_server->SetCannedReply(CBaiduOAuthStandIn::kPath, {200, "text/html", "<html>login</html>"}, 1);
    EXPECT_EQ("", CBaiduSpeechClient("a", "api-key", "secret-key").GetAccessToken());
    EXPECT_EQ("", CBaiduSpeechClient("a", "api-key", "wrong").GetAccessToken());
    EXPECT_EQ("bad client_secret", m_server->RequestsTo(CBaiduOAuthStandIn::kPath).back().verdict);
}

// "expires_in" is whatever the server sends: the expiry stops at the ends of the range, and a
// member of another type counts as 0.
TEST_F(CBaiduSpeechClientTest, TokenLifetimesOfAnySizeOrTypeNeverOverflow) {
    const long long now = static_cast<long long>(std::time(nullptr));
    struct Row {
        const char* expiresIn;
        long long lowest, highest;
    };
    // LLONG_MAX saturates instead of overflowing now + LLONG_MAX; the negative extreme must land
    // at or below now + 5 + LLONG_MIN, written as now + 5 - LLONG_MAX - 1 so that no step
    // overflows. A value beyond long long, a double, a string and an array all count as 0, leaving
    // the expiry within 5 seconds of now.
    const Row rows[] = {
        {"9223372036854775807", LLONG_MAX, LLONG_MAX},
        {"-9223372036854775808", LLONG_MIN, now + 5 - LLONG_MAX - 1},
        {"18446744073709551615", now - 5, now + 5},
        {"1e300", now - 5, now + 5},
        {"\"2592000\"", now - 5, now + 5},
        {"[1]", now - 5, now + 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expiresIn);
        // The raw text is spliced in unquoted, so the numeric rows stay JSON numbers and only the
        // quoted and bracketed rows change the member's type.
        m_server->SetCannedReply(
            CBaiduOAuthStandIn::kPath,
            {200, "application/json",
             std::string(R"({"access_token":"24.canned","scope":"audio","expires_in":)") + row.expiresIn + "}"},
            1);
        CBaiduSpeechClient client("app-id", "api-key", "secret-key");
        EXPECT_EQ("24.canned", client.GetAccessToken());
        EXPECT_GE(client.GetExpiry(), row.lowest);
        EXPECT_LE(client.GetExpiry(), row.highest);
    }
}

TEST_F(CBaiduSpeechClientTest, Text2AudioSendsTheFormInKeyOrderAndReturnsTheRawReply) {
    CBaiduSpeechClient client("app-id", "api-key", "secret-key");
    // Same-named options are overwritten by the request's own fields.
    const CBaiduHttpClient::ParamMap options = {{"spd", "5"}, {"aue", "4"}, {"lan", "en"}, {"tex", "x"}};
    // Seeded with "old" so the check shows that the audio replaces the buffer instead of being
    // appended to it.
    std::string reply = "old";
    // A null result means the transfer completed; the raw audio body goes into reply.
    const Json::Value result = client.Text2Audio(options, "今天天气很好。", &reply);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(CBaiduTtsStandIn::PcmFor("今天天气很好。"), reply);
    EXPECT_EQ(200, client.HttpClient().GetLastStatus());

    const auto calls = m_tts->Calls();
    ASSERT_EQ(1u, calls.size());
    // The client fills ctp, cuid (the API key), lan, tex and tok itself, replacing the options'
    // "en" and "x", while spd and aue pass through; all seven fields go out in key order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"aue", "4"},
        {"ctp", "1"},
        {"cuid", "api-key"},
        {"lan", "zh"},
        {"spd", "5"},
        {"tex", "今天天气很好。"},
        {"tok", "24.stand-in-1"},
    };
    EXPECT_EQ(expected, calls[0].fields);
    EXPECT_EQ("ok", m_server->RequestsTo(CBaiduTtsStandIn::kPath)[0].verdict);
}

// The OAuth server closes once without answering, so GetAccessToken yields the curl error as JSON
// text and Text2Audio sends that text as tok. The service's refusal arrives in reply, and the
// result stays null because that transfer itself succeeded.
TEST_F(CBaiduSpeechClientTest, FailedTokenTransferIsSentAsTheTokenAndTheServiceRefusesIt) {
    m_server->SetFault(CBaiduOAuthStandIn::kPath, StandInFault::CloseWithoutAnswer, 1);
    CBaiduSpeechClient client("app-id", "api-key", "secret-key");
    std::string reply;
    EXPECT_TRUE(client.Text2Audio({{"aue", "4"}}, "一句话", &reply).isNull());
    const Json::Value error = standin::ParseJson(reply);
    EXPECT_EQ(502, error["err_no"].asInt());

    const auto sent = m_server->RequestsTo(CBaiduTtsStandIn::kPath);
    ASSERT_EQ(1u, sent.size());
    std::string tok;
    // Picks tok out of the decoded form body.
    for (const auto& [key, value] : standin::DecodeQuery(sent[0].body)) {
        if (key == "tok")
            tok = value;
    }
    EXPECT_EQ(CURLE_GOT_NOTHING, standin::ParseJson(tok)["curl_error_code"].asInt()) << tok;
}

TEST_F(CBaiduSpeechClientTest, FailedTransferIsACurlErrorValueAndLeavesTheBufferAlone) {
    // The stalled reply outlasts the 3000 ms total bound, so the transfer times out; the result
    // carries the curl code and reply keeps what it held.
    m_server->SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall, 1);
    CBaiduSpeechClient client("app-id", "api-key", "secret-key");
    std::string reply = "untouched";
    const Json::Value result = client.Text2Audio({{"aue", "4"}}, "一句话", &reply);
    ASSERT_TRUE(result.isObject());
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, result["curl_error_code"].asInt());
    EXPECT_EQ("untouched", reply);
}

TEST_F(CBaiduSpeechClientTest, HttpsEndpointsAreVerified) {
    StartServices(StandInScheme::Https);
    std::string reply;
    CBaiduSpeechClient client("app-id", "api-key", "secret-key");
    EXPECT_TRUE(client.Text2Audio({{"aue", "4"}}, "安全", &reply).isNull());
    EXPECT_EQ(CBaiduTtsStandIn::PcmFor("安全"), reply);

    // m_settings still holds the HTTPS URLs, so clearing caFile alone leaves only the system
    // store, which refuses the test CA's certificate.
    m_settings.caFile.clear();
    CServiceSettings::Replace(m_settings);
    CBaiduSpeechClient unverified("app-id", "api-key", "secret-key");
    EXPECT_NE(std::string::npos, unverified.GetAccessToken().find("curl_error_code"));
    EXPECT_TRUE(unverified.Text2Audio({{"aue", "4"}}, "安全", &reply).isObject());
    // Only the first client was issued a token; the unverified client's fetch failed at the
    // handshake.
    EXPECT_EQ(1, m_oauth->IssuedCount());
}

}  // namespace
