/*
 * Tests CBaiduHttpClient, a libcurl wrapper: its static parameter encoding and query appending,
 * its default bounds, and real requests to a local HTTP server. That server's /echo route answers
 * 201 with a fixed content type and "reply:" plus the request body. Calls return libcurl codes,
 * and the last status and content type are read afterwards. The reply string is appended to on
 * success and left alone on transport failure. Bounds, a stop flag and a CA file are set on the
 * client before a request.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "net/CServiceSettings.h"
#include "net/cloud/CBaiduHttpClient.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTestCa.h"

namespace {

using namespace std::chrono_literals;
using ParamMap = CBaiduHttpClient::ParamMap;

TEST(CBaiduHttpClientTest, EncodeParamsInKeyOrderWithTrailingAmpersand) {
    struct Row {
        ParamMap params;
        std::string expected;
    };
    // Pairs come out in byte order of the key, so "Z" precedes "a". Values are percent-encoded,
    // leaving only alphanumerics and -._~ unchanged. Every pair ends in '&', and an empty map
    // gives an empty string.
    const Row rows[] = {
        {{{"b", "x y"}, {"a", "1"}}, "a=1&b=x%20y&"},   {{}, ""},
        {{{"k", "a+b/c=d&e"}}, "k=a%2Bb%2Fc%3Dd%26e&"}, {{{"tex", "中文"}}, "tex=%E4%B8%AD%E6%96%87&"},
        {{{"Z", ""}, {"a", "-._~"}}, "Z=&a=-._~&"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, CBaiduHttpClient::EncodeParams(row.params));
    }
}

TEST(CBaiduHttpClientTest, QueryGoesAfterQuestionMarkOrAmpersand) {
    const ParamMap query = {{"a", "1"}};
    // AppendQuery joins with '?' when the URL has no query and with '&' when it has one. An empty
    // map leaves the URL unchanged.
    EXPECT_EQ("http://h/p?a=1&", CBaiduHttpClient::AppendQuery("http://h/p", query));
    EXPECT_EQ("http://h/p?x=2&a=1&", CBaiduHttpClient::AppendQuery("http://h/p?x=2", query));
    EXPECT_EQ("http://h/p", CBaiduHttpClient::AppendQuery("http://h/p", {}));
}

TEST(CBaiduHttpClientTest, DefaultBoundsAreTenSeconds) {
    CBaiduHttpClient client;
    EXPECT_EQ(10000, client.GetConnectTimeout());
    EXPECT_EQ(10000, client.GetTimeout());
}

class CBaiduHttpClientServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_server->Route("/echo", [](CStandInRequest& r) {
            r.verdict = "ok";
            return CStandInResponse{201, "audio/basic;rate=16000", "reply:" + r.body};
        });
        m_client.SetConnectTimeout(5000);
        m_client.SetTimeout(5000);
    }

    std::string Url() const { return m_server->BaseUrl() + "/echo"; }

    std::unique_ptr<CStandInServer> m_server;
    CBaiduHttpClient m_client;
};

TEST_F(CBaiduHttpClientServerTest, GetSendsTheQueryAndOnlyTheCallersHeaders) {
    const ParamMap query = {{"grant_type", "client_credentials"}, {"client_id", "id"}, {"client_secret", "s e"}};
    const ParamMap headers = {{"X-One", "1"}};
    std::string reply = "kept|";
    // The reply is appended to, not replaced: "kept|" stays in front of the echoed text, and a GET
    // has an empty body.
    ASSERT_EQ(CURLE_OK, m_client.Get(Url() + "?first=0", &query, &headers, &reply));
    EXPECT_EQ("kept|reply:", reply);
    EXPECT_EQ(201, m_client.GetLastStatus());
    EXPECT_EQ("audio/basic;rate=16000", m_client.GetLastContentType());

    const auto requests = m_server->RequestsTo("/echo");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    // The query already in the URL stays first, and the map follows in key order.
    EXPECT_EQ("first=0&client_id=id&client_secret=s%20e&grant_type=client_credentials&", requests[0].rawQuery);
    EXPECT_EQ("1", requests[0].Header("X-One"));
    EXPECT_EQ("", requests[0].Header("Cache-Control"));
}

TEST_F(CBaiduHttpClientServerTest, PostFormSendsTheEncodedFormAndAnErrorStatusIsAReply) {
    std::string reply;
    // PostForm encodes the form map the same way as a query and sends it as the body, which /echo
    // echoes back.
    ASSERT_EQ(CURLE_OK, m_client.PostForm(Url(), nullptr, {{"tex", "你 好"}, {"aue", "4"}}, nullptr, &reply));
    EXPECT_EQ("reply:aue=4&tex=%E4%BD%A0%20%E5%A5%BD&", reply);
    const auto requests = m_server->RequestsTo("/echo");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);

    m_server->SetFault("/echo", StandInFault::ErrorStatus, 1);
    reply.clear();
    // A 500 reply still returns CURLE_OK. HTTP errors surface through GetLastStatus, not through
    // the return code.
    ASSERT_EQ(CURLE_OK, m_client.PostRaw(Url(), nullptr, "x", nullptr, &reply));
    EXPECT_EQ(500, m_client.GetLastStatus());
    EXPECT_FALSE(reply.empty());
}

TEST_F(CBaiduHttpClientServerTest, FailuresAreLibcurlCodesAndLeaveTheReplyAlone) {
    struct Row {
        const char* name;
        StandInFault fault;
        int code;
    };
    const Row rows[] = {
        {"stall", StandInFault::Stall, CURLE_OPERATION_TIMEDOUT},
        {"close", StandInFault::CloseWithoutAnswer, CURLE_GOT_NOTHING},
    };
    // With an 800 ms bound, a stalled server gives the timeout code and a closed connection the
    // got-nothing code. Neither case touches the reply or records a status.
    m_client.SetTimeout(800);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_server->SetFault("/echo", row.fault, 1);
        std::string reply = "untouched";
        EXPECT_EQ(row.code, m_client.PostRaw(Url(), nullptr, "x", nullptr, &reply));
        EXPECT_EQ("untouched", reply);
        EXPECT_EQ(0, m_client.GetLastStatus());
    }
}

TEST_F(CBaiduHttpClientServerTest, StopFlagEndsAStalledRequest) {
    // With a one-minute bound, only the stop flag can end this request inside the 20-second wait.
    // The flag is set after the server has seen the request, so the abort comes from libcurl's
    // callback mid-transfer.
    m_client.SetTimeout(60000);
    std::atomic<bool> stop{false};
    m_client.SetStopFlag(&stop);
    m_server->SetFault("/echo", StandInFault::Stall);
    std::string reply;
    auto run = std::async(std::launch::async, [&] { return m_client.PostRaw(Url(), nullptr, "x", nullptr, &reply); });
    ASSERT_TRUE(m_server->WaitForRequests(1, 20s));
    stop = true;
    ASSERT_EQ(std::future_status::ready, run.wait_for(20s));
    EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, run.get());
}

TEST(CBaiduHttpClientHttpsTest, VerifiesThePeerAgainstTheConfiguredCa) {
    std::string error;
    auto server = CStandInServer::Start(StandInScheme::Https, &error);
    ASSERT_TRUE(server) << error;
    server->Route("/echo", [](CStandInRequest&) { return CStandInResponse{200, "text/plain", "fine"}; });
    CBaiduHttpClient client;
    client.SetConnectTimeout(5000);
    client.SetTimeout(5000);
    std::string reply;
    // Without a CA file, the local HTTPS server's certificate fails verification. Once the test
    // CA's file is set, the same client succeeds.
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, client.Get(server->BaseUrl() + "/echo", nullptr, nullptr, &reply));
    EXPECT_EQ("", reply);
    client.SetCaFile(CTestCa::Get().CaFile());
    EXPECT_EQ(CURLE_OK, client.Get(server->BaseUrl() + "/echo", nullptr, nullptr, &reply));
    EXPECT_EQ("fine", reply);
}

}  // namespace
