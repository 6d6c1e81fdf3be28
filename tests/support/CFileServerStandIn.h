#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// What the file server does with a request to a path instead of serving the file.
enum class FileServerFault {
    None,
    NotFound,       // 404 to HEAD and GET
    ServerError,    // 500 to HEAD and GET
    NotFoundOnGet,  // HEAD is answered normally, GET gets a 404 page
    CutShort,       // GET: headers with the full length, half the body, then the connection closes
    Stall,          // GET: headers and half the body, then silence until the client gives up
    HoldMidway,     // GET: headers and half the body, then the rest once Release() is called
    IgnoreRange,    // GET: the whole file with 200, whatever Range asked for
    NoLength,       // HEAD and GET without Content-Length (the body ends with the connection)
};

// One request as the file server received it.
struct CFileServerRequest {
    std::string method;  // "HEAD", "GET", ...
    std::string path;    // target before '?', not decoded
    std::string range;   // the Range header; empty when none
};

// A static file server on 127.0.0.1 with an ephemeral port, for downloads: HEAD, GET, single
// open-ended and closed byte ranges ("bytes=N-", "bytes=N-M", 206 with Content-Range; 416 past
// the end), a Content-Disposition header per file, and faults per path. Every reply closes its
// connection. Thread-safe: tests configure it and read the records while it serves. Stop (and
// the destructor) cuts open connections, wakes held replies and joins every thread.
class CFileServerStandIn {
public:
    // Null plus the reason in *error when it cannot listen.
    static std::unique_ptr<CFileServerStandIn> Start(std::string* error = nullptr);
    ~CFileServerStandIn();
    CFileServerStandIn(const CFileServerStandIn&) = delete;
    CFileServerStandIn& operator=(const CFileServerStandIn&) = delete;

    // "http://127.0.0.1:PORT", without a trailing '/'.
    std::string BaseUrl() const;

    // Serves bytes at path; contentDisposition is the raw header value ("" sends none).
    void AddFile(const std::string& path, const std::string& bytes, const std::string& contentDisposition = "");
    // The next `times` requests to path (-1: until cleared) meet the fault; faults of the GET
    // body (NotFoundOnGet to IgnoreRange) count GET requests only.
    void SetFault(const std::string& path, FileServerFault fault, int times = -1);
    void ClearFaults();
    // Lets every reply held by HoldMidway (now and later) send the rest.
    void Release();

    std::vector<CFileServerRequest> Requests() const;
    size_t RequestCount(const std::string& method, const std::string& path) const;
    // Waits until at least count requests were recorded; false when timeout passed first.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // Waits until at least count replies are held midway by HoldMidway.
    bool WaitForHeld(size_t count, std::chrono::milliseconds timeout) const;

    void Stop();

    class Impl;

private:
    explicit CFileServerStandIn(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
