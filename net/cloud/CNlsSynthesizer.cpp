/*
 * Runs one text-to-speech request through the speech SDK and appends its PCM audio to the open
 * work file. Run fetches a token, notes the file's length, and calls Request. Request creates the
 * SDK request, binds the four static callbacks to this object and starts it. It then waits on the
 * run condition until OnClosed or Cancel sets the closed flag, or until the task limit passes. The
 * callbacks run on the SDK's thread: they store the status under the run mutex and write audio
 * under the file mutex. Request reads both only after releasing the request, and a failed run
 * truncates the file back to the noted length.
 */
#include "net/cloud/CNlsSynthesizer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "net/SpeechToken.h"
#include "platform/nls/NlsClient.h"
#include "platform/nls/NlsEvent.h"
#include "platform/nls/SpeechSynthesizerRequest.h"
#include "platform/nls/UniqueSynthesizerRequest.h"

using AlibabaNls::NlsClient;
using AlibabaNls::NlsEvent;
using AlibabaNls::SpeechSynthesizerRequest;
using AlibabaNls::UniqueSynthesizerRequest;

namespace {

constexpr wchar_t kSuccess[] = L"20000000";
constexpr wchar_t kWriteFailed[] = L"写入PCM文件失败: ";

// A short fwrite can leave errno at 0, which OnAudio clears beforehand, so 0 is reported as "short
// write" and not as the generic message for 0.
std::wstring SystemReason(int error) {
    return Utf82Unicode(error == 0 ? std::string("short write") : std::generic_category().message(error));
}

}  // namespace

// Only the transport-level codes get a gateway note; any other code keeps the bare form, e.g. 5
// gives "服务处理失败: 5".
std::wstring CNlsSynthesizer::FailureStatus(int statusCode, const char* message) {
    std::wstring status = StrFormat(L"服务处理失败: %d", statusCode);
    switch (statusCode) {
    case AlibabaNls::kNlsStatusConnectFailed:
        // The transport's own words say which step failed (resolve, connect, certificate, ...).
        return status + L" (合成网关连接失败: " + Utf82Unicode(message ? message : "") + L")";
    case AlibabaNls::kNlsStatusConnectionLost:
        return status + L" (合成网关连接中断)";
    case AlibabaNls::kNlsStatusTimeout:
        return status + L" (合成网关无响应)";
    case AlibabaNls::kNlsStatusBadReply:
        return status + L" (合成网关回复无效)";
    default:
        return status;
    }
}

// Step 0 maps to 1 rather than 0; other steps scale by 5, so step 10 gives 50 and step 20 gives
// 100.
int CNlsSynthesizer::SdkVolume(int volume) { return volume == 0 ? 1 : volume * 5; }

// Scales so that steps of plus or minus 10 reach plus or minus 500; e.g. 3 gives 150, and the cast
// truncates toward zero.
int CNlsSynthesizer::SdkPitchRate(int tone) { return static_cast<int>(tone / 10.0 * 500); }

int CNlsSynthesizer::SdkSpeechRate(int speed) {
    // Zero and negative speeds return the slowest value before the division, so 100.0 / speed
    // never divides by zero.
    if (speed <= 0)
        return -500;
    // (1 - 1 / (speed / 100)) / 0.001 (or 0.002 below 100), written as products so that
    // 200 gives exactly 500 and 50 exactly -500.
    double factor = 1.0 - 100.0 / speed;
    // Examples: 150 gives (1 - 0.667) * 1000 = 333; 75 gives (1 - 1.333) * 500 = -166; 100 gives
    // 0.
    return static_cast<int>(speed >= 100 ? factor * 1000.0 : factor * 500.0);
}

CNlsSynthesizer::CNlsSynthesizer(const CNlsSynthesisItem& item) : m_item(item) {}

CNlsSynthesizer::~CNlsSynthesizer() { CloseOutput(); }

// The old handle is closed before the new open; on failure m_file stays null, and OnAudio then
// drops all audio without an error.
bool CNlsSynthesizer::OpenOutput(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_file.reset();
    m_file = OpenFile(path, "ab");
    return m_file != nullptr;
}

void CNlsSynthesizer::CloseOutput() {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_file.reset();
}

void CNlsSynthesizer::SetAccount(const std::string& accessKeyId, const std::string& accessKeySecret,
                                 const std::string& appKey) {
    m_accessKeyId = accessKeyId;
    m_accessKeySecret = accessKeySecret;
    m_appKey = appKey;
}

std::wstring CNlsSynthesizer::GetStatus() const {
    std::lock_guard<std::mutex> lock(m_runMutex);
    return m_status;
}

void CNlsSynthesizer::SetStatus(const std::wstring& status) {
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_status = status;
}

bool CNlsSynthesizer::Run() {
    NlsClient::getInstance(true)->startWorkThread(1);
    {
        std::lock_guard<std::mutex> lock(m_runMutex);
        // Clears a status left by an earlier run; a Cancel that came before Run makes it return
        // false here without a request.
        m_status = L"0";
        if (m_cancelled)
            return false;
    }
    std::string token;
    if (!m_tokenSource || !m_tokenSource(m_accessKeyId, m_accessKeySecret, &token) || token.empty()) {
        // The token layer keeps why the token host gave none (it names the host).
        const std::wstring failure = SpeechTokenCache::Instance().Failure(m_accessKeyId);
        SetStatus(failure.empty() ? std::wstring(kSpeechTokenFailedText)
                                  : std::wstring(kSpeechTokenFailedText) + L" (" + failure + L")");
        return false;
    }
    // Audio of a failed attempt must not stay in front of the next attempt's audio.
    long startLength = -1;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        m_writeError.clear();
        // Flushing first makes ftell count buffered bytes; if any step fails, startLength stays -1
        // and a failed run truncates nothing.
        if (m_file && std::fflush(m_file.get()) == 0 && std::fseek(m_file.get(), 0, SEEK_END) == 0)
            startLength = std::ftell(m_file.get());
    }
    // Audio still in the stream's buffer has not reached the disk: a full disk shows here.
    bool ok = Request(token) && FlushOutput();
    if (!ok && startLength >= 0) {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (m_file) {
            std::fflush(m_file.get());
            // The buffered bytes are flushed before the descriptor is cut, so none land past the
            // new length; the seek keeps the stream's position at the new end.
            if (ftruncate(fileno(m_file.get()), startLength) == 0)
                std::fseek(m_file.get(), 0, SEEK_END);
        }
    }
    return ok;
}

bool CNlsSynthesizer::FlushOutput() {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    // No open file counts as a successful flush.
    if (!m_file || std::fflush(m_file.get()) == 0)
        return true;
    const std::wstring reason = kWriteFailed + SystemReason(errno);
    SetStatus(reason);
    return false;
}

bool CNlsSynthesizer::Request(const std::string& token) {
    UniqueSynthesizerRequest request(NlsClient::getInstance(true)->createSynthesizerRequest(0, "cpp", false));
    if (!request) {
        SetStatus(L"创建服务请求失败");
        return false;
    }
    {
        // The request is published under the run mutex so that Cancel can reach it. The flags are
        // reset so that an earlier run's closed flag cannot end this wait at once.
        std::lock_guard<std::mutex> lock(m_runMutex);
        if (m_cancelled)
            return false;
        m_request = request.get();
        m_closed = false;
        m_taskEnded = false;
    }
    // Each callback gets this object as its user pointer, so the object must outlive the request,
    // which Request releases before returning.
    request->setOnSynthesisCompleted(&CNlsSynthesizer::OnCompleted, this);
    request->setOnChannelClosed(&CNlsSynthesizer::OnClosed, this);
    request->setOnTaskFailed(&CNlsSynthesizer::OnFailed, this);
    request->setOnBinaryDataReceived(&CNlsSynthesizer::OnAudio, this);
    request->setUrl(m_gateway.url.c_str());
    request->setCaFile(m_gateway.caFile.c_str());
    request->setTimeout(m_gateway.connectTimeoutMs);
    request->setStallTimeout(m_gateway.stallLimitMs);
    request->setAppKey(m_appKey.c_str());
    request->setText(Unicode2Utf8(m_item.text).c_str());
    request->setVoice(Unicode2Utf8(m_item.voice).c_str());
    request->setVolume(SdkVolume(m_item.volume));
    request->setFormat("pcm");
    request->setSampleRate(16000);
    request->setSpeechRate(SdkSpeechRate(m_item.speed));
    request->setPitchRate(SdkPitchRate(m_item.tone));
    request->setToken(token.c_str());

    // The deadline is taken before start(), so the task limit includes the time start() itself
    // takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_gateway.taskLimitMs);
    bool started = request->start() >= 0;
    bool cancelled = false;
    bool taskEnded = false;
    bool overdue = false;
    {
        std::unique_lock<std::mutex> lock(m_runMutex);
        if (!started) {
            m_status = L"启动服务请求失败";
        } else if (!m_runCondition.wait_until(lock, deadline, [this] { return m_closed; })) {
            // A gateway that keeps the task going without end (or a channel that never
            // closes) must not hold the worker: cut it.
            overdue = true;
            request->cancel();  // only posts the cut to the SDK's thread
        }
        // Copied under the lock, because the request is released outside it and the flags are read
        // again afterwards.
        cancelled = m_cancelled;
        taskEnded = m_taskEnded;
        // Cancel holds the run mutex while it calls cancel, so once the pointer is cleared here
        // no cancel can be in progress on the request that is released below.
        m_request = nullptr;
    }
    request.reset();  // no callback runs after this
    std::wstring writeError;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        writeError = m_writeError;
    }
    // The order of checks decides which reason wins: a start failure keeps its own status, a
    // cancel returns quietly, and a write error outranks the service's code and the time limit.
    std::lock_guard<std::mutex> lock(m_runMutex);
    if (!started)
        return false;
    if (cancelled)
        return false;
    if (!writeError.empty()) {
        m_status = writeError;
        return false;
    }
    if (overdue) {
        m_status = StrFormat(L"服务处理失败: %d (合成网关未在时限内完成)", AlibabaNls::kNlsStatusTimeout);
        return false;
    }
    if (!taskEnded && m_status == L"0") {
        // The channel closed without a completion or a failure: the speech is incomplete.
        m_status = L"服务连接中断";
    }
    // Success needs OnCompleted to have stored exactly the success code; a failure event or any
    // other completion code returns false.
    return m_status == kSuccess;
}

void CNlsSynthesizer::Cancel() {
    std::lock_guard<std::mutex> lock(m_runMutex);
    // Setting the closed flag too lets a waiting Request stop at once, without waiting for the
    // SDK's close event.
    m_cancelled = true;
    if (m_request)
        m_request->cancel();  // only posts the cut to the SDK's thread; no callback runs here
    m_closed = true;
    m_runCondition.notify_all();
}

void CNlsSynthesizer::OnCompleted(NlsEvent* event, void* user) {
    auto* self = static_cast<CNlsSynthesizer*>(user);
    std::lock_guard<std::mutex> lock(self->m_runMutex);
    self->m_taskEnded = true;
    // Stored as a decimal string so that Request can compare it with kSuccess.
    self->m_status = StrFormat(L"%d", event->getStatusCode());
}

void CNlsSynthesizer::OnFailed(NlsEvent* event, void* user) {
    auto* self = static_cast<CNlsSynthesizer*>(user);
    std::lock_guard<std::mutex> lock(self->m_runMutex);
    self->m_taskEnded = true;
    self->m_status = FailureStatus(event->getStatusCode(), event->getErrorMessage());
}

void CNlsSynthesizer::OnAudio(NlsEvent* event, void* user) {
    auto* self = static_cast<CNlsSynthesizer*>(user);
    const std::vector<unsigned char>& data = event->getBinaryData();
    if (data.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(self->m_fileMutex);
        // After the first write error, later audio is dropped, so the file never holds audio after
        // a gap.
        if (!self->m_file || !self->m_writeError.empty())
            return;
        // Cleared so that SystemReason can tell a short write from a system error.
        errno = 0;
        if (std::fwrite(data.data(), 1, data.size(), self->m_file.get()) == data.size())
            return;
        self->m_writeError = kWriteFailed + SystemReason(errno);
    }
    // The rest of the audio has nowhere to go: end the task now.
    std::lock_guard<std::mutex> lock(self->m_runMutex);
    // The file mutex is released before the run mutex is taken, so this callback never holds both
    // locks at once.
    if (self->m_request)
        self->m_request->cancel();
}

void CNlsSynthesizer::OnClosed(NlsEvent*, void* user) {
    auto* self = static_cast<CNlsSynthesizer*>(user);
    {
        std::lock_guard<std::mutex> lock(self->m_runMutex);
        self->m_closed = true;
    }
    // The waiter in Request is notified after the lock is released; its predicate reads the closed
    // flag under the lock.
    self->m_runCondition.notify_all();
}
