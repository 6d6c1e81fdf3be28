#include "engine/CBLLBaiduToVoice.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "engine/ReasonText.h"
#include "foundation/OneLineText.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "net/cloud/CBaiduSpeechClient.h"

namespace {

constexpr const char* kRawPcmFormat = "4";    // "aue": raw PCM, 16 kHz, 16-bit
constexpr size_t kMaxErrorCharacters = 1000;  // an error page is cut to this for the log
constexpr size_t kMinMaskedLength = 4;        // shorter values would mask ordinary words
constexpr const wchar_t* kMask = L"***";

bool IsSuccessStatus(long status) { return status >= 200 && status < 300; }

bool IsAudioType(const std::string& contentType) {
    return contentType.compare(0, 6, "audio/") == 0 || contentType == "audio";
}

void MaskAll(std::wstring& text, const std::string& secret) {
    if (secret.size() < kMinMaskedLength)
        return;
    const std::wstring wide = Utf82Unicode(secret);
    if (wide.empty())
        return;
    for (size_t at = text.find(wide); at != std::wstring::npos; at = text.find(wide, at + 3))
        text.replace(at, wide.size(), kMask);
}

}  // namespace

int CBLLBaiduToVoice::MapVolume(int volume) { return static_cast<int>(volume * 5 / 100.0 * 10); }

int CBLLBaiduToVoice::MapSpeed(int speedIndex) {
    if (speedIndex == 6)
        return 5;
    if (speedIndex < 6)
        return speedIndex - 1;
    return static_cast<int>((speedIndex - 6) / 10.0 * 5 + 5);
}

int CBLLBaiduToVoice::MapTone(int tone) { return static_cast<int>(tone / 10.0 * 5 + 5); }

CBLLBaiduToVoice::CBLLBaiduToVoice(const CAudioFormatSettings& settings, const std::wstring& text)
    : m_vol(MapVolume(settings.m_volume)),
      m_pit(MapTone(settings.m_tone)),
      m_spd(MapSpeed(settings.m_speed)),
      m_per(settings.m_voiceIndex),
      m_text(text) {}

CBLLBaiduToVoice::~CBLLBaiduToVoice() = default;

bool CBLLBaiduToVoice::OpenOutput(const std::wstring& path) {
    m_output = OpenFile(path, "ab");
    return m_output != nullptr;
}

void CBLLBaiduToVoice::CloseOutput() { m_output.reset(); }

void CBLLBaiduToVoice::SetAccount(const std::string& appId, const std::string& secretKey, const std::string& apiKey) {
    m_appId = appId;
    m_secretKey = secretKey;
    m_apiKey = apiKey;
}

bool CBLLBaiduToVoice::Run() {
    m_error.clear();
    CBaiduSpeechClient client(m_appId, m_apiKey, m_secretKey);
    client.HttpClient().SetStopFlag(m_stop);
    const CBaiduHttpClient::ParamMap options = {
        {"spd", std::to_string(m_spd)}, {"vol", std::to_string(m_vol)}, {"pit", std::to_string(m_pit)},
        {"per", std::to_string(m_per)}, {"aue", kRawPcmFormat},
    };
    std::string reply;
    const Json::Value result = client.Text2Audio(options, Unicode2Utf8(m_text), &reply);
    const CBaiduHttpClient& http = client.HttpClient();
    if (result.isObject() && result.isMember("curl_error_code")) {
        // A failed transfer: the transport's reason, so that the row and "Error.log" say why.
        // A stop is no failure of its own and has no text.
        if (!(m_stop && m_stop->load()))
            m_error =
                WithSecretsMasked(WithReason(L"请求服务失败", OneLineText(http.GetLastError())), client.GetHeldToken());
        return false;
    }

    const bool audio =
        IsSuccessStatus(http.GetLastStatus()) && IsAudioType(http.GetLastContentType()) && !reply.empty();
    if (!audio) {
        // Masked with the token held: asking for it again would repeat a failed (perhaps
        // stalled) token request only to hide a token that was never had.
        m_error = reply.empty() ? StrFormat(L"语音合成服务没有返回音频(HTTP %ld)", http.GetLastStatus())
                                : ErrorTextOf(reply, client.GetHeldToken());
        return false;
    }
    if (m_output && !AppendAudio(reply)) {
        m_error = L"写入PCM文件失败";
        return false;
    }
    return true;
}

bool CBLLBaiduToVoice::AppendAudio(const std::string& audio) {
    FILE* file = m_output.get();
    if (fflush(file) != 0)
        return false;
    const off_t before = lseek(fileno(file), 0, SEEK_END);
    const bool written = fwrite(audio.data(), 1, audio.size(), file) == audio.size() && fflush(file) == 0;
    if (!written && before >= 0) {
        clearerr(file);
        if (ftruncate(fileno(file), before) != 0)
            return false;
    }
    return written;
}

std::wstring CBLLBaiduToVoice::ErrorTextOf(const std::string& reply, const std::string& token) const {
    // The service answers in UTF-8; a page in another encoding is read as the ANSI code page.
    // Shown and logged as one line: a zero byte cuts nothing off, a line end starts no new line.
    std::wstring text = ReplyLineText(reply);
    // Masked before the cut: a secret that the cut would split must not leave its first part.
    text = WithSecretsMasked(std::move(text), token);
    if (text.size() > kMaxErrorCharacters)
        text.resize(kMaxErrorCharacters);
    return text;
}

std::wstring CBLLBaiduToVoice::WithSecretsMasked(std::wstring text, const std::string& token) const {
    for (const std::string* secret : {&token, &m_secretKey, &m_apiKey, &m_appId})
        MaskAll(text, *secret);
    return text;
}
