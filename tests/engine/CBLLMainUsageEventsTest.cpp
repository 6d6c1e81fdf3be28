/*
 * Checks the usage event the engine reports when a media job's completion record arrives, for each
 * of three outcomes: cancelled, failed and succeeded. Done queues the job, hands the engine a
 * heap-allocated record as a WM_TASK_DONE message and then resets the state. Events then parses
 * every report the fake account root has collected as JSON. The test expects one event for a
 * failed or succeeded job and none for a cancelled one.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/CBLLMain.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "foundation/CJsonCppReader.h"
#include "foundation/StrConvert.h"
#include "tests/engine/fakes/CEngineTestBed.h"

namespace {

// The speech-to-text event as the engine sends it when a job's record arrives, over a
// recording account library with statistics on.
class CBLLMainUsageEventsTest : public CEngineTestBed {
protected:
    void SetUp() override {
        CEngineTestBed::SetUp();
        // This is set before MakeEngine, so the engine is built with the recording account already
        // in place.
        m_recordingAccount = true;
        MakeEngine();
    }

    void Done(const std::wstring& key, bool success, bool cancelled, const std::wstring& error) {
        // The job is queued in the media-list state and the state is put back to 0 afterwards, so
        // the record arrives for a known voice job.
        m_engine->SetState(CBLLMain::kStateMediaList);
        m_engine->GetTaskMgr().AddVoiceJob(key);
        // The record's address travels in WPARAM and the test never deletes it afterwards.
        auto* done = new CTaskResult;
        done->kind = CTaskResult::kKindMedia;
        done->key = key;
        done->success = success ? 1 : 0;
        done->cancelled = cancelled ? 1 : 0;
        done->errorText = error;
        ASSERT_TRUE(m_engine->HandleEngineMessage(WM_TASK_DONE, reinterpret_cast<WPARAM>(done), 0, nullptr));
        m_engine->SetState(0);
    }

    std::vector<Json::Value> Events() const {
        std::vector<Json::Value> events;
        CJsonCppReader reader;
        // Each collected report becomes one event. A report that does not parse fails the test but
        // is still pushed as an empty value.
        for (const auto& [name, text] : m_accountRoot->reports) {
            Json::Value event;
            EXPECT_TRUE(reader.Parse(Unicode2Utf8(text), event));
            events.push_back(event);
        }
        return events;
    }
};

}  // namespace

TEST_F(CBLLMainUsageEventsTest, FinishedJobsAreReportedAndCancelledOnesAreNot) {
    const struct {
        const char* name;
        bool success;
        bool cancelled;
        const wchar_t* error;
        size_t events;
        const char* result;
    } rows[] = {{"cancelled", false, true, L"", 0, ""},
                {"failed", false, false, L"上传数据失败", 1, "0"},
                {"succeeded", true, false, L"", 1, "1"}};
    // Each row gets its own key (/in/job1.mp3, /in/job2.mp3, ...), and the event's format field is
    // expected to come from the key's extension, "mp3".
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Reports are cleared per row, so events[0] is always this row's event.
        m_accountRoot->reports.clear();
        Done(L"/in/job" + std::to_wstring(++n) + L".mp3", row.success, row.cancelled, row.error);
        const auto events = Events();
        ASSERT_EQ(events.size(), row.events);
        if (events.empty())
            continue;
        EXPECT_EQ(events[0]["button"].asString(), "<开始转换>按钮");
        EXPECT_EQ(events[0]["ext_data"]["result"].asString(), row.result);
        EXPECT_EQ(events[0]["ext_data"]["fail_reason"].asString(), Unicode2Utf8(row.error));
        EXPECT_EQ(events[0]["ext_data"]["format"].asString(), "mp3");
    }
}
