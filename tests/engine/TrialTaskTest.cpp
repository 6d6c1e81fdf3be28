#include <gtest/gtest.h>

#include <portaudio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/CTaskLongTry.h"
#include "engine/CTaskPool.h"
#include "engine/CTaskTryListen.h"
#include "engine/EngineMessages.h"
#include "engine/ITask.h"
#include "engine/TrialListenTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "media/CPlayPcm.h"
#include "platform/win/WinMessages.h"  // DispatchPendingMessages
#include "tests/engine/CTaskBench.h"
#include "tests/support/BoundedLoop.h"

// Trial listening on the pool: the voice is spoken by the stand-in, played to an ALSA file
// device of the test's own (never a sound card) and the end is reported by WM_TRYLISTEN_STATE;
// without a device the trial ends with its message at once.

namespace {

using Message = CRecordingMainWindow::Message;

constexpr const wchar_t* kPageKey = L"trylisten|试听";

class TrialTaskTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_bench.Start(&error)) << error;
    }

    void TearDown() override {
        m_pool.reset();
        if (m_audioStarted)
            Pa_Terminate();
    }

    // PortAudio on an ALSA configuration of the test's own: "default" is a file device that
    // records every played sample, or a sound card that is not there. The engine initialises
    // the library once; so does the test.
    void StartAudio(bool withDevice) {
        std::string conf = "pcm.!default {\n  type hw\n  card 99\n}\n";
        if (withDevice) {
            conf = "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + m_bench.Path("captured.raw") +
                   "\"\n  format \"raw\"\n}\npcm.null {\n  type null\n}\n";
        }
        ASSERT_TRUE(m_bench.m_dir.WriteFile("asound.conf", conf));
        m_alsaConfig.Set(m_bench.Path("asound.conf"));
        ASSERT_EQ(Pa_Initialize(), paNoError);
        m_audioStarted = true;
    }

    // Counts the players the tasks make: a player is made only to play.
    CTaskEnvironment Environment() const {
        CTaskEnvironment environment = m_bench.Environment();
        environment.makePlayer = [made = m_playersMade] {
            ++*made;
            return std::make_unique<CPlayPcm>();
        };
        return environment;
    }

    std::shared_ptr<CTaskTryListen> PageTrial(int source, int request, const CTaskEnvironment& environment) {
        m_bench.SetScript(L"今天天气很好，我们一起去公园散步，然后回家吃饭，晚上看一场电影。");
        auto task = std::make_shared<CTaskTryListen>(environment, m_bench.Settings(CConvertSettings::kModeTrial),
                                                     source, request);
        task->SetSpeechScript(m_bench.m_script.get());
        return task;
    }

    // Whether the device received the bytes of the PCM file, in order.
    bool DevicePlayed(const std::wstring& pcmFile) const {
        const std::string voice = ReadFileBytes(Unicode2Utf8(pcmFile));
        return !voice.empty() && ReadFileBytes(m_bench.Path("captured.raw")).find(voice) != std::string::npos;
    }

    std::vector<Message> States() const { return m_bench.m_window.Of(WM_TRYLISTEN_STATE); }

    CTaskBench m_bench;
    CScopedEnv m_alsaConfig{"ALSA_CONFIG_PATH", std::nullopt};
    CScopedEnv m_noJack{"JACK_NO_START_SERVER", "1"};
    bool m_audioStarted = false;
    std::shared_ptr<std::atomic<int>> m_playersMade = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<CTaskPool> m_pool = m_bench.NewPool();  // goes first
};

TEST_F(TrialTaskTest, PageTrialPlaysTheVoiceAndReportsPlayingThenIdle) {
    StartAudio(true);
    m_pool->Add(L"trylisten|试听", PageTrial(CTaskTryListen::kSourcePage, -1, Environment()));
    ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TRYLISTEN_STATE, 2));

    const auto states = States();
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(2u, states[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(kTrialButtonPlaying), states[0].lParam);
    EXPECT_EQ(L"停止播放", states[0].stateText);
    EXPECT_EQ(2u, states[1].wParam);
    EXPECT_EQ(L"试听前30字", states[1].stateText);
    EXPECT_TRUE(DevicePlayed(m_bench.m_script->voicePcmFile));
    // A trial writes no output file.
    EXPECT_FALSE(PathIsExist(m_bench.m_script->GetOutputPath()));
}

TEST_F(TrialTaskTest, VoiceSampleEndsWithItsSourceAndRequest) {
    StartAudio(true);
    const int request = (1 << 16) | 3;  // emotion 1 of tile 3
    for (int source : {CTaskTryListen::kSourcePicker, CTaskTryListen::kSourcePickerEmotion}) {
        SCOPED_TRACE(source);
        const size_t before = States().size();
        m_pool->Add(L"trylisten|试听", PageTrial(source, request, Environment()));
        ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TRYLISTEN_STATE, before + 1));
        ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));
        const auto states = States();
        ASSERT_EQ(before + 1, states.size()) << "only the end is reported";
        EXPECT_EQ(static_cast<WPARAM>(source), states.back().wParam);
        EXPECT_EQ(65539, states.back().lParam);
        EXPECT_TRUE(DevicePlayed(m_bench.m_script->voicePcmFile));
    }
}

TEST_F(TrialTaskTest, WithoutAPlayableDeviceTheTrialEndsWithItsMessage) {
    StartAudio(false);
    CTaskEnvironment noPlayer = Environment();
    noPlayer.makePlayer = nullptr;
    struct Row {
        const char* name;
        CTaskEnvironment environment;
    } rows[] = {{"no sound card", Environment()}, {"no player at all", noPlayer}};
    size_t expected = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_pool->Add(L"trylisten|试听", PageTrial(CTaskTryListen::kSourcePage, -1, row.environment));
        expected += 2;
        ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TRYLISTEN_STATE, expected));
        EXPECT_EQ(L"试听前30字", States().back().stateText);
        ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));
    }
}

TEST_F(TrialTaskTest, StopDuringPlaybackEndsTheTrialWithItsMessage) {
    StartAudio(true);
    m_bench.m_window.onMessage = [&](const Message& received) {
        if (received.stateText == L"停止播放")
            m_pool->Stop(L"trylisten|试听");
    };
    m_pool->Add(L"trylisten|试听", PageTrial(CTaskTryListen::kSourcePage, -1, Environment()));
    ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TRYLISTEN_STATE, 2));
    ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));
    EXPECT_EQ(L"试听前30字", States().back().stateText);
    EXPECT_EQ(2u, States().size());
}

TEST_F(TrialTaskTest, LongTextTrialPlaysTheDocumentsFirstCharacters) {
    StartAudio(true);
    const std::wstring input = m_bench.WriteInput(
        "文档.txt", Unicode2Utf8(L"今天的天气很好，我们一起去公园散步。然后回家吃饭，晚上看一场电影。"));
    m_bench.m_longJobs.Add(CLongTextJob(input));
    auto task = std::make_shared<CTaskLongTry>(Environment(), m_bench.Settings(CConvertSettings::kModeTrial), input);
    task->SetLongTextJobs(&m_bench.m_longJobs);
    m_pool->Add(L"trylisten|" + input, task);
    ASSERT_TRUE(m_bench.m_window.WaitFor(WM_TRYLISTEN_STATE, 2));

    const auto states = States();
    EXPECT_EQ(L"停止播放", states[0].stateText);
    EXPECT_EQ(L"试听前30字", states[1].stateText);
    EXPECT_TRUE(DevicePlayed(m_bench.m_longJobs.Get(input).srcPcmFile));
    // Only the first 30 characters are spoken.
    size_t spoken = 0;
    for (const std::string& text : m_bench.m_tts->Texts())
        spoken += Utf82Unicode(text).size();
    EXPECT_GT(spoken, 0u);
    EXPECT_LE(spoken, 30u);
}

// The user stops a trial while the gateway holds its answer: the request in flight ends at the
// stop (the stall limit is far away), is never tried again, nothing plays and only the end is
// reported, with the task's source.
TEST_F(TrialTaskTest, StopWhileTheGatewayStallsEndsTheRequestAndNeverPlays) {
    StartAudio(true);
    m_bench.m_context.gateway.stallLimitMs = 600000;
    m_bench.m_gateway->SetFault(GatewayFault::Stall);
    const struct {
        const char* name;
        int source;
        int request;
        LPARAM end;
    } rows[] = {{"text page", CTaskTryListen::kSourcePage, -1, reinterpret_cast<LPARAM>(kTrialButtonIdle)},
                {"voice tile", CTaskTryListen::kSourcePicker, 3, 3},
                {"role row", CTaskTryListen::kSourceRole, 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t tasksBefore = m_bench.m_gateway->TaskCount();
        const size_t statesBefore = States().size();
        m_pool->Add(kPageKey, PageTrial(row.source, row.request, Environment()));
        ASSERT_TRUE(m_bench.m_gateway->WaitForTasks(tasksBefore + 1, std::chrono::seconds(30)));
        ASSERT_TRUE(m_bench.m_gateway->WaitForStalls(tasksBefore + 1, std::chrono::seconds(30)));
        ASSERT_TRUE(m_pool->Stop(kPageKey));
        ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));

        const auto states = States();
        ASSERT_EQ(statesBefore + 1, states.size()) << "only the end";
        EXPECT_EQ(static_cast<WPARAM>(row.source), states.back().wParam);
        EXPECT_EQ(row.end, states.back().lParam);
        EXPECT_EQ(tasksBefore + 1, m_bench.m_gateway->TaskCount()) << "no further attempt after the stop";
        EXPECT_EQ(0, m_bench.m_context.refetches.load());
    }
    EXPECT_EQ(0, m_playersMade->load());
}

// The voice has arrived and the task asks the window to show "停止播放", but the user's stop is
// handled first: the preview must not start after the stop.
TEST_F(TrialTaskTest, StopHandledBeforeThePlayingStateNeverStartsThePreview) {
    StartAudio(true);
    const struct {
        const char* name;
        bool longText;
    } rows[] = {{"text page", false}, {"long-text document", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh pool, and nothing left waiting for the test thread from the row before.
        m_pool.reset();
        DispatchPendingMessages();
        m_pool = m_bench.NewPool();
        std::wstring key = kPageKey;
        if (row.longText) {
            const std::wstring input =
                m_bench.WriteInput("文档.txt", Unicode2Utf8(L"今天的天气很好，我们一起去公园散步。"));
            m_bench.m_longJobs.Add(CLongTextJob(input));
            auto task =
                std::make_shared<CTaskLongTry>(Environment(), m_bench.Settings(CConvertSettings::kModeTrial), input);
            task->SetLongTextJobs(&m_bench.m_longJobs);
            key = L"trylisten|" + input;
            m_pool->Add(key, task);
        } else {
            m_pool->Add(key, PageTrial(CTaskTryListen::kSourcePage, -1, Environment()));
        }
        const size_t statesBefore = States().size();
        ASSERT_TRUE(WaitForPendingMessage());  // the task waits in its send of "停止播放"
        ASSERT_TRUE(m_pool->Stop(key));
        ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));

        ASSERT_GT(States().size(), statesBefore);
        EXPECT_EQ(L"试听前30字", States().back().stateText);
        EXPECT_EQ(0, m_playersMade->load());
    }
}

// A trial stopped while it waits for the pool's worker (another task holds it) never runs, yet
// its button must come back: the stop reports its end, once.
TEST_F(TrialTaskTest, StopOfAWaitingTrialReportsItsEndAtOnce) {
    StartAudio(true);
    m_bench.m_context.gateway.stallLimitMs = 600000;
    m_bench.m_gateway->SetFault(GatewayFault::Stall);
    m_pool->Add(L"trylisten|holder", PageTrial(CTaskTryListen::kSourceRole, 9, Environment()));
    ASSERT_TRUE(m_bench.m_gateway->WaitForStall(std::chrono::seconds(30)));

    const std::wstring input = m_bench.WriteInput("文档.txt", Unicode2Utf8(L"今天的天气很好。"));
    m_bench.m_longJobs.Add(CLongTextJob(input));
    const struct {
        const char* name;
        std::function<std::shared_ptr<ITask>()> make;
        WPARAM source;
        LPARAM end;
    } rows[] = {
        {"text page", [&] { return PageTrial(CTaskTryListen::kSourcePage, -1, Environment()); },
         CTaskTryListen::kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonIdle)},
        {"voice emotion", [&] { return PageTrial(CTaskTryListen::kSourcePickerEmotion, 65539, Environment()); },
         CTaskTryListen::kSourcePickerEmotion, 65539},
        {"long-text document",
         [&] {
             auto task =
                 std::make_shared<CTaskLongTry>(Environment(), m_bench.Settings(CConvertSettings::kModeTrial), input);
             task->SetLongTextJobs(&m_bench.m_longJobs);
             return task;
         },
         CTaskTryListen::kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonIdle)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t statesBefore = States().size();
        m_pool->Add(kPageKey, row.make());
        ASSERT_EQ(ITask::kWaiting, m_pool->GetTaskState(kPageKey));
        ASSERT_TRUE(m_pool->Stop(kPageKey));
        EXPECT_FALSE(m_pool->Stop(kPageKey)) << "gone from the queue";
        const auto states = States();
        ASSERT_EQ(statesBefore + 1, states.size());
        EXPECT_EQ(row.source, states.back().wParam);
        EXPECT_EQ(row.end, states.back().lParam);
    }
    ASSERT_TRUE(m_pool->Stop(L"trylisten|holder"));
    ASSERT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0; }));
    EXPECT_EQ(0, m_playersMade->load());
}

}  // namespace
