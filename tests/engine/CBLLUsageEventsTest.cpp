#include <gtest/gtest.h>

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CAudioFormatSettings.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLAccountLoader.h"
#include "engine/CBLLUsageEvents.h"
#include "engine/CConvertSettings.h"
#include "engine/CExportResult.h"
#include "engine/CSpeechScript.h"
#include "engine/IUsageStatistics.h"
#include "engine/TaskJobs.h"
#include "foundation/CJsonCppReader.h"
#include "foundation/StrConvert.h"
#include "net/CServiceSettings.h"
#include "tests/engine/fakes/CRecordingAccountRoot.h"
#include "tests/support/CStandInServer.h"
#include "tests/support/CWebServiceStandIn.h"
#include "tests/support/StandInSettings.h"

namespace {

// The events over a recording account library (statistics on unless a test turns them off),
// with the web service on a local server for the anchor-use reports.
class CBLLUsageEventsTest : public ::testing::Test {
protected:
    // A wrapper over a new recording library; *root receives the library.
    static std::unique_ptr<CBLLAccount> MakeAccount(CRecordingAccountRoot** root) {
        // The raw pointer is read before the unique_ptr is moved out through the loader's factory
        // lambda, so tests can still see the library's recorded state through m_root.
        auto library = std::make_unique<CRecordingAccountRoot>();
        *root = library.get();
        return std::make_unique<CBLLAccount>(std::make_unique<CBLLAccountLoader>(
            [&library]() -> std::unique_ptr<IAccountRoot> { return std::move(library); }));
    }

    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_web = std::make_unique<CWebServiceStandIn>(*m_server, kTestWebServiceKey);
        // Short request bounds keep the fault test, where the server stalls, from hanging; the web
        // service address and key then point at this server.
        CServiceSettings settings = ShortBoundSettings(1000);
        settings.webServiceUrl = m_server->BaseUrl() + "/";
        settings.webServiceKey = kTestWebServiceKey;
        // Replace swaps the settings the events read for every request; TearDown resets them so a
        // later test does not meet this server's address.
        CServiceSettings::Replace(settings);
    }
    void TearDown() override { CServiceSettings::Replace(CServiceSettings()); }

    // Every event handed to the reporter, parsed; the event name must be "1".
    std::vector<Json::Value> Events() {
        std::vector<Json::Value> events;
        CJsonCppReader reader;
        // EXPECT rather than ASSERT keeps going, so every bad report is listed and still added to
        // the result in its original order.
        for (const auto& [name, text] : m_root->reports) {
            EXPECT_EQ(name, L"1");
            Json::Value event;
            EXPECT_TRUE(reader.Parse(Unicode2Utf8(text), event)) << Unicode2Utf8(text);
            EXPECT_EQ(event["window"].asString(), "MainWnd");
            EXPECT_EQ(event["type"].asString(), "click");
            events.push_back(event);
        }
        return events;
    }

    // Each field shows up again in an event: durationText as file_duration, extraText as
    // translate_before and ext as the save-edit format.
    static CMediaTextJob Job() {
        CMediaTextJob job;
        job.ext = L"mp3";
        job.sizeText = L"1.2MB";
        job.durationText = L"00:01:05";
        job.extraText = L"识别结果";
        return job;
    }

    // A script of one segment per voice id.
    static std::unique_ptr<CSpeechScript> Script(const std::vector<int64_t>& voiceIds) {
        // Segment i gets tone i - 1, so three segments give -1, 0 and 1, and only index 1 is named
        // 小刚; the first test reads these back.
        auto script = std::make_unique<CSpeechScript>();
        for (size_t i = 0; i < voiceIds.size(); ++i) {
            CAnchorParam segment;
            segment.anchor.ah_id = voiceIds[i];
            segment.anchor.displayName = i == 1 ? L"小刚" : L"小云";
            segment.volume = 10;
            segment.speed = 100;
            segment.tone = static_cast<int>(i) - 1;
            script->Set(static_cast<int>(i), segment);
        }
        return script;
    }

    // Members initialise in declaration order: m_root must come before m_account because
    // MakeAccount writes it, and m_events must follow m_account, whose pointer it keeps.
    CRecordingAccountRoot* m_root = nullptr;
    std::unique_ptr<CBLLAccount> m_account = MakeAccount(&m_root);
    CBLLUsageEvents m_events{m_account.get()};
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CWebServiceStandIn> m_web;
};

}  // namespace

TEST_F(CBLLUsageEventsTest, TextRunListsEverySegmentUnderItsNumberedKey) {
    auto scriptOwner = Script({101, 102, 103});
    CSpeechScript& script = *scriptOwner;
    script.addMusic = 1;
    script.headPause = 2;
    script.tailPause = 3;
    CConvertSettings settings;
    settings.m_audioFormat = L"wav";
    // One run gives one event however many segments the script has; its ext_data is checked field
    // by field below.
    m_events.ReportTextToVoice(settings, script);

    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    const Json::Value& ext = events[0]["ext_data"];
    EXPECT_EQ(events[0]["button"].asString(), "<开始转换>按钮");
    EXPECT_EQ(ext["function_module"].asString(), "文字转语音模块");
    EXPECT_EQ(ext["export_format"].asString(), "wav");
    // Every value comes back as a JSON string: addMusic 1 becomes "1", headPause goes to
    // voice_delay and tailPause to bgm_delay.
    EXPECT_EQ(ext["bgm"].asString(), "1");
    EXPECT_EQ(ext["voice_delay"].asString(), "2");
    EXPECT_EQ(ext["bgm_delay"].asString(), "3");
    // anchor_num counts the segments, and anchor_msg holds one entry per segment under a key
    // numbered from 1, so segment index 2 is "主播3：".
    EXPECT_EQ(ext["anchor_param"]["anchor_num"].asString(), "3");
    const Json::Value& messages = ext["anchor_param"]["anchor_msg"];
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages["主播2："]["anchor_name"].asString(), "小刚");
    EXPECT_EQ(messages["主播1："]["speed"].asString(), "100");
    EXPECT_EQ(messages["主播1："]["volume"].asString(), "10");
    EXPECT_EQ(messages["主播3："]["tone"].asString(), "1");
}

TEST_F(CBLLUsageEventsTest, LongTextRunNamesTheVoiceKindAndCountsFiles) {
    const struct {
        int voiceIndex;
        const char* kind;
    } rows[] = {{0, "标准女声"}, {1, "标准男声"}, {2, ""}, {3, "情感女声"}, {4, "情感男声"}, {5, ""}};
    CExportResult result;
    // Two files are counted and one each succeeds and fails, so both counts read "1"; format
    // counts files per extension, giving docx "1".
    result.AddFileCount(L"/a/one.txt", 1);
    result.AddFileCount(L"/a/two.docx", 1);
    result.AddSuccess(L"/a/one.txt");
    result.AddFailureReason(L"/a/two.docx", L"上传数据失败");
    for (const auto& row : rows) {
        CAudioFormatSettings audio;
        audio.m_voiceIndex = row.voiceIndex;
        // One report per row, so the events line up with the rows by index.
        m_events.ReportLongTextToVoice(result, audio);
    }
    const auto events = Events();
    ASSERT_EQ(events.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].voiceIndex);
        const Json::Value& ext = events[i]["ext_data"];
        EXPECT_EQ(ext["anchor_param"].asString(), rows[i].kind);
        EXPECT_EQ(ext["result"]["success_count"].asString(), "1");
        EXPECT_EQ(ext["result"]["failures_count"].asString(), "1");
        EXPECT_EQ(ext["format"]["docx"].asString(), "1");
        // speed comes from a default CAudioFormatSettings, because only m_voiceIndex is set in the
        // loop.
        EXPECT_EQ(ext["speed"].asString(), "6");
    }
}

TEST_F(CBLLUsageEventsTest, FileEventsCarryTheJobAndTheCallersTexts) {
    // The button text and failure reason are passed through unchanged; the result 0 shows up as
    // the string "0".
    m_events.ReportVoiceToText(Job(), L"列表中的<单个转换>icon", L"zh", 0, L"上传数据失败");
    m_events.ReportTranslate(Job(), L"translated");
    m_events.ReportSaveEdit(Job(), L"edited");
    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["button"].asString(), "列表中的<单个转换>icon");
    EXPECT_EQ(events[0]["ext_data"]["function_module"].asString(), "语音转文字模块");
    EXPECT_EQ(events[0]["ext_data"]["result"].asString(), "0");
    EXPECT_EQ(events[0]["ext_data"]["fail_reason"].asString(), "上传数据失败");
    EXPECT_EQ(events[0]["ext_data"]["language_type"].asString(), "zh");
    EXPECT_EQ(events[0]["ext_data"]["file_duration"].asString(), "00:01:05");
    EXPECT_EQ(events[1]["button"].asString(), "<文本翻译>按钮");
    EXPECT_EQ(events[1]["ext_data"]["translate_before"].asString(), "识别结果");
    EXPECT_EQ(events[1]["ext_data"]["translate_after"].asString(), "translated");
    EXPECT_EQ(events[2]["button"].asString(), "<保存编辑>按钮");
    EXPECT_EQ(events[2]["ext_data"]["edit_after"].asString(), "edited");
    EXPECT_EQ(events[2]["ext_data"]["format"].asString(), "mp3");
}

TEST_F(CBLLUsageEventsTest, NothingAtAllIsSentUnlessTheSwitchIsExactlyOne) {
    // The switch must equal "1" exactly: "0", the empty string and " 1" with a leading space each
    // turn off every report method.
    for (const wchar_t* value : {L"0", L"", L" 1"}) {
        SCOPED_TRACE(Unicode2Utf8(value));
        m_root->statisticsSwitch = value;
        CAudioFormatSettings audio;
        m_events.ReportSaveEdit(Job(), L"edited");
        m_events.ReportTranslate(Job(), L"translated");
        m_events.ReportVoiceToText(Job(), L"<开始转换>按钮", L"zh", 1, L"");
        m_events.ReportLongTextToVoice(CExportResult(), audio);
        m_events.ReportTextToVoice(CConvertSettings(), *Script({101, 102}));
    }
    EXPECT_TRUE(Events().empty());
    // No request reaching the server shows that the anchor-use posts are held back by the same
    // switch as the events.
    EXPECT_TRUE(m_server->Requests().empty());
}

// The shell's statistics as the events see them: a switch and the records handed on.
class CRecordingStatistics : public IUsageStatistics {
public:
    bool IsEnabled() const override { return enabled; }
    void Report(const std::wstring& name, const std::wstring& json) override { reports.emplace_back(name, json); }

    bool enabled = false;
    std::vector<std::pair<std::wstring, std::wstring>> reports;
};

TEST_F(CBLLUsageEventsTest, TheProgramsStatisticsTakeTheEventsAndDecideWhetherAnyIsSent) {
    CRecordingStatistics statistics;
    // SetStatistics returns the one it replaces; it is put back before the ASSERT below, so a
    // failure cannot leave this stack object installed.
    IUsageStatistics* previous = CBLLUsageEvents::SetStatistics(&statistics);
    EXPECT_EQ(CBLLUsageEvents::GetStatistics(), &statistics);
    // The account's own switch is on; the statistics' switch is what counts.
    m_events.ReportTextToVoice(CConvertSettings(), *Script({101}));
    m_events.ReportVoiceToText(Job(), L"<开始转换>按钮", L"zh", 1, L"");
    // With the installed statistics turned off, nothing is recorded and no anchor-use request is
    // made, although the account's own switch is on.
    EXPECT_TRUE(statistics.reports.empty());
    EXPECT_TRUE(m_server->Requests().empty());

    statistics.enabled = true;
    m_events.ReportTextToVoice(CConvertSettings(), *Script({101}));
    m_events.ReportVoiceToText(Job(), L"<开始转换>按钮", L"zh", 0, L"失败");
    CBLLUsageEvents::SetStatistics(previous);
    ASSERT_EQ(statistics.reports.size(), 2u);
    // Events go to the installed statistics instead of the account library, which stays empty.
    EXPECT_TRUE(m_root->reports.empty());
    // Copying the records into the library lets Events() apply its shared checks to them.
    m_root->reports = statistics.reports;
    const std::vector<Json::Value> events = Events();
    EXPECT_EQ(events[0]["ext_data"]["function_module"].asString(), "文字转语音模块");
    EXPECT_EQ(events[1]["ext_data"]["fail_reason"].asString(), "失败");
    // Only the one-segment text run posts an anchor use; the voice-to-text report posts none.
    EXPECT_EQ(m_web->AnchorUses().size(), 1u);
}

TEST_F(CBLLUsageEventsTest, ThreeRolesGiveThreeSignedAnchorUsesSharingOneNonce) {
    m_events.ReportTextToVoice(CConvertSettings(), *Script({101, 102, 103}));
    ASSERT_EQ(Events().size(), 1u);
    const auto uses = m_web->AnchorUses();
    ASSERT_EQ(uses.size(), 3u);
    // The query parameters must arrive in exactly this order, with sign last.
    const std::vector<std::string> order = {"ah_id", "install", "m_id", "version_information", "nonce_str", "sign"};
    std::string nonce;
    for (size_t i = 0; i < uses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uses[i].verdict, "ok");
        std::vector<std::string> names;
        std::map<std::string, std::string> values;
        for (const auto& [name, value] : uses[i].query) {
            names.push_back(name);
            values[name] = value;
        }
        EXPECT_EQ(names, order);
        EXPECT_EQ(values["ah_id"], std::to_string(101 + i));
        EXPECT_EQ(values["install"], Unicode2Utf8(m_root->installId));
        EXPECT_EQ(values["m_id"], Unicode2Utf8(m_root->machineId));
        EXPECT_EQ(values["version_information"], Unicode2Utf8(m_root->versionInformation));
        // The nonce is 32 characters, and every request of one run carries the one taken at i ==
        // 0.
        EXPECT_EQ(values["nonce_str"].size(), 32u);
        if (i == 0)
            nonce = values["nonce_str"];
        EXPECT_EQ(values["nonce_str"], nonce);
    }
    // Each anchor use is a POST with an empty body, so all of its data travels in the query.
    for (const auto& request : m_server->RequestsTo(CWebServiceStandIn::kAnchorUsePath)) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.empty());
    }

    // The next run takes a nonce of its own.
    m_events.ReportTextToVoice(CConvertSettings(), *Script({101}));
    ASSERT_EQ(m_web->AnchorUses().size(), 4u);
    // Index 4 is nonce_str in the order above; a new run must draw a different nonce.
    EXPECT_NE(m_web->AnchorUses()[3].query[4].second, nonce);
}

TEST_F(CBLLUsageEventsTest, TwoRolesOfOneVoiceReportItsIdTwice) {
    // Segments with the same voice id are not merged: each segment posts its own use.
    m_events.ReportTextToVoice(CConvertSettings(), *Script({7, 7}));
    const auto uses = m_web->AnchorUses();
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].query[0], std::make_pair(std::string("ah_id"), std::string("7")));
    EXPECT_EQ(uses[1].query[0], std::make_pair(std::string("ah_id"), std::string("7")));
}

TEST_F(CBLLUsageEventsTest, AStalledOrBrokenWebServiceEndsEveryRequestWithinItsBound) {
    const struct {
        const char* name;
        StandInFault fault;
    } rows[] = {{"stalled", StandInFault::Stall},
                {"stalled midway", StandInFault::StallMidway},
                {"closed", StandInFault::CloseWithoutAnswer},
                {"error status", StandInFault::ErrorStatus}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Requests and reports are cleared for each row, so the counts below cover only this row's
        // run.
        m_server->ClearRequests();
        m_server->SetFault(CWebServiceStandIn::kAnchorUsePath, row.fault);
        m_root->reports.clear();
        m_events.ReportTextToVoice(CConvertSettings(), *Script({1, 2, 3}));
        // Each request gave up at its bound, so the next one was made; the event went first.
        EXPECT_EQ(m_server->RequestCount(CWebServiceStandIn::kAnchorUsePath), 3u);
        EXPECT_EQ(Events().size(), 1u);
        m_server->ClearFaults();
    }
}
