#pragma once

#include <map>
#include <string>

#include "engine/IUsageStatistics.h"

class CCodeData;
class IUsageReporter;

// The program's usage statistics: records handed to the account service's
// usage-report channel under an event name ("1" usage events, "3" process
// events) while the server configuration's statistics switch is exactly
// "1". Holds a context of named texts ("function_module" "other" and
// "trigger_position" "title" at the start).
//
// The process-wide reporter lives from its first use to the end of the
// process; without a reporter handed to it, it is disabled and reports
// nothing. The reporter is borrowed. The engine's usage events come through
// it as IUsageStatistics. UI thread only.
class CBLLStatistics : public IUsageStatistics {
public:
    static constexpr const wchar_t* kUsageEvent = L"1";
    static constexpr const wchar_t* kProcessEvent = L"3";

    // The process-wide statistics, made on first use.
    static CBLLStatistics& Instance();

    explicit CBLLStatistics(IUsageReporter* reporter = nullptr);

    void SetReporter(IUsageReporter* reporter) { m_reporter = reporter; }
    IUsageReporter* GetReporter() const { return m_reporter; }
    // The switch is read anew on every call.
    bool IsEnabled() const override;
    // Hands the record's text on without testing the switch: every sender tests it first.
    void Report(const std::wstring& eventName, const CCodeData& record);
    void Report(const std::wstring& eventName, const std::wstring& jsonText) override;
    // A web page that could not be loaded: its address as Base64 of its UTF-8 form.
    void ReportLoadWebPageFail(const std::wstring& url);
    // The rating invitation was shown, with the context's "function_module".
    void ReportInvitation();
    // A ready JSON text {"log_type": name, "log_content": {...}}: the content
    // goes on under that name, with "window" "MainWnd" when its own is empty.
    // False (nothing sent) when disabled or when the text is not of that form.
    bool ReportLogText(const std::wstring& jsonText);

    void SetContext(const std::wstring& key, const std::wstring& value) { m_context[key] = value; }
    // A missing key is created empty.
    const std::wstring& GetContext(const std::wstring& key) { return m_context[key]; }

private:
    IUsageReporter* m_reporter;
    std::map<std::wstring, std::wstring> m_context;
};
