#pragma once

#include <memory>
#include <mutex>

#include "platform/nls/NlsEvent.h"

namespace AlibabaNls {

class CSynthesisChannel;
struct SynthesisParams;
struct SynthesisCallbacks;
class NlsClient;

// One short-text synthesis task of the speech service. Made and freed by NlsClient
// (createSynthesizerRequest / releaseSynthesizerRequest).
//
// Thread rule: the setters and start belong to the thread that made the request and are called
// before start. cancel may be called from any thread at any time, also before start and after
// the task ended. Callbacks run on the client's work thread, in arrival order: audio blocks,
// then completion or failure, then channel-closed, which arrives exactly once after a
// successful start, last. releaseSynthesizerRequest waits for a running callback and no
// callback runs after it returns.
class SpeechSynthesizerRequest {
public:
    SpeechSynthesizerRequest(const SpeechSynthesizerRequest&) = delete;
    SpeechSynthesizerRequest& operator=(const SpeechSynthesizerRequest&) = delete;

    // Texts are UTF-8. Each setter returns 0, or -1 for a null text.
    int setAppKey(const char* value);
    int setText(const char* value);
    int setVoice(const char* value);
    int setFormat(const char* value);
    int setToken(const char* value);
    // The gateway: "wss://host[:port]/path" (TLS, peer and host name verified) or "ws://..." .
    int setUrl(const char* value);
    // An extra trusted CA file (PEM) for wss, in addition to the system's store.
    int setCaFile(const char* value);
    int setVolume(int value);
    int setSampleRate(int value);
    int setSpeechRate(int value);
    int setPitchRate(int value);
    // Bound on resolving, connecting and the handshakes, in ms (default 10000).
    int setTimeout(int milliseconds);
    // Longest silence of the gateway while the task runs, the wait for its first event
    // included, in ms (default 10000).
    int setStallTimeout(int milliseconds);

    void setOnSynthesisCompleted(NlsCallbackMethod callback, void* user = nullptr);
    void setOnTaskFailed(NlsCallbackMethod callback, void* user = nullptr);
    void setOnBinaryDataReceived(NlsCallbackMethod callback, void* user = nullptr);
    void setOnChannelClosed(NlsCallbackMethod callback, void* user = nullptr);

    // Starts the task on the work thread: 0 when started (the callbacks tell the rest), -1 when
    // the work thread does not run, the request was started or cancelled already, or the
    // gateway address is unusable. A negative result never brings a callback.
    int start();
    // Ends the task: the connection is cut and channel-closed follows (without a failure event).
    // Returns 0.
    int cancel();

private:
    friend class NlsClient;
    explicit SpeechSynthesizerRequest(NlsClient* client);
    ~SpeechSynthesizerRequest();
    void Release();

    NlsClient* m_client;
    std::unique_ptr<SynthesisParams> m_params;
    std::unique_ptr<SynthesisCallbacks> m_callbacks;
    std::mutex m_mutex;
    std::shared_ptr<CSynthesisChannel> m_channel;  // guarded by m_mutex; set once start succeeded
    bool m_cancelled = false;                      // guarded by m_mutex
};

}  // namespace AlibabaNls
