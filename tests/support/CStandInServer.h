#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One request as a stand-in received it.
struct CStandInRequest {
    std::string method;                                      // "GET", "POST", ...
    std::string target;                                      // path and query as sent
    std::string path;                                        // target before '?', not decoded
    std::string rawQuery;                                    // target after '?', not decoded
    std::vector<std::pair<std::string, std::string>> query;  // decoded pairs, in sent order
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Set by the service's handler: "ok" or why it refused the request (bad signature, ...).
    std::string verdict;

    // The decoded value of the first query parameter named key; empty when absent.
    std::string Param(const std::string& key) const;
    bool HasParam(const std::string& key) const;
    // The value of the first header named name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
};

struct CStandInResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
};

// What a stand-in does with a request instead of answering it normally.
enum class StandInFault {
    None,
    Stall,               // reads the request and never answers (until the client or Stop ends it)
    StallMidway,         // sends the headers and half of the body, then goes silent
    CloseWithoutAnswer,  // closes the connection after reading the request
    CloseMidway,         // sends the headers and half of the body, then closes
    ErrorStatus,         // 500 with a JSON error body
    Garbage,             // 200 with bytes that are no JSON at all
};

enum class StandInScheme { Http, Https };

// An in-process HTTP or HTTPS server on 127.0.0.1 with an ephemeral port (Boost.Beast, one
// thread per connection). Services register handlers by path; every request is recorded;
// faults and canned replies can be set per path. HTTPS uses the server certificate of
// CTestCa. Thread-safe: tests configure it and read the records while it serves.
// The destructor stops it and joins every thread; a stalled connection is cut then.
class CStandInServer {
public:
    using Handler = std::function<CStandInResponse(CStandInRequest&)>;

    // Null plus the reason in *error when it cannot listen (or the test CA is missing).
    static std::unique_ptr<CStandInServer> Start(StandInScheme scheme, std::string* error = nullptr);
    ~CStandInServer();
    CStandInServer(const CStandInServer&) = delete;
    CStandInServer& operator=(const CStandInServer&) = delete;

    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", without a trailing '/'.
    std::string BaseUrl() const;
    unsigned short Port() const;

    // Requests whose path equals path go to handler (a later call for one path replaces the
    // earlier). Unrouted paths get 404.
    void Route(const std::string& path, Handler handler);

    // The next `times` requests to path (-1: every one until cleared; path "" = any path) meet
    // the fault. A request for which both a path fault and an any-path fault are set meets
    // the path fault.
    void SetFault(const std::string& path, StandInFault fault, int times = -1);
    // The next `times` requests to path get this reply instead of the handler's (the handler
    // is not run). For error bodies and replies of the wrong shape.
    void SetCannedReply(const std::string& path, CStandInResponse reply, int times = -1);
    void ClearFaults();

    std::vector<CStandInRequest> Requests() const;
    std::vector<CStandInRequest> RequestsTo(const std::string& path) const;
    size_t RequestCount(const std::string& path) const;
    void ClearRequests();
    // Waits until at least count requests were recorded; false when timeout passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    // Stops listening, cuts every open connection and joins the threads. Idempotent.
    void Stop();

    class Impl;

private:
    explicit CStandInServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
