/*
 * Builds usage records and hands them to a borrowed reporter, which also supplies the switch that
 * enables them. The typed senders (web page failure, invitation, ready log text) test the switch
 * on every call, then build a CCodeData or JSON object. The plain Report overloads pass text on
 * unconditionally. The context map is shared state read by senders such as ReportInvitation.
 */
#include "app/CBLLStatistics.h"

#include <exception>
#include <memory>
#include <string>

#include <json/json.h>

#include "app/CCodeData.h"
#include "app/IUsageReporter.h"
#include "foundation/CBase64Ex.h"
#include "foundation/CqJsonCpp.h"
#include "foundation/StrConvert.h"
#include "net/JsonReply.h"

namespace {

constexpr const wchar_t* kMainWindow = L"MainWnd";

// The text of a JSON object, or false when the text is not one.
bool ParseObject(const std::string& text, Json::Value* value) {
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        return reader->parse(text.data(), text.data() + text.size(), value, &errors) && value->isObject();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

CBLLStatistics& CBLLStatistics::Instance() {
    // Made on the heap and never deleted, so it lives to the end of the process; it starts without
    // a reporter and stays disabled until SetReporter.
    static CBLLStatistics* instance = new CBLLStatistics();
    return *instance;
}

CBLLStatistics::CBLLStatistics(IUsageReporter* reporter)
    : m_reporter(reporter),
      m_context{{L"function_module", L"other"}, {L"trigger_position", L"title"}} {}

bool CBLLStatistics::IsEnabled() const {
    // The value must equal "1" exactly: "01" or " 1" leaves statistics off.
    return m_reporter && m_reporter->GetServerValue(IUsageReporter::kServerStatisticsSwitch) == L"1";
}

void CBLLStatistics::Report(const std::wstring& eventName, const CCodeData& record) {
    Report(eventName, record.ToWString());
}

void CBLLStatistics::Report(const std::wstring& eventName, const std::wstring& jsonText) {
    if (m_reporter)
        m_reporter->Report(eventName, jsonText);
}

void CBLLStatistics::ReportLoadWebPageFail(const std::wstring& url) {
    if (!IsEnabled())
        return;
    CCodeData record;
    record.SetWindow(L"");
    record.SetButton(L"");
    record.SetType(L"process");
    record.SetExtString(L"describe", L"load_web_page_fail");
    CBase64Ex base64;
    record.SetExtString(L"url", base64.EncodeString(url));
    Report(kProcessEvent, record);
}

void CBLLStatistics::ReportInvitation() {
    if (!IsEnabled())
        return;
    CCodeData record;
    record.SetWindow(kMainWindow);
    record.SetButton(L"");
    record.SetType(L"process");
    record.SetExtString(L"event_type", L"invitation");
    record.SetExtString(L"function_module", GetContext(L"function_module"));
    Report(kUsageEvent, record);
}

bool CBLLStatistics::ReportLogText(const std::wstring& jsonText) {
    if (!IsEnabled())
        return false;
    Json::Value log;
    if (!ParseObject(Unicode2Utf8(jsonText), &log))
        return false;
    // A copy: filling in "window" below leaves the parsed log untouched.
    Json::Value content = log["log_content"];
    if (!content.isObject())
        return false;
    // A text or a whole number within 64 bits; any other type names no event.
    std::string eventName;
    JsonScalarText(log, "log_type", eventName);
    if (eventName.empty())
        return false;
    const Json::Value& window = content["window"];
    // Indexing creates a missing "window" as null, so absent, null and empty all become "MainWnd",
    // while a number or other non-empty value is kept. Example:
    // {"log_type":"1","log_content":{"window":""}} reports event "1" with {"window":"MainWnd"}.
    if (window.isNull() || (window.isString() && window.asString().empty()))
        content["window"] = Unicode2Utf8(kMainWindow);
    if (m_reporter)
        m_reporter->Report(Utf82Unicode(eventName), Utf82Unicode(WriteJsonText(content, JsonLayout::Compact)));
    return true;
}
