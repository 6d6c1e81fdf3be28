#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>

#include "platform/nls/NlsEvent.h"

// Internal to platform/nls: one synthesis task on one WebSocket connection.

namespace AlibabaNls {

struct SynthesisParams {
    std::string url;     // ws:// or wss:// gateway address; the token is added as a query parameter
    std::string caFile;  // extra trusted CA (PEM) for wss; empty: the system's store only
    std::string appKey;
    std::string text;  // UTF-8
    std::string voice;
    std::string format = "pcm";
    std::string token;
    int volume = 50;
    int sampleRate = 16000;
    int speechRate = 0;
    int pitchRate = 0;
    int connectTimeoutMs = 10000;  // resolve, connect and handshakes
    int stallTimeoutMs = 10000;    // the first event after the start, and any later silence
};

struct SynthesisCallback {
    NlsCallbackMethod method = nullptr;
    void* user = nullptr;
};

struct SynthesisCallbacks {
    SynthesisCallback completed;
    SynthesisCallback failed;
    SynthesisCallback binary;
    SynthesisCallback closed;
};

// Parts of a ws/wss address.
struct GatewayAddress {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;  // path and query, starting with '/'
};

// Splits "ws[s]://host[:port][/path][?query]"; false for anything else.
bool ParseGatewayAddress(const std::string& url, GatewayAddress* out);
// The address's target with "token=<percent-encoded token>" appended to its query.
std::string AppendTokenQuery(const std::string& target, const std::string& token);
// 32 lower-case hexadecimal digits from the system's random source.
std::string NewMessageId();
// The StartSynthesis text frame.
std::string BuildStartSynthesis(const SynthesisParams& params, const std::string& taskId);

// Thread rule: Start, Cancel and Release may be called from any thread; the connection itself
// lives on the client's work thread, where every callback runs, in arrival order. Once started,
// exactly one channel-closed callback arrives, last. After Release returns no callback runs
// (Release from inside a callback returns at once; the running callback is the last one).
// Ownership: the request holds one reference, each operation in flight on the work thread
// another, so the channel outlives its request while its socket winds down.
class CSynthesisChannel : public std::enable_shared_from_this<CSynthesisChannel> {
public:
    // Null plus a reason when the address is not a ws/wss address or TLS cannot be set up.
    static std::shared_ptr<CSynthesisChannel> Create(boost::asio::io_context& io, SynthesisParams params,
                                                     SynthesisCallbacks callbacks, std::string* error);
    virtual ~CSynthesisChannel() = default;

    void Start();
    void Cancel();
    void Release();

    // Marks the calling thread as the work thread (Release does not wait there).
    static void MarkWorkThread();
    // Tests: the system's resolver is taken never to answer for this host name (empty: none),
    // so that a test can prove the connect bound covers the name lookup.
    static void SetStalledHostForTesting(const std::string& host);

protected:
    CSynthesisChannel(boost::asio::io_context& io, SynthesisParams params, SynthesisCallbacks callbacks);

    // Work thread only.
    virtual void Run() = 0;
    virtual void Abort() = 0;
    void HandleText(const std::string& text);
    void HandleBinary(const unsigned char* data, size_t size);
    // The connection is over: a failure event when the task neither ended nor was cancelled
    // (statusCode 0: no failure event), then the channel-closed event.
    void Finish(int statusCode, const std::string& reason);
    bool TaskEnded() const { return m_taskEnded; }
    bool Cancelled() const { return m_cancelled.load(); }

    SynthesisParams m_params;
    std::string m_taskId;

private:
    void Deliver(const SynthesisCallback& callback, NlsEvent& event);

    boost::asio::io_context& m_io;
    SynthesisCallbacks m_callbacks;
    std::atomic<bool> m_cancelled{false};
    bool m_taskEnded = false;   // work thread only: completion or failure was seen
    bool m_closedSent = false;  // work thread only

    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_released = false;    // guarded by m_mutex
    bool m_inCallback = false;  // guarded by m_mutex
};

}  // namespace AlibabaNls
