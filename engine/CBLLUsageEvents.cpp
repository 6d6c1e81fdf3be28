/*
 * Builds the JSON usage events of the conversion features and sends each one through Report.
 * Report uses the statistics object the shell has set, if there is one, and otherwise the
 * account's reporter. Every public report first asks IsEnabled, which makes the same choice: it
 * asks the statistics object for its own switch, or else compares the server configuration's
 * switch with "1". ReportTextToVoice also calls ReportAnchorUse, which only checks that a
 * web-service URL exists and then sends one signed POST per script segment. The only shared state
 * is the file-level statistics pointer, which the two static accessors set and read.
 */
#include "engine/CBLLUsageEvents.h"

#include <json/value.h>

#include "engine/CAnchorParam.h"
#include "engine/CAudioFormatSettings.h"
#include "engine/CBLLAccount.h"
#include "engine/CConvertSettings.h"
#include "engine/CExportResult.h"
#include "engine/CSpeechScript.h"
#include "engine/IUsageStatistics.h"
#include "engine/TaskJobs.h"
#include "foundation/CJsonCppData.h"
#include "foundation/Digest.h"
#include "foundation/RandomText.h"
#include "foundation/StrConvert.h"
#include "net/CCurlHttpPost.h"
#include "net/CServiceSettings.h"
#include "platform/account/IAccountInstall.h"
#include "platform/account/IAccountProduct.h"
#include "platform/account/IAccountReporter.h"
#include "platform/account/IAccountServerConfig.h"

namespace {

constexpr wchar_t kStartButton[] = L"<开始转换>按钮";
constexpr wchar_t kUsageEvent[] = L"1";

// Process-wide rather than per instance: once SetStatistics has run, every CBLLUsageEvents object
// reports through the same statistics.
IUsageStatistics* g_statistics = nullptr;  // UI thread only

// Converts to UTF-8 first, because the Json::Value is built from the narrow string that
// Unicode2Utf8 returns.
Json::Value Text(const std::wstring& text) { return Json::Value(Unicode2Utf8(text)); }
// Numbers go out as decimal text rather than JSON numbers: 42 becomes the string "42".
Json::Value Number(long long value) { return Json::Value(std::to_string(value)); }

// The members every event about one transcribed file carries.
Json::Value FileMembers(const CMediaTextJob& job) {
    Json::Value ext(Json::objectValue);
    ext["format"] = Text(job.ext);
    ext["file_size"] = Text(job.sizeText);
    ext["file_duration"] = Text(job.durationText);
    return ext;
}

// The long-text service's voice kinds by voice number.
std::wstring VoiceKind(int voiceIndex) {
    // Voice number 2, negative numbers and anything above 4 give an empty kind, which
    // ReportLongTextToVoice then sends as an empty string.
    switch (voiceIndex) {
    case 0:
        return L"标准女声";
    case 1:
        return L"标准男声";
    case 3:
        return L"情感女声";
    case 4:
        return L"情感男声";
    default:
        return {};
    }
}

}  // namespace

// Swaps the pointer and returns the old one so the caller can restore it later; passing null sends
// events back to the account's reporter and switch.
IUsageStatistics* CBLLUsageEvents::SetStatistics(IUsageStatistics* statistics) {
    IUsageStatistics* previous = g_statistics;
    g_statistics = statistics;
    return previous;
}

IUsageStatistics* CBLLUsageEvents::GetStatistics() { return g_statistics; }

bool CBLLUsageEvents::IsEnabled() const {
    if (g_statistics)
        return g_statistics->IsEnabled();
    // With no statistics set, the switch comes from the account given at construction, or from the
    // process-wide account when that was null; a missing server configuration counts as off.
    CBLLAccount& account = m_account ? *m_account : CBLLAccount::Instance();
    IAccountServerConfig* config = account.GetServerConfig();
    return config && config->GetStatisticsSwitch() == L"1";
}

void CBLLUsageEvents::Report(const std::wstring& button, const Json::Value& extData) {
    Json::Value event(Json::objectValue);
    event["window"] = "MainWnd";
    event["type"] = "click";
    event["button"] = Text(button);
    event["ext_data"] = extData;
    // Serialised compactly and widened again, because both reporters take the event as wide text.
    const std::wstring text = Utf82Unicode(CJsonCppData::ToJsonText(event, JsonLayout::Compact));
    // Once statistics are set they receive every event, and the account reporter is bypassed
    // entirely.
    if (g_statistics) {
        g_statistics->Report(kUsageEvent, text);
        return;
    }
    CBLLAccount& account = m_account ? *m_account : CBLLAccount::Instance();
    // With no reporter the event is dropped silently.
    if (IAccountReporter* reporter = account.GetReporter())
        reporter->Report(kUsageEvent, text);
}

void CBLLUsageEvents::ReportAnchorUse(const CSpeechScript& script) {
    auto settings = CServiceSettings::Current();
    // This check is on the URL, not on IsEnabled; its only caller has already checked the switch.
    if (settings->webServiceUrl.empty())
        return;
    CBLLAccount& account = m_account ? *m_account : CBLLAccount::Instance();
    IAccountInstall* install = account.GetInstallInfo();
    IAccountProduct* product = account.GetProductInfo();
    // One nonce serves the whole run, so from one segment's request to the next only ah_id changes
    // in both the signature and the query.
    const std::wstring nonce = RandomString(32);
    // Missing install or product info is sent as empty values, which are still signed.
    const std::wstring installId = install ? install->GetInstallId() : std::wstring();
    const std::wstring machineId = product ? product->GetMachineId() : std::wstring();
    const std::wstring version = product ? product->GetVersionInformation() : std::wstring();
    const std::wstring key = Utf82Unicode(settings->webServiceKey);
    const std::string base = CServiceSettings::JoinUrl(settings->webServiceUrl, kAnchorUsePath);
    // An empty script sends nothing, and a voice used by several segments is reported once for
    // each of them.
    for (int i = 0; i < script.Count(); ++i) {
        const std::wstring voiceId = std::to_wstring(script.Get(i).anchor.ah_id);
        // The signature covers the members in alphabetical order, the query keeps its own.
        const std::wstring signing = L"{\"ah_id\":\"" + voiceId + L"\",\"install\":\"" + installId + L"\",\"m_id\":\"" +
                                     machineId + L"\",\"nonce_str\":\"" + nonce + L"\",\"version_information\":\"" +
                                     version + L"\"}" + key;
        const std::wstring query = L"ah_id=" + voiceId + L"&install=" + installId + L"&m_id=" + machineId +
                                   L"&version_information=" + version + L"&nonce_str=" + nonce + L"&sign=" +
                                   Md5HexOfWString(signing, HexCase::Upper);
        // All parameters travel in the URL; the POST body stays empty.
        CCurlHttpPost post(base + Unicode2Utf8(query), "", 0, 0, false);
        post.UseServiceBounds(*settings);
        post.setPostData("");
        // The answer and any failure are of no consequence to the run.
        post.request();
    }
}

void CBLLUsageEvents::ReportTextToVoice(const CConvertSettings& settings, const CSpeechScript& script) {
    if (!IsEnabled())
        return;
    Json::Value anchors(Json::objectValue);
    const int count = script.Count();
    anchors["anchor_num"] = Number(count);
    Json::Value messages(Json::objectValue);
    for (int i = 0; i < count; ++i) {
        const CAnchorParam segment = script.Get(i);
        Json::Value voice(Json::objectValue);
        voice["anchor_name"] = Text(segment.anchor.displayName);
        voice["volume"] = Number(segment.volume);
        voice["speed"] = Number(segment.speed);
        voice["tone"] = Number(segment.tone);
        // Keys number the segments from 1, so segment i = 2 is filed under the prefix followed by
        // "3"; each key is unique, so no segment overwrites another.
        messages[Unicode2Utf8(L"主播" + std::to_wstring(i + 1) + L"：")] = voice;
    }
    anchors["anchor_msg"] = messages;

    Json::Value ext(Json::objectValue);
    ext["function_module"] = Text(L"文字转语音模块");
    ext["export_format"] = Text(settings.m_audioFormat);
    ext["homograph_sign"] = Number(script.hasPolyphoneMarks);
    ext["stop_sign"] = Number(script.hasPauseMarks);
    ext["anchor_param"] = anchors;
    ext["bgm"] = Number(script.addMusic);
    ext["bgm_loop"] = Number(script.loopMusic);
    ext["voice_low"] = Number(script.ducking);
    ext["voice_delay"] = Number(script.headPause);
    ext["bgm_delay"] = Number(script.tailPause);
    Report(kStartButton, ext);
    // Runs only after the click event has been handed on, and only when IsEnabled passed above.
    ReportAnchorUse(script);
}

void CBLLUsageEvents::ReportLongTextToVoice(const CExportResult& result, const CAudioFormatSettings& audio) {
    if (!IsEnabled())
        return;
    Json::Value ext(Json::objectValue);
    ext["function_module"] = Text(L"文本转语音模块");
    // The voice number is sent as a kind name rather than as the number itself.
    ext["anchor_param"] = Text(VoiceKind(audio.m_voiceIndex));
    ext["volume"] = Number(audio.m_volume);
    ext["speed"] = Number(audio.m_speed);
    ext["tone"] = Number(audio.m_tone);
    ext["bgm"] = Number(audio.m_addMusic);
    ext["bgm_loop"] = Number(audio.m_loop);
    ext["voice_low"] = Number(audio.m_ducking);
    Json::Value formats(Json::objectValue);
    // Each extension from GetCountsAsText becomes a member whose value is that extension's count
    // text.
    for (const auto& [extension, countText] : result.GetCountsAsText())
        formats[Unicode2Utf8(extension)] = Text(countText);
    ext["format"] = formats;
    Json::Value counts(Json::objectValue);
    counts["success_count"] = Number(result.GetSuccessCount());
    counts["failures_count"] = Number(result.GetFailureCount());
    ext["result"] = counts;
    Report(kStartButton, ext);
}

void CBLLUsageEvents::ReportVoiceToText(const CMediaTextJob& job, const std::wstring& button,
                                        const std::wstring& language, int success, const std::wstring& errorText) {
    if (!IsEnabled())
        return;
    // Starts from the file's format, size and duration, then adds the members of this feature.
    Json::Value ext = FileMembers(job);
    ext["function_module"] = Text(L"语音转文字模块");
    ext["language_type"] = Text(language);
    // Any non-zero success is reported as "1".
    ext["result"] = Number(success ? 1 : 0);
    ext["fail_reason"] = Text(errorText);
    Report(button, ext);
}

void CBLLUsageEvents::ReportTranslate(const CMediaTextJob& job, const std::wstring& translatedText) {
    if (!IsEnabled())
        return;
    Json::Value ext = FileMembers(job);
    // job.extraText is sent as the text before the change, and the caller supplies the text after
    // it; ReportSaveEdit pairs them the same way.
    ext["translate_before"] = Text(job.extraText);
    ext["translate_after"] = Text(translatedText);
    Report(L"<文本翻译>按钮", ext);
}

void CBLLUsageEvents::ReportSaveEdit(const CMediaTextJob& job, const std::wstring& editedText) {
    if (!IsEnabled())
        return;
    Json::Value ext = FileMembers(job);
    ext["edit_before"] = Text(job.extraText);
    ext["edit_after"] = Text(editedText);
    Report(L"<保存编辑>按钮", ext);
}
