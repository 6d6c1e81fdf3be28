#include <gtest/gtest.h>

#include <string>

#include "net/CCurlFanyiQuery.h"
#include "tests/support/CStandInServer.h"

namespace {

// Connect and total bounds in milliseconds, passed to every query so a hung server ends the test
// instead of blocking it.
constexpr int kBoundMs = 2000;

std::unique_ptr<CStandInServer> StartServer() {
    std::string error;
    auto server = CStandInServer::Start(StandInScheme::Http, &error);
    EXPECT_TRUE(server) << error;
    // "/t" echoes the request target back as the body, so a test can compare what the server
    // received with what was sent.
    server->Route("/t", [](CStandInRequest& r) { return CStandInResponse{200, "text/plain", r.target}; });
    server->Route("/empty", [](CStandInRequest&) { return CStandInResponse{200, "text/plain", ""}; });
    return server;
}

}  // namespace

TEST(CCurlFanyiTest, SendsTheUrlByteForByteWithBrowserHeaders) {
    auto server = StartServer();
    // NormalizeUrl would turn the '+' into "%20" and lower-case escapes into upper case.
    const std::string target = "/t?q=a+b%e4%b8%ad&sign=x";
    CCurlFanyiQuery query(server->BaseUrl() + target, "", kBoundMs, kBoundMs, false);
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    // The echoed target equals the raw one, so no rewriting of '+' or escapes took place.
    EXPECT_EQ(target, query.copyResponse());
    auto requests = server->RequestsTo("/t");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8",
              requests[0].Header("Accept"));
    // find returns 0 only when the User-Agent starts with this prefix; the rest of the string is
    // not checked.
    EXPECT_EQ(0u, requests[0].Header("User-Agent").find("Mozilla/5.0 (Windows NT 6.1; WOW64)"));
    // Unlike the general query, this one sends no Cache-Control header.
    EXPECT_EQ("", requests[0].Header("Cache-Control"));

    // A second run sends the headers once.
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    int accepts = 0;
    requests = server->RequestsTo("/t");
    ASSERT_EQ(2u, requests.size());
    // Counts Accept headers in the second request only; a count of 2 would mean the header list
    // grew on the rerun.
    for (const auto& h : requests[1].headers)
        accepts += h.first == "Accept";
    EXPECT_EQ(1, accepts);
}

TEST(CCurlFanyiTest, AnEmptyReplyIsACompletedRequest) {
    auto server = StartServer();
    CCurlFanyiQuery query(server->BaseUrl() + "/empty", "", kBoundMs, kBoundMs, false);
    EXPECT_TRUE(query.request()) << query.GetErrorText();
    // An empty body gives size 0, yet the request still reports finished.
    EXPECT_EQ(0u, query.getResponseSize());
    EXPECT_TRUE(query.isFinished());
}

TEST(CCurlFanyiTest, ACallerHeaderReplacesTheBrowserHeaders) {
    auto server = StartServer();
    CCurlFanyiQuery query(server->BaseUrl() + "/t", "", kBoundMs, kBoundMs, false);
    ASSERT_TRUE(query.curAppendHeader("X-Probe: 1"));
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    auto requests = server->RequestsTo("/t");
    ASSERT_EQ(1u, requests.size());
    // Once the caller sets a header, none of the browser headers, User-Agent included, are sent.
    EXPECT_EQ("", requests[0].Header("User-Agent"));
}
