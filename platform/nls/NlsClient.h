#pragma once

#include <memory>
#include <mutex>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace AlibabaNls {

class SpeechSynthesizerRequest;

// The process-wide client of the speech service. It owns the work thread ("nls-work") on which
// every connection runs and every callback is delivered; the thread starts with
// startWorkThread and is stopped and joined when the process ends.
// Thread-safe.
class NlsClient {
public:
    // The process-wide client (the argument is accepted for compatibility; TLS is always ready).
    static NlsClient* getInstance(bool sslInitial = true);

    // Starts the work thread when it does not run yet; more threads are never started, so the
    // callbacks of all requests stay in one order. Idempotent.
    void startWorkThread(int threadsNumber = 1);

    // A new request (version 0 is the short-text service; long connections are not kept), or
    // null for another version.
    SpeechSynthesizerRequest* createSynthesizerRequest(int version = 0, const char* sdkName = "cpp",
                                                       bool isLongConnection = false);
    // Ends the request's task, waits until none of its callbacks runs, and frees it. Null is
    // ignored.
    void releaseSynthesizerRequest(SpeechSynthesizerRequest* request);

    NlsClient(const NlsClient&) = delete;
    NlsClient& operator=(const NlsClient&) = delete;
    ~NlsClient();

private:
    friend class SpeechSynthesizerRequest;
    NlsClient();
    // The work thread's context, or null when the thread does not run.
    boost::asio::io_context* Io();

    struct Worker;
    std::mutex m_mutex;
    std::unique_ptr<Worker> m_worker;  // guarded by m_mutex
};

}  // namespace AlibabaNls
