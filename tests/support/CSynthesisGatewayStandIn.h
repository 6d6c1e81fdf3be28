#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CTokenHostStandIn;

// One synthesis task as the gateway stand-in received and answered it.
struct CSynthesisGatewayTask {
    std::string target;  // path and query of the upgrade request, as sent
    std::string token;   // decoded "token" query parameter
    std::string messageId, taskId, nameSpace, name, appKey;
    std::string text, voice, format;  // UTF-8
    int sampleRate = 0, volume = 0, speechRate = 0, pitchRate = 0;
    // "ok", or why the stand-in refused the task (bad token, malformed StartSynthesis, ...).
    std::string verdict;
    std::vector<unsigned char> pcm;  // every audio byte the stand-in sent for this task, in order
    // The client ended the WebSocket with a close frame (its own, or its answer to the gateway's),
    // and the code it gave; false when it dropped the connection without one.
    bool clientClosed = false;
    int clientCloseCode = 0;
};

// What the stand-in does with the next tasks instead of synthesising them in full.
enum class GatewayFault {
    None,
    FailTask,                // half of the audio, then TaskFailed with the set status, then close
    CloseWithoutCompleting,  // half of the audio, then a clean WebSocket close, no completion
    Stall,                   // half of the audio, then silence until the client or Stop ends it
    CloseMidStream,          // half of the audio, then the TCP connection drops (no close frame)
    Silent,                  // no event at all after StartSynthesis, until the client or Stop ends it
    Trickle,                 // one small audio block every 20 ms, without end, until the client goes
};

enum class GatewayScheme {
    Ws,   // plain WebSocket
    Wss,  // TLS with the server certificate of CTestCa (it names 127.0.0.1 only)
};

// The speech vendor's short-text synthesis gateway on ws://127.0.0.1:PORT/ws/v1 or
// wss://127.0.0.1:PORT/ws/v1 (ephemeral port), one thread per connection. It checks the token
// (query parameter; with TrustTokenHost only tokens that token host issued) and the
// StartSynthesis text frame (with app-key rules, the app key against the token's account), answers with deterministic 16 kHz 16-bit mono PCM whose length follows the text
// (kSamplesPerCharacter samples per code point) and whose tone follows the task's serial
// number, in binary frames, then "SynthesisCompleted" with 20000000 and a close.
// Thread-safe: tests configure it and read the records while it serves. The destructor stops it
// and joins every thread; a stalled connection is cut then.
class CSynthesisGatewayStandIn {
public:
    static constexpr int kSamplesPerCharacter = 160;  // 10 ms of audio per character
    static constexpr int kBlockBytes = 3200;          // audio bytes per binary frame
    static constexpr int kTokenRejected = 40000001;
    static constexpr int kAppKeyRejected = 40020105;

    static std::unique_ptr<CSynthesisGatewayStandIn> Start(std::string* error = nullptr,
                                                           GatewayScheme scheme = GatewayScheme::Ws);
    ~CSynthesisGatewayStandIn();
    CSynthesisGatewayStandIn(const CSynthesisGatewayStandIn&) = delete;
    CSynthesisGatewayStandIn& operator=(const CSynthesisGatewayStandIn&) = delete;

    // "ws://127.0.0.1:PORT/ws/v1" or "wss://127.0.0.1:PORT/ws/v1".
    std::string Url() const;
    unsigned short Port() const;

    // Tokens the gateway accepts; empty (the default): any non-empty token. A refused token gets
    // TaskFailed with kTokenRejected and no audio.
    void SetAcceptedTokens(std::set<std::string> tokens);
    // Accept only tokens this token host issued (it must outlive the gateway; null: no such
    // rule), as the real gateway accepts only the vendor's own tokens.
    void TrustTokenHost(const CTokenHostStandIn* host);
    // The app key belongs to this AccessKeyId: with a trusted token host, a task presenting it
    // with another account's token is refused (kAppKeyRejected).
    void SetAppKeyOwner(std::string appKey, std::string accessKeyId);
    // Tasks with this app key are refused (kAppKeyRejected), as for a project that was closed.
    void RefuseAppKey(std::string appKey);
    // The next `times` tasks (-1: all until cleared) meet the fault; status and text go into
    // the TaskFailed message of GatewayFault::FailTask.
    void SetFault(GatewayFault fault, int times = -1, int status = 40000000, std::string statusText = "Gateway:FAILED");
    void ClearFaults();

    std::vector<CSynthesisGatewayTask> Tasks() const;
    size_t TaskCount() const;
    // Waits until at least count tasks were received; false when the timeout passed first.
    bool WaitForTasks(size_t count, std::chrono::milliseconds timeout) const;
    // Waits until a task is stalled (GatewayFault::Stall has sent its half of the audio).
    bool WaitForStall(std::chrono::milliseconds timeout) const;
    // Waits until count stalls have begun since the start (one per stalled task).
    bool WaitForStalls(size_t count, std::chrono::milliseconds timeout) const;
    // Waits until count tasks have ended, each with or without the client's close frame; false
    // when the timeout passed first. Tasks() then says which ones were closed properly.
    bool WaitForEndedTasks(size_t count, std::chrono::milliseconds timeout) const;

    // The audio the gateway sends for a text (UTF-8) as the serial-th task (0-based).
    static std::vector<unsigned char> PcmFor(const std::string& text, int serial);

    void Stop();

    class Impl;

private:
    explicit CSynthesisGatewayStandIn(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
