#pragma once

#include <string>

class CAudioFormatSettings;
class CBLLAccount;
class CConvertSettings;
class CExportResult;
class CMediaTextJob;
class CSpeechScript;
class IUsageStatistics;

namespace Json {
class Value;
}  // namespace Json

// The usage events of the conversion features, each handed to the account service's reporter
// under the event name "1" as one compact JSON object: "window" "MainWnd", "type" "click", the
// "button" that started the work and the feature's "ext_data" (numbers as decimal text). A
// text run also reports each voice it used to the web service ("SaveAnchorUse": one signed
// POST per segment, one nonce per run, under the service settings' bounds; answers and
// failures are ignored). Nothing at all is sent unless the server configuration's statistics
// switch is exactly "1". The events go to the program's statistics once the shell has set them
// (SetStatistics), else straight to the account service's reporter. Keeps no state; UI thread.
class CBLLUsageEvents {
public:
    // account is borrowed; null: the process-wide wrapper.
    explicit CBLLUsageEvents(CBLLAccount* account = nullptr) : m_account(account) {}

    // The statistics every event goes through, switch included (borrowed; null: the account
    // service's reporter and switch). Returns the ones set before.
    static IUsageStatistics* SetStatistics(IUsageStatistics* statistics);
    static IUsageStatistics* GetStatistics();

    // A text run has ended: its format, marker flags, music options and every segment's voice.
    void ReportTextToVoice(const CConvertSettings& settings, const CSpeechScript& script);
    // A long-text run has ended: the voice kind, sliders, music options and the file counts.
    void ReportLongTextToVoice(const CExportResult& result, const CAudioFormatSettings& audio);
    // One audio or video file was transcribed (success 1) or failed (0).
    void ReportVoiceToText(const CMediaTextJob& job, const std::wstring& button, const std::wstring& language,
                           int success, const std::wstring& errorText);
    void ReportTranslate(const CMediaTextJob& job, const std::wstring& translatedText);
    void ReportSaveEdit(const CMediaTextJob& job, const std::wstring& editedText);

    // The web service's path of the anchor-use report.
    static constexpr const char* kAnchorUsePath = "Index/DoLoadInfo/SaveAnchorUse?";

private:
    bool IsEnabled() const;
    void Report(const std::wstring& button, const Json::Value& extData);
    void ReportAnchorUse(const CSpeechScript& script);

    CBLLAccount* m_account;
};
