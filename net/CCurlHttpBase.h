#pragma once

#include <atomic>
#include <string>

#include "foundation/CUniteBase.h"
#include "net/CurlHandles.h"

class CServiceSettings;

// One HTTP request on libcurl's easy interface: options, headers, the response body and the
// reason of a failure. A caller builds one on its stack, adds headers (and a body for a POST),
// runs request() and reads the body. The HTTP status is not judged here: a 404 or 500 reply
// with a body is a completed request; the caller judges the body.
// HTTPS always verifies the peer and the host name (the system's store, plus a CA file when
// one is set). Only informational libcurl lines reach the debug output in verbose mode:
// request and response lines carry keys, signatures and tokens.
// The reason of a failure is the error text (GetErrorText).
// Single-threaded, except isBusy(), which any thread may ask.
class CCurlHttpBase : public CUniteBase {
public:
    ~CCurlHttpBase() override;

    // Runs the transfer; true when libcurl completed it and curCheckResult agreed. A call
    // while a transfer runs returns true at once. The previous body and error text go first.
    virtual bool request();

    // Fills what the caller left open from the service settings: the CA file when none is
    // set, the connect and total time-outs when 0, the stall limit when 0.
    void UseServiceBounds(const CServiceSettings& settings);

    // One "Name: value" line; false when libcurl refuses it. Once a caller has added a
    // header, the two default headers are not sent.
    virtual bool curAppendHeader(const std::string& line);

    const char* getResponse() const { return m_response.c_str(); }
    size_t getResponseSize() const { return m_response.size(); }
    std::string copyResponse() const { return m_response; }
    std::string takeResponse();

    void setUrl(const std::string& url) { m_url = url; }
    void setUrlEx(const std::string& url) { m_urlEx = url; }
    void setCaFile(const std::string& path) { m_caFile = path; }
    void setProxy(const std::string& proxy) { m_proxy = proxy; }
    int getConnectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    int getTimeout() const { return m_totalTimeoutMs; }
    void setTimeout(int ms) { m_totalTimeoutMs = ms; }
    // A transfer in which no byte moves for this long fails (0: no limit). Whole seconds.
    int getStallLimit() const { return m_stallLimitMs; }
    void setStallLimit(int ms) { m_stallLimitMs = ms; }
    bool getVerbose() const { return m_verbose; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    // A flag another thread may set to end the transfer early (a stop, not a failure of the
    // server). Borrowed; it must outlive the request.
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    bool isBusy() const { return m_busy || m_running; }
    bool isFinished() const { return m_finished; }
    int getCurlCode() const { return m_lastCode; }
    const std::string& getUrl() const { return m_url; }
    const std::string& getCaFile() const { return m_caFile; }

protected:
    CCurlHttpBase();
    CCurlHttpBase(const std::string& url, const std::string& caFile, int connectTimeoutMs, int totalTimeoutMs,
                  bool verbose);

    void Init() override;
    virtual bool curPrepare();
    virtual bool curPerform();
    virtual void curCleanup(bool keepHandle);
    virtual bool curSetOptPre();
    virtual bool curSetOptExtra() { return true; }
    virtual bool curBeforePerform() { return true; }
    virtual bool curCheckResult(CURLcode code) { return true; }
    virtual void curFreeHeaders();
    virtual void reset();
    virtual bool curDefaultHeaders();
    virtual int onDebug(curl_infotype type, const char* text, size_t size);
    virtual size_t onWrite(const char* data, size_t size, size_t count);
    // Creates the easy handle when there is none; false with the error text when it cannot.
    virtual bool initCurl();

    // Records a refused option or a failed transfer: last code and libcurl's message,
    // appended after "\r\n" to an error text of the same run. Returns false.
    bool Fail(CURLcode code);
    CURL* handle() const { return m_handle.get(); }
    bool hasHeaders() const { return m_headers != nullptr; }
    void setFinished(bool finished) { m_finished = finished; }
    // The URL handed to libcurl before any normalisation: the alternative one when set.
    const std::string& requestUrl() const { return m_urlEx.empty() ? m_url : m_urlEx; }

private:
    // Appends one line to the header list; false when libcurl refuses it.
    bool AppendHeaderLine(const char* line);
    static size_t WriteTrampoline(char* data, size_t size, size_t count, void* self);
    static int DebugTrampoline(CURL*, curl_infotype type, char* text, size_t size, void* self);
    static int ProgressTrampoline(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CurlEasyPtr m_handle;
    CurlSlistPtr m_headers;
    int m_connectTimeoutMs = 0;  // 0: libcurl's default
    int m_totalTimeoutMs = 0;    // 0: no limit
    int m_stallLimitMs = 0;      // 0: no limit
    bool m_verbose = false;
    std::string m_url;
    std::string m_urlEx;   // used instead of m_url when not empty
    std::string m_caFile;  // empty: the system's store only
    std::string m_response;
    std::string m_proxy;
    const std::atomic<bool>* m_stop = nullptr;
    std::atomic<bool> m_running{false};
    bool m_finished = false;
    std::atomic<bool> m_busy{false};
    int m_lastCode = 0;
};
