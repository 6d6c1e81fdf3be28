#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/CTaskLongConvert.h"
#include "engine/CTaskPool.h"
#include "engine/CTaskVoice.h"
#include "engine/EngineMessages.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "tests/engine/CTaskBench.h"
#include "tests/support/BoundedLoop.h"

// Stops of the file tasks: each stopped file is reported exactly once, whether it was waiting,
// running, or started without a worker yet, however often it is asked to stop.

namespace {

using namespace std::chrono_literals;
using Message = CRecordingMainWindow::Message;

class TaskStopTest : public testing::Test {
protected:
    struct Kind {
        const char* name;
        std::wstring prefix;
        // Makes a queued task for a new input file; fills *input.
        std::function<std::shared_ptr<ITask>(CTaskBench&, const std::string&, std::wstring*)> make;
        // Makes every request of the task's service stall.
        std::function<void(CTaskBench&)> stall;
        // The first text a stop record of the input carries.
        std::function<std::wstring(CTaskBench&, const std::wstring&)> firstText;
    };

    static std::vector<Kind> Kinds() {
        Kind longText{"long text", L"long_text|",
                      [](CTaskBench& bench, const std::string& name, std::wstring* input) {
                          *input = bench.WriteInput(name + ".txt", Unicode2Utf8(L"今天的天气很好。"));
                          bench.m_longJobs.Add(CLongTextJob(*input));
                          auto task = std::make_shared<CTaskLongConvert>(
                              bench.Environment(), bench.Settings(CConvertSettings::kModeLongText), *input);
                          task->SetLongTextJobs(&bench.m_longJobs);
                          return task;
                      },
                      [](CTaskBench& bench) { bench.m_server->SetFault(CBaiduTtsStandIn::kPath, StandInFault::Stall); },
                      [](CTaskBench&, const std::wstring&) { return std::wstring(); }};
        Kind voice{
            "audio/video", L"voice|",
            [](CTaskBench& bench, const std::string& name, std::wstring* input) {
                *input = bench.WriteToneInput(name + ".wav", 1.0);
                bench.m_mediaJobs.Add(CMediaTextJob(*input));
                auto task = std::make_shared<CTaskVoice>(bench.Environment(),
                                                         bench.Settings(CConvertSettings::kModeMedia), *input);
                task->SetMediaJobs(&bench.m_mediaJobs);
                return task;
            },
            [](CTaskBench& bench) { bench.m_server->SetFault(CFlashRecognizerStandIn::kPath, StandInFault::Stall); },
            [](CTaskBench& bench, const std::wstring& input) { return bench.m_mediaJobs.Get(input).textFile; }};
        return {longText, voice};
    }

    // The messages of one number for one key.
    std::vector<Message> For(UINT message, const std::wstring& key) const {
        std::vector<Message> found;
        for (const Message& received : m_bench->m_window.Of(message))
            if (received.record.key == key)
                found.push_back(received);
        return found;
    }

    // Waits until the pool has nothing left, then joins its workers.
    void Drain() {
        EXPECT_TRUE(RunLoopUntil([&] { return m_pool->QueueSize() == 0 && !m_pool->IsBusy(true); }, 60s));
        m_pool->StopAll(true);
    }

    void Begin() {
        m_pool.reset();
        m_bench.reset();  // its environment goes before the next one's is set
        m_bench = std::make_unique<CTaskBench>();
        std::string error;
        ASSERT_TRUE(m_bench->Start(&error)) << error;
        m_pool = m_bench->NewPool();
    }

    void TearDown() override { m_pool.reset(); }

    std::unique_ptr<CTaskBench> m_bench;
    std::unique_ptr<CTaskPool> m_pool;  // reset before the bench goes
};

TEST_F(TaskStopTest, WaitingAndRunningTasksAreEachReportedOnce) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Begin();
        kind.stall(*m_bench);
        std::wstring running, waiting;
        auto first = kind.make(*m_bench, "running", &running);
        auto second = kind.make(*m_bench, "waiting", &waiting);
        m_pool->Add(kind.prefix + running, first);
        m_pool->Add(kind.prefix + waiting, second);
        ASSERT_TRUE(m_bench->m_window.WaitFor(WM_TASK_STARTED, 1));

        // The waiting task reports its stop at once, from the stopping thread.
        ASSERT_TRUE(m_pool->Stop(kind.prefix + waiting));
        ASSERT_EQ(1u, For(WM_TASK_DONE, waiting).size());
        second->Stop();
        EXPECT_FALSE(m_pool->Stop(kind.prefix + waiting));

        // The running one is asked again and again; its run reports once.
        EXPECT_TRUE(m_pool->Stop(kind.prefix + running));
        m_pool->StopAll(false);
        m_pool->StopAll(false);
        first->Stop();
        ASSERT_TRUE(m_bench->m_window.WaitFor(WM_TASK_DONE, 2));
        Drain();

        const auto waitingDone = For(WM_TASK_DONE, waiting);
        ASSERT_EQ(1u, waitingDone.size());
        EXPECT_EQ(1, waitingDone[0].record.cancelled);
        EXPECT_EQ(1, waitingDone[0].record.success);
        EXPECT_EQ(kind.firstText(*m_bench, waiting), waitingDone[0].record.firstText);
        EXPECT_EQ(0u, For(WM_TASK_STARTED, waiting).size());

        const auto runningDone = For(WM_TASK_DONE, running);
        ASSERT_EQ(1u, runningDone.size());
        EXPECT_EQ(1, runningDone[0].record.cancelled);
        EXPECT_EQ(1u, For(WM_TASK_STARTED, running).size());
        EXPECT_EQ(2u, m_bench->m_window.Count(WM_TASK_DONE));
    }
}

TEST_F(TaskStopTest, StopOfAStartedTaskWithoutWorkerIsReportedOnceByItsRun) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Begin();
        std::wstring input;
        auto task = kind.make(*m_bench, "early", &input);
        const std::wstring key = kind.prefix + input;
        // The stops arrive while the run waits for its start to be handled: no worker exists yet.
        m_bench->m_window.onMessage = [&](const Message& received) {
            if (received.message != WM_TASK_STARTED)
                return;
            m_pool->Stop(key);
            m_pool->StopAll(false);
            m_pool->StopAll(false);
        };
        m_pool->Add(key, task);
        ASSERT_TRUE(m_bench->m_window.WaitFor(WM_TASK_DONE, 1));
        Drain();

        const auto done = For(WM_TASK_DONE, input);
        ASSERT_EQ(1u, done.size());
        EXPECT_EQ(1, done[0].record.cancelled);
        EXPECT_EQ(1u, For(WM_TASK_STARTED, input).size());
        EXPECT_EQ(0u, m_bench->m_tts->Calls().size());
        EXPECT_EQ(0u, m_bench->m_recognizer->Uploads().size());
        EXPECT_EQ(0u, m_bench->m_server->Requests().size()) << "no worker went to a service";
        m_bench->m_window.onMessage = nullptr;
    }
}

TEST_F(TaskStopTest, RecordsToAWindowThatIsGoneAreFreedByTheirSender) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Begin();
        std::wstring held, finished;
        auto heldTask = kind.make(*m_bench, "held", &held);
        auto finishedTask = kind.make(*m_bench, "finished", &finished);
        m_bench->m_window.Destroy();
        // Never started: its stop record is not delivered.
        m_pool->Add(kind.prefix + held, heldTask, true);
        EXPECT_TRUE(m_pool->Stop(kind.prefix + held));
        // Run to its end: neither record is delivered.
        m_pool->Add(kind.prefix + finished, finishedTask);
        Drain();
        EXPECT_TRUE(m_bench->m_window.Messages().empty());
    }
}

}  // namespace
