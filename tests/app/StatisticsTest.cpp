// The usage record and the statistics reporter over a recording reporter.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/CAccountUsageReporter.h"
#include "app/CBLLStatistics.h"
#include "app/CCodeData.h"
#include "foundation/Base64.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "engine/CBLLUsageEvents.h"
#include "engine/TaskJobs.h"
#include "foundation/StrConvert.h"
#include "platform/account/CUsageChannel.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CFakeAccountService.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CRecordingUsageReporter.h"
#include "ui/main/bars/CAccountServiceAdapter.h"

namespace {

using Reports = std::vector<std::pair<std::wstring, std::wstring>>;

// Each test gets its own recording reporter and a statistics object that reports into it. Whether
// reporting is on is read from the reporter's server map under kServerStatisticsSwitch, so a test
// turns it on or off by writing that entry.
class StatisticsTest : public ::testing::Test {
protected:
    // The value is stored exactly as given, with no trimming, so the rows with blanks reach the
    // statistics unchanged.
    void SetSwitch(const std::wstring& value) { m_reporter.server[IUsageReporter::kServerStatisticsSwitch] = value; }

    CRecordingUsageReporter m_reporter;
    // Declared after m_reporter, so the reporter is already constructed when its address is handed
    // over; members are built in declaration order.
    CBLLStatistics m_statistics{&m_reporter};
};

// Reporting is on only when the switch text is exactly "1". A missing entry, empty text, a leading
// or trailing blank, or "11" all leave it off. A failed page goes out under event "3", with the
// address carried in Base64 inside ext_data.
TEST_F(StatisticsTest, AFailedPageIsReportedOnlyWhileTheSwitchIsExactlyOne) {
    // Both the host and the query are non-ASCII, so the encoding covers multi-byte UTF-8 and not
    // only plain ASCII.
    const std::wstring url = L"https://www.例子.test/页面?名=值";
    const std::string encoded = "aHR0cHM6Ly93d3cu5L6L5a2QLnRlc3Qv6aG16Z2iP+WQjT3lgLw=";
    // The record's keys come out in sorted order. Button and window are present as empty strings,
    // and the type is "process".
    const std::wstring expected = L"{\"button\":\"\",\"ext_data\":{\"describe\":\"load_web_page_fail\",\"url\":\"" +
                                  Utf82Unicode(encoded) + L"\"},\"type\":\"process\",\"window\":\"\"}";
    struct Row {
        const wchar_t* name;
        const wchar_t* value;  // null: the position is missing
        bool reported;
    } rows[] = {
        {L"1", L"1", true},         {L"0", L"0", false},        {L"empty", L"", false}, {L"missing", nullptr, false},
        {L"space 1", L" 1", false}, {L"1 space", L"1 ", false}, {L"11", L"11", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.name));
        // The reports and the server map are both cleared for each row, so no earlier row's switch
        // can carry over. The null row then leaves no entry at all.
        m_reporter.reports.clear();
        m_reporter.server.clear();
        if (row.value)
            SetSwitch(row.value);
        // For each row, IsEnabled and whether the page report is actually sent must agree.
        EXPECT_EQ(m_statistics.IsEnabled(), row.reported);
        m_statistics.ReportLoadWebPageFail(url);
        if (row.reported) {
            EXPECT_EQ(m_reporter.reports, (Reports{{L"3", expected}}));
        } else {
            EXPECT_TRUE(m_reporter.reports.empty());
        }
    }
    // The expected Base64 is that of the address's UTF-8 bytes.
    const std::string utf8 = Unicode2Utf8(url);
    EXPECT_EQ(Base64EncodeBytes(utf8.data(), utf8.size()), encoded);
}

// ToString leaves the record unchanged, so a second call gives the same text. ToWString is the
// wide form of that same UTF-8 text. Keys are sorted (button, ext_data, type, window) whatever
// order the setters ran in.
TEST_F(StatisticsTest, ARecordWrittenTwiceGivesTheSameText) {
    CCodeData record;
    record.SetWindow(L"MainWnd");
    record.SetButton(L"<开始转换>按钮");
    record.SetType(L"click");
    record.SetExtString(L"format", L"mp3");
    const std::string first = record.ToString();
    EXPECT_EQ(record.ToString(), first);
    EXPECT_EQ(record.ToWString(), Utf82Unicode(first));
    EXPECT_EQ(
        first,
        "{\"button\":\"<开始转换>按钮\",\"ext_data\":{\"format\":\"mp3\"},\"type\":\"click\",\"window\":\"MainWnd\"}");
    // Details set later show in the next text, once.
    record.SetExtString(L"count", L"2");
    // The detail added later is sorted in too: "count" lands before "format" although it was set
    // after it.
    EXPECT_EQ(record.ToString(),
              "{\"button\":\"<开始转换>按钮\",\"ext_data\":{\"count\":\"2\",\"format\":\"mp3\"},"
              "\"type\":\"click\",\"window\":\"MainWnd\"}");
}

// The record stores a copy of the object, so renaming voice after SetExtObject still prints the
// first name. Array elements keep their order. Fields never set, here button and window, are left
// out of the text rather than written empty.
TEST_F(StatisticsTest, ExtHoldsObjectsAndArraysAsCopies) {
    CCodeData record;
    record.SetType(L"click");
    CqJsonCpp voice;
    voice.SetString(L"name", L"小云");
    record.SetExtObject(L"voice", voice);
    voice.SetString(L"name", L"changed");
    record.SetExtStringArray(L"files", {L"a.mp3", L"b.mp3"});
    CqJsonCpp row;
    row.SetString(L"id", L"7");
    record.SetExtObjectArray(L"rows", {row});
    EXPECT_EQ(record.ToString(),
              "{\"ext_data\":{\"files\":[\"a.mp3\",\"b.mp3\"],\"rows\":[{\"id\":\"7\"}],"
              "\"voice\":{\"name\":\"小云\"}},\"type\":\"click\"}");
}

// Report sends the record under the event given even with the switch at "0". The switch is tested
// only by the specific report helpers, such as ReportLoadWebPageFail and ReportInvitation.
TEST_F(StatisticsTest, ReportHandsTheRecordOnWithoutTestingTheSwitch) {
    SetSwitch(L"0");
    CCodeData record;
    record.SetType(L"click");
    record.SetExtString(L"k", L"v");
    m_statistics.Report(L"1", record);
    EXPECT_EQ(m_reporter.reports, (Reports{{L"1", L"{\"ext_data\":{\"k\":\"v\"},\"type\":\"click\"}"}}));
}

// A fresh statistics object answers "other" for function_module and "title" for trigger_position,
// and an empty string for an unknown key. SetContext overwrites an entry in place.
TEST_F(StatisticsTest, TheContextStartsWithTwoEntriesAndCreatesMissingKeysEmpty) {
    EXPECT_EQ(m_statistics.GetContext(L"function_module"), L"other");
    EXPECT_EQ(m_statistics.GetContext(L"trigger_position"), L"title");
    EXPECT_EQ(m_statistics.GetContext(L"missing"), L"");
    m_statistics.SetContext(L"function_module", L"text2audio");
    EXPECT_EQ(m_statistics.GetContext(L"function_module"), L"text2audio");
}

// The invitation is gated by the switch: nothing goes out until it is "1". It is then sent under
// event "1", with window "MainWnd" and the context's current function_module in ext_data.
TEST_F(StatisticsTest, TheInvitationCarriesTheContextsModule) {
    m_statistics.SetContext(L"function_module", L"voice2text");
    m_statistics.ReportInvitation();
    EXPECT_TRUE(m_reporter.reports.empty());
    SetSwitch(L"1");
    m_statistics.ReportInvitation();
    EXPECT_EQ(m_reporter.reports,
              (Reports{{L"1",
                        L"{\"button\":\"\",\"ext_data\":{\"event_type\":\"invitation\",\"function_module\":"
                        L"\"voice2text\"},\"type\":\"process\",\"window\":\"MainWnd\"}"}}));
}

// ReportLogText parses a text holding log_type and a log_content object. The content becomes the
// record, and a missing or empty window is filled with "MainWnd" while a non-empty one is kept.
// log_type, written as a string or a whole number, becomes the event name. The result tells
// whether anything was sent.
TEST_F(StatisticsTest, AReadyLogTextGoesOnUnderItsType) {
    SetSwitch(L"1");
    struct Row {
        const char* name;
        std::wstring text;
        bool sent;
        std::wstring eventName;
        std::wstring json;
    } rows[] = {
        {"empty window filled", LR"({"log_type":"1","log_content":{"window":"","type":"click"}})", true, L"1",
         LR"({"type":"click","window":"MainWnd"})"},
        {"missing window filled", LR"({"log_type":"3","log_content":{"type":"process"}})", true, L"3",
         LR"({"type":"process","window":"MainWnd"})"},
        {"own window kept", LR"({"log_type":2,"log_content":{"window":"Dlg","n":1}})", true, L"2",
         LR"({"n":1,"window":"Dlg"})"},
        {"not JSON", L"{log_type", false, L"", L""},
        {"no type", LR"({"log_content":{"window":""}})", false, L"", L""},
        {"content not an object", LR"({"log_type":"1","log_content":"x"})", false, L"", L""},
        {"an array", LR"([1,2])", false, L"", L""},
        {"a type above the signed 64-bit range", LR"({"log_type":18446744073709551615,"log_content":{"window":"D"}})",
         true, L"18446744073709551615", LR"({"window":"D"})"},
        {"a whole real above the signed range", LR"({"log_type":1e19,"log_content":{"window":"D"}})", true,
         L"10000000000000000000", LR"({"window":"D"})"},
        {"a type beyond 64 bits", LR"({"log_type":1e20,"log_content":{"window":"D"}})", false, L"", L""},
        {"a type that is an object", LR"({"log_type":{"a":1},"log_content":{"window":"D"}})", false, L"", L""},
    };
    // The switch stays "1" for every row, so a false result here comes from the text alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_reporter.reports.clear();
        // Integer log types up to the largest unsigned 64-bit value pass as decimal text, and so
        // does 1e19, written out in full digits. 1e20 does not fit in 64 bits and is refused, as
        // is an object.
        EXPECT_EQ(m_statistics.ReportLogText(row.text), row.sent);
        if (row.sent) {
            EXPECT_EQ(m_reporter.reports, (Reports{{row.eventName, row.json}}));
        } else {
            EXPECT_TRUE(m_reporter.reports.empty());
        }
    }
    // With the switch at "0", even a well-formed text returns false and sends nothing.
    SetSwitch(L"0");
    EXPECT_FALSE(m_statistics.ReportLogText(LR"({"log_type":"1","log_content":{}})"));
    EXPECT_TRUE(m_reporter.reports.empty());
}

// Instance hands back one object for the whole process. With no reporter attached it is off, so
// the first call sends nothing. The switch is set before attaching the reporter, so only the
// second call reaches it.
TEST_F(StatisticsTest, TheProcessWideStatisticsReportNothingWithoutAReporter) {
    CBLLStatistics& statistics = CBLLStatistics::Instance();
    EXPECT_EQ(&statistics, &CBLLStatistics::Instance());
    EXPECT_FALSE(statistics.IsEnabled());
    statistics.ReportLoadWebPageFail(L"https://x.test/");
    SetSwitch(L"1");
    statistics.SetReporter(&m_reporter);
    statistics.ReportLoadWebPageFail(L"https://x.test/");
    // Detaching matters because m_reporter dies with this fixture, while the process-wide object
    // outlives it.
    statistics.SetReporter(nullptr);
    ASSERT_EQ(m_reporter.reports.size(), 1u);
    EXPECT_EQ(m_reporter.reports[0].first, L"3");
}

// Here the switch comes from the account service's server map. Each report becomes one line in the
// channel's file: the event, a tab, the JSON, then a newline. The first call comes before the
// switch is set and so writes nothing.
TEST(AccountUsageReporterTest, AFailedPageBecomesOneLineOfTheUsageChannel) {
    CTempFolder folder;
    CUsageChannel channel(folder.File("usage_events.log"));
    CFakeAccountService account;
    CAccountUsageReporter reporter(account, channel);
    CBLLStatistics statistics(&reporter);
    statistics.ReportLoadWebPageFail(L"https://x.test/");
    account.server[IUsageReporter::kServerStatisticsSwitch] = L"1";
    statistics.ReportLoadWebPageFail(L"https://x.test/");
    EXPECT_EQ(ReadFileBytes(folder.File("usage_events.log")),
              "3\t{\"button\":\"\",\"ext_data\":{\"describe\":\"load_web_page_fail\",\"url\":"
              "\"aHR0cHM6Ly94LnRlc3Qv\"},\"type\":\"process\",\"window\":\"\"}\n");
}

// This follows an engine event through the static statistics hook of CBLLUsageEvents, then
// CBLLStatistics and the account usage reporter, down to the account root. The loader's lambda
// moves the library out when it loads, so root is kept beforehand for inspection.
TEST(ProgramUsageEventsTest, TheEnginesEventsReachTheAccountLibraryThroughTheStatistics) {
    auto library = std::make_unique<CRecordingAccountRoot>();
    CRecordingAccountRoot* root = library.get();
    CBLLAccount account(std::make_unique<CBLLAccountLoader>(
        [&library]() -> std::unique_ptr<IAccountRoot> { return std::move(library); }));
    CAccountServiceAdapter service(account);
    CAccountUsageReporter reporter(service, account);
    CBLLStatistics statistics(&reporter);
    // The previous hook is saved here and restored at the end. Otherwise the hook would keep
    // pointing at this test's local statistics object after it is destroyed.
    IUsageStatistics* previous = CBLLUsageEvents::SetStatistics(&statistics);
    CMediaTextJob job;
    job.ext = L"wav";
    CBLLUsageEvents events(&account);
    const struct {
        const wchar_t* value;
        size_t reports;
    } rows[] = {{L"0", 0}, {L"", 0}, {L" 1", 0}, {L"1", 1}};
    // Only "1" reports; "0", empty text and " 1" send nothing. Because the reports are cleared
    // before each row, the single report left at the end comes from the last row.
    for (const auto& row : rows) {
        SCOPED_TRACE(Unicode2Utf8(row.value));
        root->statisticsSwitch = row.value;
        root->reports.clear();
        events.ReportVoiceToText(job, L"<开始转换>按钮", L"zh", 1, L"");
        EXPECT_EQ(root->reports.size(), row.reports);
    }
    CBLLUsageEvents::SetStatistics(previous);
    ASSERT_EQ(root->reports.size(), 1u);
    EXPECT_EQ(root->reports[0].first, L"1");
    // The voice-to-text event names its module in function_module, in the text shown here.
    EXPECT_NE(root->reports[0].second.find(L"\"function_module\":\"语音转文字模块\""), std::wstring::npos)
        << Unicode2Utf8(root->reports[0].second);
}

}  // namespace
