#pragma once

#include <atomic>
#include <map>
#include <string>

// The HTTP client of the Baidu speech REST service: GET and POST requests with a parameter map,
// one libcurl easy handle per call (through the net library's request classes), no default
// headers. HTTPS verifies the peer and the host name (the system's store plus the CA file when
// one is set); only http and https are spoken and no redirect is followed.
// Every call has a connect and a total bound; a stop flag, when set, ends a transfer early.
// The HTTP status and content type of the last reply are kept, so that the caller can tell
// audio from an error page. Nothing of a request (query, form, token) is logged.
// Single-threaded, except that another thread may set the stop flag.
class CBaiduHttpClient {
public:
    using ParamMap = std::map<std::string, std::string>;  // ordered by key (byte order)

    static constexpr int kDefaultTimeoutMs = 10000;

    // Each returns the libcurl code: CURLE_OK (0) when the transfer completed, whatever its
    // status. The reply is appended to *reply.
    int Get(const std::string& url, const ParamMap* query, const ParamMap* headers, std::string* reply);
    int PostRaw(const std::string& url, const ParamMap* query, const std::string& body, const ParamMap* headers,
                std::string* reply);
    int PostForm(const std::string& url, const ParamMap* query, const ParamMap& form, const ParamMap* headers,
                 std::string* reply);

    // "key=value&" per entry in key order, both escaped with curl's escape; the trailing '&'
    // stays.
    static std::string EncodeParams(const ParamMap& params);
    // url with the encoded query after '?', or after '&' when url has a query already.
    static std::string AppendQuery(const std::string& url, const ParamMap& query);

    void SetVerbose(bool verbose) { m_verbose = verbose; }
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void SetTimeout(int ms) { m_totalTimeoutMs = ms; }
    int GetConnectTimeout() const { return m_connectTimeoutMs; }
    int GetTimeout() const { return m_totalTimeoutMs; }
    void SetCaFile(const std::string& path) { m_caFile = path; }
    // Borrowed; must outlive the calls.
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // Of the last completed transfer: its HTTP status (0 when none) and Content-Type.
    long GetLastStatus() const { return m_lastStatus; }
    const std::string& GetLastContentType() const { return m_lastContentType; }
    // Why the last transfer failed (libcurl's message); empty after a completed one.
    const std::wstring& GetLastError() const { return m_lastError; }

private:
    enum class Method { Get, Post };
    int Perform(Method method, const std::string& url, const ParamMap* query, const std::string* body,
                const ParamMap* headers, std::string* reply);

    bool m_verbose = false;
    int m_connectTimeoutMs = kDefaultTimeoutMs;
    int m_totalTimeoutMs = kDefaultTimeoutMs;
    std::string m_caFile;
    const std::atomic<bool>* m_stop = nullptr;
    long m_lastStatus = 0;
    std::string m_lastContentType;
    std::wstring m_lastError;
};
