/*
 * Holds a request's settings and callbacks in heap structs and turns start, cancel and release
 * into calls on a synthesis channel. Setters write the structs without locking. m_mutex guards the
 * channel pointer and the cancelled flag; the flag makes any later start fail. The channel is
 * copied out under the lock and used outside it.
 */
#include "platform/nls/SpeechSynthesizerRequest.h"

#include "platform/nls/NlsClient.h"
#include "platform/nls/SynthesisChannel.h"

namespace AlibabaNls {

namespace {

// The text is copied; a null leaves the field unchanged.
int SetText(std::string* field, const char* value) {
    if (!value)
        return -1;
    *field = value;
    return 0;
}

// Stored without a range check, so this always returns 0.
int SetNumber(int* field, int value) {
    *field = value;
    return 0;
}

// A limit of 0 or less is refused and the field keeps its value.
int SetLimit(int* field, int milliseconds) {
    if (milliseconds <= 0)
        return -1;
    *field = milliseconds;
    return 0;
}

}  // namespace

SpeechSynthesizerRequest::SpeechSynthesizerRequest(NlsClient* client)
    : m_client(client),
      m_params(std::make_unique<SynthesisParams>()),
      m_callbacks(std::make_unique<SynthesisCallbacks>()) {}

SpeechSynthesizerRequest::~SpeechSynthesizerRequest() = default;

int SpeechSynthesizerRequest::setAppKey(const char* value) { return SetText(&m_params->appKey, value); }
int SpeechSynthesizerRequest::setText(const char* value) { return SetText(&m_params->text, value); }
int SpeechSynthesizerRequest::setVoice(const char* value) { return SetText(&m_params->voice, value); }
int SpeechSynthesizerRequest::setFormat(const char* value) { return SetText(&m_params->format, value); }
int SpeechSynthesizerRequest::setToken(const char* value) { return SetText(&m_params->token, value); }
int SpeechSynthesizerRequest::setUrl(const char* value) { return SetText(&m_params->url, value); }
int SpeechSynthesizerRequest::setCaFile(const char* value) { return SetText(&m_params->caFile, value); }

int SpeechSynthesizerRequest::setVolume(int value) { return SetNumber(&m_params->volume, value); }
int SpeechSynthesizerRequest::setSampleRate(int value) { return SetNumber(&m_params->sampleRate, value); }
int SpeechSynthesizerRequest::setSpeechRate(int value) { return SetNumber(&m_params->speechRate, value); }
int SpeechSynthesizerRequest::setPitchRate(int value) { return SetNumber(&m_params->pitchRate, value); }

int SpeechSynthesizerRequest::setTimeout(int milliseconds) {
    return SetLimit(&m_params->connectTimeoutMs, milliseconds);
}

int SpeechSynthesizerRequest::setStallTimeout(int milliseconds) {
    return SetLimit(&m_params->stallTimeoutMs, milliseconds);
}

void SpeechSynthesizerRequest::setOnSynthesisCompleted(NlsCallbackMethod callback, void* user) {
    m_callbacks->completed = {callback, user};
}

void SpeechSynthesizerRequest::setOnTaskFailed(NlsCallbackMethod callback, void* user) {
    m_callbacks->failed = {callback, user};
}

void SpeechSynthesizerRequest::setOnBinaryDataReceived(NlsCallbackMethod callback, void* user) {
    m_callbacks->binary = {callback, user};
}

void SpeechSynthesizerRequest::setOnChannelClosed(NlsCallbackMethod callback, void* user) {
    m_callbacks->closed = {callback, user};
}

int SpeechSynthesizerRequest::start() {
    // Null until NlsClient::startWorkThread has run; fetched before m_mutex is taken.
    boost::asio::io_context* io = m_client->Io();
    if (!io)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A channel is made only by a start that succeeded.
    if (m_channel || m_cancelled)
        return -1;
    // Create takes settings and callbacks by value, so setters called later miss this channel;
    // null for a non-ws/wss address or failed TLS setup.
    m_channel = CSynthesisChannel::Create(*io, *m_params, *m_callbacks, nullptr);
    if (!m_channel)
        return -1;
    m_channel->Start();
    return 0;
}

int SpeechSynthesizerRequest::cancel() {
    std::shared_ptr<CSynthesisChannel> channel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set even without a channel, so a start after cancel returns -1.
        m_cancelled = true;
        channel = m_channel;
    }
    // Runs outside the lock on the copied pointer, which keeps the channel alive if Release takes
    // it meanwhile.
    if (channel)
        channel->Cancel();
    return 0;
}

void SpeechSynthesizerRequest::Release() {
    std::shared_ptr<CSynthesisChannel> channel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
        // Moving it out leaves the request channel-less; the channel's Release waits for a running
        // callback, unless on the work thread, then cancels.
        channel = std::move(m_channel);
    }
    if (channel)
        channel->Release();
}

}  // namespace AlibabaNls
