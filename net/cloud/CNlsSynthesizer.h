#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/FileHandle.h"

namespace AlibabaNls {
class NlsEvent;
class SpeechSynthesizerRequest;
}  // namespace AlibabaNls

// What one synthesis speaks and how: the text (plain or SSML), the voice's service name and the
// page's volume step, speed percent and tone step.
struct CNlsSynthesisItem {
    std::wstring text;
    std::wstring voice;  // the voice's name at the speech service
    int volume = 10;
    int speed = 100;  // percent of normal
    int tone = 0;
};

// Where the gateway is and how long it may take.
struct CNlsGateway {
    std::string url = "wss://nls-gateway.cn-shanghai.aliyuncs.com/ws/v1";
    std::string caFile;            // extra trusted CA (PEM); empty: the system's store only
    int connectTimeoutMs = 10000;  // resolving, connecting and the handshakes
    int stallLimitMs = 10000;      // the first event after the start, and any later silence
    int taskLimitMs = 120000;      // the whole task, from start to the channel's end
};

// One synthesis of one piece of text through the speech SDK into an open PCM file (16000 Hz,
// 16-bit mono), blocking the calling worker until the SDK closes the channel.
//
// Thread rule: the worker thread makes the object and calls everything but Cancel; Cancel may
// come from any thread while the object lives (the worker keeps it alive until no Cancel can
// reach it). The SDK's callbacks run on its work thread; the run mutex guards the status, the
// closed flag and the published request; the file mutex guards the output file, which the
// audio callback writes. No callback runs after Run returns.
// Failure: Run returns false and GetStatus names the reason: the service's code, or for a
// failure below the service the transport code and what happened at the gateway; an audio
// write that fails (a full disk) fails the run with the system's reason. A failed Run cuts the
// output file back to its length before the run, so a retry never repeats audio. A task that
// has not ended within the gateway's task limit is cut and fails.
class CNlsSynthesizer {
public:
    // Fetches (or reuses) a token for the account: true with the token, false when none.
    using TokenSource =
        std::function<bool(const std::string& accessKeyId, const std::string& accessKeySecret, std::string* token)>;

    explicit CNlsSynthesizer(const CNlsSynthesisItem& item);
    ~CNlsSynthesizer();
    CNlsSynthesizer(const CNlsSynthesizer&) = delete;
    CNlsSynthesizer& operator=(const CNlsSynthesizer&) = delete;

    // Opens the PCM work file for appending ("ab"); false when it cannot be opened.
    bool OpenOutput(const std::wstring& path);
    void SetAccount(const std::string& accessKeyId, const std::string& accessKeySecret, const std::string& appKey);
    void SetTokenSource(TokenSource source) { m_tokenSource = std::move(source); }
    void SetGateway(const CNlsGateway& gateway) { m_gateway = gateway; }
    // True only when the service completed the piece with 20000000.
    bool Run();
    void CloseOutput();
    std::wstring GetStatus() const;
    // Ends a running request from another thread; harmless before and after the request.
    void Cancel();

    // The SDK values of the item's volume step, tone step and speed percent.
    static int SdkVolume(int volume);
    static int SdkPitchRate(int tone);
    static int SdkSpeechRate(int speedPercent);

private:
    bool Request(const std::string& token);
    void SetStatus(const std::wstring& status);
    // Flushes the audio written so far; false (with the status set) when the system refused it.
    bool FlushOutput();
    // The run's status for a failure event of the service or of the transport below it.
    static std::wstring FailureStatus(int statusCode, const char* message);

    static void OnCompleted(AlibabaNls::NlsEvent* event, void* user);
    static void OnFailed(AlibabaNls::NlsEvent* event, void* user);
    static void OnAudio(AlibabaNls::NlsEvent* event, void* user);
    static void OnClosed(AlibabaNls::NlsEvent* event, void* user);

    std::string m_accessKeyId, m_accessKeySecret, m_appKey;
    CNlsSynthesisItem m_item;
    CNlsGateway m_gateway;
    TokenSource m_tokenSource;

    std::mutex m_fileMutex;
    UniqueFile m_file;          // guarded by m_fileMutex
    std::wstring m_writeError;  // guarded by m_fileMutex: why audio could not be written

    mutable std::mutex m_runMutex;
    std::condition_variable m_runCondition;
    std::wstring m_status = L"0";                               // guarded by m_runMutex
    bool m_closed = false;                                      // guarded by m_runMutex
    bool m_cancelled = false;                                   // guarded by m_runMutex
    bool m_taskEnded = false;                                   // guarded by m_runMutex
    AlibabaNls::SpeechSynthesizerRequest* m_request = nullptr;  // guarded by m_runMutex
};
