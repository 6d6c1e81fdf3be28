#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "foundation/DebugOutput.h"
#include "net/CCurlHttpPost.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CTestCa.h"

namespace {

// 800 ms, short so that stall rows end quickly.
constexpr int kBoundMs = 800;

std::unique_ptr<CStandInServer> StartServer(StandInScheme scheme) {
    std::string error;
    auto server = CStandInServer::Start(scheme, &error);
    EXPECT_TRUE(server) << error;
    server->Route("/echo", [](CStandInRequest& r) {
        // The body is the method, a space and the request body, so a plain GET yields "GET " (4
        // bytes).
        return CStandInResponse{200, "text/plain", r.method + " " + r.body};
    });
    server->Route("/fail", [](CStandInRequest&) { return CStandInResponse{500, "text/plain", "server said no"}; });
    return server;
}

// A port on 127.0.0.1 that nothing listens on (bound, then closed again).
int ClosedPort() {
    // Binding to port 0 lets the kernel pick a free port; getsockname reads it back, and closing
    // frees it, so a later connect is refused unless something else takes the port meanwhile.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Widens byte by byte, which is correct only for ASCII text such as libcurl's messages, to compare
// with the wide error text.
std::wstring Widen(const char* ascii) {
    std::wstring out;
    for (const char* p = ascii; *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

}  // namespace

TEST(CCurlHttpTest, RunTwiceStartsCleanAndSendsDefaultHeadersOnce) {
    auto server = StartServer(StandInScheme::Http);
    CCurlHttpQuery query(server->BaseUrl() + "/echo", "", kBoundMs, kBoundMs, false);
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    // After two runs the body comes from the second run only: "GET " and size 4, not doubled, with
    // an empty error text.
    EXPECT_STREQ("GET ", query.getResponse());
    EXPECT_EQ(4u, query.getResponseSize());
    EXPECT_STREQ(L"", query.GetErrorText());
    EXPECT_TRUE(query.isFinished());
    auto requests = server->RequestsTo("/echo");
    ASSERT_EQ(2u, requests.size());
    for (const auto& r : requests) {
        EXPECT_EQ("keep-alive", r.Header("Connection"));
        EXPECT_EQ("no-cache", r.Header("Cache-Control"));
        int count = 0;
        for (const auto& h : r.headers)
            count += h.first == "Cache-Control";
        // Exactly one Cache-Control per request, so the default list did not grow on the rerun.
        EXPECT_EQ(1, count);
    }
}

TEST(CCurlHttpTest, CallerHeaderReplacesTheDefaults) {
    auto server = StartServer(StandInScheme::Http);
    CCurlHttpQuery query(server->BaseUrl() + "/echo", "", kBoundMs, kBoundMs, false);
    ASSERT_TRUE(query.curAppendHeader("X-Probe: 1"));
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    auto requests = server->RequestsTo("/echo");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("1", requests[0].Header("X-Probe"));
    // The caller header replaces every default, Cache-Control included.
    EXPECT_EQ("", requests[0].Header("Cache-Control"));
}

TEST(CCurlHttpTest, ServerErrorWithBodyIsACompletedRequest) {
    auto server = StartServer(StandInScheme::Http);
    CCurlHttpQuery query(server->BaseUrl() + "/fail", "", kBoundMs, kBoundMs, false);
    // A 500 with a body still returns true; the status alone is not a failure.
    EXPECT_TRUE(query.request());
    EXPECT_STREQ("server said no", query.getResponse());
}

TEST(CCurlHttpTest, PostSendsTheBodyUnchanged) {
    auto server = StartServer(StandInScheme::Http);
    // The length 11 is given explicitly because the body holds a NUL, where a plain char*
    // constructor would stop.
    const std::string body("a=1&b=\xe4\xb8\xad\0z", 11);
    CCurlHttpPost post(server->BaseUrl() + "/echo", "", kBoundMs, kBoundMs, false);
    post.setPostData(body);
    ASSERT_TRUE(post.request()) << post.GetErrorText();
    EXPECT_EQ("POST " + body, post.copyResponse());
    EXPECT_EQ("POST " + body, post.takeResponse());
    // copyResponse leaves the body in place; takeResponse moves it out, leaving size 0.
    EXPECT_EQ(0u, post.getResponseSize());
}

TEST(CCurlHttpTest, FailedTransferKeepsCodeAndLibraryMessage) {
    CCurlHttpQuery query("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "", kBoundMs, kBoundMs, false);
    EXPECT_FALSE(query.request());
    EXPECT_EQ(CURLE_COULDNT_CONNECT, query.getCurlCode());
    EXPECT_EQ(Widen(curl_easy_strerror(CURLE_COULDNT_CONNECT)), query.GetErrorText());
    // A failed transfer is never marked finished.
    EXPECT_FALSE(query.isFinished());
}

TEST(CCurlHttpTest, OnlyWebSchemesAreFetched) {
    CCurlHttpQuery query("file:///etc/hostname", "", kBoundMs, kBoundMs, false);
    EXPECT_FALSE(query.request());
    // The file scheme is refused before anything is read.
    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL, query.getCurlCode());
    EXPECT_EQ(0u, query.getResponseSize());
}

// Every misbehaviour of a server ends the request within its bound, without a crash.
TEST(CCurlHttpTest, MisbehavingServerEndsWithinTheBound) {
    struct Row {
        StandInFault fault;
        bool completes;
    };
    // Faults that never deliver a full reply fail with a nonzero code; an error status or a
    // garbage reply still completes.
    const Row rows[] = {
        {StandInFault::Stall, false},
        {StandInFault::StallMidway, false},
        {StandInFault::CloseWithoutAnswer, false},
        {StandInFault::CloseMidway, false},
        {StandInFault::ErrorStatus, true},
        {StandInFault::Garbage, true},
    };
    auto server = StartServer(StandInScheme::Http);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.fault));
        server->SetFault("/echo", row.fault, 1);
        CCurlHttpQuery query(server->BaseUrl() + "/echo", "", kBoundMs, kBoundMs, false);
        EXPECT_EQ(row.completes, query.request());
        if (!row.completes) {
            EXPECT_NE(0, query.getCurlCode());
        }
    }
}

TEST(CCurlHttpTest, ServiceBoundsApplyToRequestsWithoutTimeOuts) {
    auto server = StartServer(StandInScheme::Http);
    server->SetFault("/echo", StandInFault::Stall);
    CServiceSettings settings;
    settings.connectTimeoutMs = kBoundMs;
    settings.totalTimeoutMs = kBoundMs;
    CCurlHttpQuery query(server->BaseUrl() + "/echo", "", 0, 0, false);
    // The query was built with zero timeouts, so it takes its bounds from the settings; getTimeout
    // then reports 800.
    query.UseServiceBounds(settings);
    EXPECT_EQ(kBoundMs, query.getTimeout());
    EXPECT_FALSE(query.request());
    EXPECT_EQ(CURLE_OPERATION_TIMEDOUT, query.getCurlCode());
}

TEST(CCurlHttpTest, StopFlagEndsATransfer) {
    auto server = StartServer(StandInScheme::Http);
    server->SetFault("/echo", StandInFault::Stall);
    std::atomic<bool> stop{false};
    // The 60 s total bound is far beyond the test's wait, so only the stop flag can end the
    // transfer this early.
    CCurlHttpQuery query(server->BaseUrl() + "/echo", "", 0, 60000, false);
    query.setStopFlag(&stop);
    std::thread stopper([&] {
        // Sets the flag once the server has seen the request, so the transfer is under way.
        server->WaitForRequests(1, std::chrono::seconds(30));
        stop = true;
    });
    EXPECT_FALSE(query.request());
    stopper.join();
    // A stop through the flag shows up as an abort by callback.
    EXPECT_EQ(CURLE_ABORTED_BY_CALLBACK, query.getCurlCode());
}

TEST(CCurlHttpTest, HttpsVerifiesPeerAndHostName) {
    const CTestCa& ca = CTestCa::Get();
    ASSERT_TRUE(ca.Ok()) << ca.Error();
    auto server = StartServer(StandInScheme::Https);
    const std::string byName = "https://localhost:" + std::to_string(server->Port()) + "/echo";
    struct Row {
        const char* name;
        std::string url;
        std::string caFile;
        bool ok;
    };
    // Only the first row passes. The system store alone or an unrelated CA fails chain
    // verification, and "localhost" fails because that name is not in the certificate.
    const Row rows[] = {
        {"trusted CA", server->BaseUrl() + "/echo", ca.CaFile(), true},
        {"system store only", server->BaseUrl() + "/echo", "", false},
        {"unrelated CA", server->BaseUrl() + "/echo", ca.OtherCaFile(), false},
        {"host name not in the certificate", byName, ca.CaFile(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCurlHttpQuery query(row.url, row.caFile, kBoundMs * 4, kBoundMs * 4, false);
        EXPECT_EQ(row.ok, query.request()) << query.GetErrorText();
        if (row.ok) {
            EXPECT_STREQ("GET ", query.getResponse());
        } else {
            EXPECT_EQ(0u, query.getResponseSize());
        }
    }
    // Only the passing row reached the handler; the failed handshakes never sent their request.
    EXPECT_EQ(1u, server->RequestCount("/echo"));
}

TEST(CCurlHttpTest, UrlGoesOutNormalised) {
    auto server = StartServer(StandInScheme::Http);
    CCurlHttpQuery query(server->BaseUrl() + "/echo?a=x+y&b=%2B&c=\xe4\xb8\xad&d=%e4%b8%ad", "", kBoundMs, kBoundMs,
                         false);
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    auto requests = server->RequestsTo("/echo");
    ASSERT_EQ(1u, requests.size());
    // '+' became %20, an existing %2B stayed, raw UTF-8 bytes were escaped and lower-case escapes
    // were upper-cased.
    EXPECT_EQ("a=x%20y&b=%2B&c=%E4%B8%AD&d=%E4%B8%AD", requests[0].rawQuery);
    // The server decodes b back to a plus sign.
    EXPECT_EQ("+", requests[0].Param("b"));
}

TEST(CCurlHttpTest, VerboseLinesNeverCarryTheQueryOrHeaders) {
    std::vector<std::wstring> lines;
    std::mutex mutex;
    // Collects every debug line, from any thread, under the mutex.
    SetDebugSink([&](std::wstring_view text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(text);
    });
    auto server = StartServer(StandInScheme::Http);
    CCurlHttpQuery query(server->BaseUrl() + "/echo?secret=s3cr3tvalue", "", kBoundMs, kBoundMs, true);
    ASSERT_TRUE(query.curAppendHeader("X-Token: t0kenvalue"));
    ASSERT_TRUE(query.request()) << query.GetErrorText();
    // The sink is removed before the lines are checked, so none are added while reading.
    SetDebugSink(nullptr);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) {
        // Neither the query value nor the caller header value appears in any verbose line.
        EXPECT_EQ(std::wstring::npos, line.find(L"s3cr3tvalue")) << std::string(line.begin(), line.end());
        EXPECT_EQ(std::wstring::npos, line.find(L"t0kenvalue"));
    }
}
