#include <gtest/gtest.h>

#include <json/value.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/CAudioFormatSettings.h"
#include "engine/CBLLAccount.h"
#include "engine/CBLLUsageEvents.h"
#include "engine/CConvertSettings.h"
#include "engine/CExportResult.h"
#include "engine/CSpeechScript.h"
#include "engine/TaskJobs.h"
#include "foundation/CJsonCppReader.h"
#include "platform/account/CAccountService.h"
#include "tests/support/CTempFolder.h"

namespace {

class CBLLUsageEventsTest : public ::testing::Test {
protected:
    CBLLUsageEventsTest() : m_service(CAccountService::Options{m_folder.Path()}), m_account(&m_service) {}

    // Every event handed to the channel, parsed; the event name must be "1".
    std::vector<Json::Value> Events() {
        std::ifstream in(m_service.GetUsageChannel().FilePath());
        std::vector<Json::Value> events;
        CJsonCppReader reader;
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.substr(0, 2), "1\t");
            Json::Value event;
            EXPECT_TRUE(reader.Parse(line.substr(2), event)) << line;
            EXPECT_EQ(event["window"].asString(), "MainWnd");
            EXPECT_EQ(event["type"].asString(), "click");
            events.push_back(event);
        }
        return events;
    }

    static CMediaTextJob Job() {
        CMediaTextJob job;
        job.ext = L"mp3";
        job.sizeText = L"1.2MB";
        job.durationText = L"00:01:05";
        job.extraText = L"识别结果";
        return job;
    }

    CTempFolder m_folder;
    CAccountService m_service;
    CBLLAccount m_account;
    CBLLUsageEvents m_events{&m_account};
};

}  // namespace

TEST_F(CBLLUsageEventsTest, TextRunListsEverySegmentUnderItsNumberedKey) {
    CSpeechScript script;
    for (int i = 0; i < 3; ++i) {
        CAnchorParam segment;
        segment.anchor.displayName = i == 1 ? L"小刚" : L"小云";
        segment.volume = 10;
        segment.speed = 100;
        segment.tone = i - 1;
        script.Set(i, segment);
    }
    script.addMusic = 1;
    script.headPause = 2;
    script.tailPause = 3;
    CConvertSettings settings;
    settings.m_audioFormat = L"wav";
    m_events.ReportTextToVoice(settings, script);

    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    const Json::Value& ext = events[0]["ext_data"];
    EXPECT_EQ(events[0]["button"].asString(), "<开始转换>按钮");
    EXPECT_EQ(ext["function_module"].asString(), "文字转语音模块");
    EXPECT_EQ(ext["export_format"].asString(), "wav");
    EXPECT_EQ(ext["bgm"].asString(), "1");
    EXPECT_EQ(ext["voice_delay"].asString(), "2");
    EXPECT_EQ(ext["bgm_delay"].asString(), "3");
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
    result.AddFileCount(L"/a/one.txt", 1);
    result.AddFileCount(L"/a/two.docx", 1);
    result.AddSuccess(L"/a/one.txt");
    result.AddFailureReason(L"/a/two.docx", L"上传数据失败");
    for (const auto& row : rows) {
        CAudioFormatSettings audio;
        audio.m_voiceIndex = row.voiceIndex;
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
        EXPECT_EQ(ext["speed"].asString(), "6");
    }
}

TEST_F(CBLLUsageEventsTest, FileEventsCarryTheJobAndTheCallersTexts) {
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

TEST_F(CBLLUsageEventsTest, NothingIsSentWhileTheChannelIsDisabled) {
    m_service.GetUsageChannel().SetEnabled(false);
    m_events.ReportSaveEdit(Job(), L"edited");
    m_events.ReportTextToVoice(CConvertSettings(), CSpeechScript());
    EXPECT_TRUE(Events().empty());
}
