/*
 * Tests CTaskPool's scheduling from the test thread with fake tasks whose runs block on gates.
 * Gate gives bounded one-way signals between threads, and FakeTask counts runs, stops and final
 * records. NoticeWindow counts the pool's idle and empty notices. Those notices are window
 * messages, so tests that check them pump the test thread's loop through WaitUntil or
 * DispatchPendingMessages. The cases cover order and one-at-a-time running, id handling,
 * add-versus-worker-exit races, stop and pause state tables, slot keeping by paused tasks, message
 * ordering, the notifier and the debug line written per joined worker.
 */
#include "engine/CTaskPool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineMessages.h"
#include "foundation/DebugOutput.h"
#include "platform/win/WinMessages.h"
#include "tests/support/BoundedLoop.h"

namespace {

using namespace std::chrono_literals;

// Every wait is bounded, so a broken pool fails a test with false instead of hanging it.
constexpr auto kLimit = 20s;

// A flag that one thread opens and others wait for, with a bound.
class Gate {
public:
    // Once opened, a gate stays open; notify_all wakes every waiter at once.
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // The predicate handles a gate that is already open and spurious wakeups; false means the
    // bound passed.
    bool Wait() {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, kLimit, [this] { return m_open; });
    }
    bool IsOpen() {
        std::lock_guard lock(m_mutex);
        return m_open;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Records its runs and stop notices; its run does `body` (by default waits
// for `release` or a stop).
class FakeTask : public ITask {
public:
    std::function<void(FakeTask&)> body;
    Gate started;
    Gate release;
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};
    // Counts successful final-record claims from Run and Stop together; tests expect exactly one
    // per task.
    std::atomic<int> finalRecords{0};
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> ended{false};
    Gate finished;

    bool Run() override {
        // runs rises before started opens, so a test woken by started sees at least one run.
        ++runs;
        started.Open();
        if (body) {
            body(*this);
        } else {
            release.Wait();
        }
        if (ClaimFinalRecord())
            ++finalRecords;
        // ended is set before finished opens, so a waiter on finished sees it.
        ended = true;
        finished.Open();
        return true;
    }
    bool Stop() override {
        ++stops;
        stopFlag = true;
        // A stop record for a task whose work has not begun.
        if (runs == 0 && ClaimFinalRecord())
            ++finalRecords;
        // Opening release lets a default run, which waits on release, return after a stop.
        release.Open();
        return true;
    }
};

std::shared_ptr<FakeTask> Quick() {
    auto task = std::make_shared<FakeTask>();
    // An empty body makes the run end at once.
    task->body = [](FakeTask&) {};
    return task;
}

// A task whose run waits for goOn, then waits in its pause if it is paused.
std::shared_ptr<FakeTask> PausableAfter(Gate& goOn) {
    auto task = std::make_shared<FakeTask>();
    task->body = [&goOn](FakeTask& t) {
        goOn.Wait();
        // Paused only after goOn opens, so the test controls whether the run reaches its pause
        // point.
        t.WaitWhilePaused();
    };
    return task;
}

// Counts the pool's notices on the test thread.
struct NoticeWindow {
    int idle = 0;
    int empty = 0;
    // Starts at 1 so a test can see a notice set it to 0 when no notifier is set.
    WPARAM lastWParam = 1;
    LPARAM lastLParam = 0;
    HWND hwnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_POOL_IDLE)
            ++idle, lastWParam = w, lastLParam = l;
        if (m == WM_POOL_EMPTY)
            ++empty;
        return 0;
    });
    ~NoticeWindow() { DestroyWindow(hwnd); }
};

// Pumps the test thread's loop, which is the only way the pool's posted notices are handled here.
bool WaitUntil(const std::function<bool()>& done) { return RunLoopUntil(done, kLimit); }

TEST(CTaskPool, RunsThreeTasksOneAtATimeInOrderAndPostsOneIdle) {
    NoticeWindow notices;
    std::mutex orderMutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    // Holds the first run until all three tasks are queued, so the order cannot depend on how fast
    // they were added.
    Gate allAdded;
    {
        CTaskPool pool;
        pool.SetNotifyWindow(notices.hwnd);
        std::vector<std::shared_ptr<FakeTask>> tasks;
        for (int i = 0; i < 3; ++i) {
            auto task = std::make_shared<FakeTask>();
            task->body = [&, i](FakeTask&) {
                const int now = ++running;
                int seen = maxRunning.load();
                // Raises maxRunning to now unless another thread already raised it; a failed
                // exchange reloads seen and tries again.
                while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
                }
                allAdded.Wait();
                {
                    std::lock_guard lock(orderMutex);
                    order.push_back(i);
                }
                --running;
            };
            tasks.push_back(task);
            pool.Add(L"t" + std::to_wstring(i), task);
        }
        // Three adds at the default limit start only one worker.
        EXPECT_EQ(pool.GetCounters().ThreadCount(), 1) << "one worker for maxActive 1";
        allAdded.Open();
        ASSERT_TRUE(WaitUntil([&] { return notices.idle >= 1; }));
        EXPECT_EQ(pool.QueueSize(), 0);
        EXPECT_FALSE(pool.IsBusy(true));
        // lastWParam is 0 here because no notifier was set; lParam carries the pool's address.
        EXPECT_EQ(notices.lastWParam, 0u) << "no notifier";
        EXPECT_EQ(notices.lastLParam, reinterpret_cast<LPARAM>(&pool));
        pool.StopAll(true);
    }
    // The empty notice is posted while the pool stops and is destroyed, so it is only counted
    // after this dispatch.
    DispatchPendingMessages();
    EXPECT_EQ(notices.idle, 1);
    EXPECT_EQ(notices.empty, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(maxRunning.load(), 1);
}

TEST(CTaskPool, KnownIdIsIgnoredAndIdsComeSorted) {
    CTaskPool pool;
    auto first = std::make_shared<FakeTask>();
    auto second = std::make_shared<FakeTask>();
    // true queues without starting a worker, as the zero thread count below shows.
    pool.Add(L"b", first, true);
    pool.Add(L"b", second, true);
    pool.Add(L"a", Quick(), true);
    // Adding a null task is ignored, and adding a known id keeps the first task.
    pool.Add(L"c", nullptr, true);
    EXPECT_EQ(pool.GetById(L"b"), first);
    // GetAt follows the order the tasks were added, while GetTaskIds is sorted.
    EXPECT_EQ(pool.GetAt(0), first);
    EXPECT_EQ(pool.GetTaskIds(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(pool.QueueSize(), 2);
    EXPECT_EQ(pool.GetTaskState(L"b"), ITask::kWaiting);
    // An unknown id gives state -1.
    EXPECT_EQ(pool.GetTaskState(L"zz"), -1);
    EXPECT_EQ(pool.GetAt(2), nullptr);
    EXPECT_EQ(pool.GetAt(-1), nullptr);
    EXPECT_EQ(pool.FindFirstWithState(ITask::kStarted), nullptr);
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 0) << "noStart";
    pool.RemoveById(L"a");
    pool.RemoveTask(second);  // not queued: nothing
    EXPECT_EQ(pool.GetTaskIds(), (std::vector<std::wstring>{L"b"}));
    EXPECT_FALSE(pool.Stop(L"zz"));
    EXPECT_FALSE(pool.Pause(L"zz"));
    EXPECT_FALSE(pool.Resume(L"zz"));
}

// Adds the next task just as the worker finishes the previous one, so the
// addition races the worker's decision to leave. A stranded task never runs.
TEST(CTaskPool, AddingWhileTheLastWorkerLeavesNeverStrandsATask) {
    CTaskPool pool;
    constexpr int kRounds = 3000;
    // One pool serves every round, so the race between adding and the worker's exit is tried 3000
    // times.
    for (int round = 0; round < kRounds; ++round) {
        auto first = Quick();
        auto next = Quick();
        pool.Add(L"first" + std::to_wstring(round), first);
        // finished opens at the very end of Run, so next is added just as the worker decides
        // whether to leave.
        ASSERT_TRUE(first->finished.Wait()) << "round " << round;
        pool.Add(L"next" + std::to_wstring(round), next);
        ASSERT_TRUE(next->started.Wait()) << "stranded in round " << round;
    }
    pool.StopAll(true);
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 0);
}

TEST(CTaskPool, ConcurrentAddersWithTwoWorkersRunEveryTask) {
    CTaskPool pool(2);
    constexpr int kPerThread = 400;
    std::vector<std::shared_ptr<FakeTask>> tasks(2 * kPerThread);
    for (auto& task : tasks)
        task = Quick();
    {
        // The jthreads join when the block ends, so every Add has returned before the waits below.
        std::vector<std::jthread> adders;
        for (int t = 0; t < 2; ++t) {
            adders.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    const int n = t * kPerThread + i;
                    pool.Add(std::to_wstring(n), tasks[static_cast<size_t>(n)]);
                }
            });
        }
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        ASSERT_TRUE(tasks[i]->started.Wait()) << "task " << i << " stranded";
    }
    pool.StopAll(true);
    for (const auto& task : tasks)
        EXPECT_EQ(task->runs.load(), 1);
}

TEST(CTaskPool, StopTableOverTheStateBits) {
    struct Case {
        const char* name;
        bool start;  // let a worker start it first
        bool pause;
        uint32_t expectedState;
        bool stillQueued;
        int runs;
    };
    // A task that has not started leaves the queue with only Stopped. A started task stays queued
    // with Started|Stopped, and a paused one also gains Resumed because the stop releases its
    // pause.
    const Case cases[] = {
        {"waiting", false, false, ITask::kStopped, false, 0},
        {"held", false, true, ITask::kStopped, false, 0},
        {"started", true, false, ITask::kStarted | ITask::kStopped, true, 1},
        {"paused", true, true, ITask::kStarted | ITask::kStopped | ITask::kResumed, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTaskPool pool;
        auto task = std::make_shared<FakeTask>();
        // The run outlasts the stop until the checks are done.
        Gate finish;
        task->body = [&finish](FakeTask& t) {
            // In the paused cases the run waits here until the stop lets it go on.
            t.WaitWhilePaused();
            finish.Wait();
        };
        pool.Add(L"x", task, true);
        if (c.start) {
            // The task was queued without a start, so a worker is started explicitly.
            pool.SpawnUntilFull();
            ASSERT_TRUE(task->started.Wait());
        }
        if (c.pause)
            pool.Pause(L"x");
        // Read before Stop so the paused case can show the count dropping.
        const int pausedBefore = pool.GetCounters().PausedCount();
        EXPECT_TRUE(pool.Stop(L"x"));
        EXPECT_EQ(task->GetState(), c.expectedState);
        EXPECT_FALSE(task->HasAll(ITask::kPaused));
        EXPECT_EQ(task->stops.load(), 1);
        EXPECT_EQ(pool.Contains(L"x"), c.stillQueued);
        if (c.start && c.pause) {
            EXPECT_EQ(pausedBefore, 1);
            EXPECT_EQ(pool.GetCounters().PausedCount(), 0) << "the stopped task's thread counts as active again";
        }
        finish.Open();
        // Whether the final record came from Stop, for a task that never ran, or from Run, it must
        // be claimed exactly once.
        pool.StopAll(true);
        EXPECT_EQ(task->runs.load(), c.runs);
        EXPECT_EQ(task->finalRecords.load(), 1);
        EXPECT_FALSE(pool.Contains(L"x"));
    }
}

TEST(CTaskPool, StopAllAsksTheStartedTaskOnEveryVisitButSendsOneRecord) {
    CTaskPool pool;
    auto started = std::make_shared<FakeTask>();
    auto w1 = std::make_shared<FakeTask>();
    auto w2 = std::make_shared<FakeTask>();
    // The run ends only when the test says so, not at the first stop.
    Gate finish;
    started->body = [&](FakeTask&) { finish.Wait(); };
    pool.Add(L"s", started);
    ASSERT_TRUE(started->started.Wait());
    pool.Add(L"w1", w1);
    pool.Add(L"w2", w2);
    // The waiting tasks are stopped once and removed. The started task is asked on each of the
    // three visits but stays queued until its run ends.
    pool.StopAll(false);
    EXPECT_EQ(started->stops.load(), 3);
    EXPECT_EQ(w1->stops.load(), 1);
    EXPECT_EQ(w2->stops.load(), 1);
    EXPECT_EQ(pool.GetTaskIds(), (std::vector<std::wstring>{L"s"}));
    finish.Open();
    pool.StopAll(true);
    EXPECT_EQ(w1->runs + w2->runs, 0);
    for (const auto& task : {started, w1, w2})
        EXPECT_EQ(task->finalRecords.load(), 1);
}

TEST(CTaskPool, PauseAndResumeTable) {
    struct Case {
        const char* steps;  // S: let a worker start it, P: Pause, R: Resume
        uint32_t expected;  // state of "x" afterwards
        int active, paused;
    };
    // Steps run left to right. A waiting task that is paused is held with no state bits. A
    // repeated Pause changes nothing, and a Pause after a Resume keeps the Resumed bit.
    const Case cases[] = {
        {"P", 0, 0, 0},                   // a waiting task is held
        {"PR", ITask::kWaiting, -1, -1},  // and waits again; checked below
        {"SP", ITask::kStarted | ITask::kPaused, 0, 1},
        {"SPP", ITask::kStarted | ITask::kPaused, 0, 1},
        {"SPR", ITask::kStarted | ITask::kResumed, 1, 0},
        {"SPRP", ITask::kStarted | ITask::kResumed | ITask::kPaused, 0, 1},
        {"SR", ITask::kStarted, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        CTaskPool pool;
        auto task = std::make_shared<FakeTask>();
        // The run first waits on release, so every step after S acts on a run that is still in
        // progress.
        task->body = [](FakeTask& t) {
            t.release.Wait();
            t.WaitWhilePaused();
        };
        pool.Add(L"x", task, true);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'S') {
                pool.SpawnUntilFull();
                ASSERT_TRUE(task->started.Wait());
            }
            if (*step == 'P') {
                EXPECT_TRUE(pool.Pause(L"x"));
            }
            if (*step == 'R') {
                EXPECT_TRUE(pool.Resume(L"x"));
            }
        }
        // A negative active marks the PR case, which is checked by its start instead of by its
        // counters.
        if (c.active >= 0) {
            EXPECT_EQ(task->GetState(), c.expected);
            EXPECT_EQ(pool.GetCounters().ActiveCount(), c.active);
            EXPECT_EQ(pool.GetCounters().PausedCount(), c.paused);
        } else {
            // A held task made waiting again gets a worker even in an idle pool.
            EXPECT_TRUE(task->started.Wait());
        }
        // Releasing the run lets StopAll join every worker before the counters are read.
        task->release.Open();
        pool.StopAll(true);
        EXPECT_EQ(pool.GetCounters().ThreadCount(), 0);
        EXPECT_EQ(pool.GetCounters().ActiveCount(), 0);
    }
}

TEST(CTaskPool, HeldTaskIsNeverStartedUntilResumed) {
    NoticeWindow notices;
    CTaskPool pool;
    pool.SetNotifyWindow(notices.hwnd);
    auto held = Quick();
    auto other = Quick();
    pool.Add(L"held", held, true);
    pool.Pause(L"held");
    pool.Add(L"other", other);
    // The pool reports idle even though the held task is still queued.
    ASSERT_TRUE(WaitUntil([&] { return notices.idle == 1; }));
    EXPECT_EQ(held->runs.load(), 0);
    EXPECT_EQ(other->runs.load(), 1);
    EXPECT_TRUE(pool.Contains(L"held"));
    // Resuming the held task makes it waiting again, and it gets a worker.
    pool.Resume(L"held");
    ASSERT_TRUE(held->started.Wait());
    pool.StopAll(true);
}

// A pause only asks the run to wait at its next pause point, so the paused
// task keeps its slot: under a limit of one, nothing else starts until it
// resumes and ends.
TEST(CTaskPool, PausedTaskKeepsItsSlotUntilResumed) {
    CTaskPool pool;
    Gate aMayGoOn;
    auto a = PausableAfter(aMayGoOn);
    auto b = std::make_shared<FakeTask>();
    pool.Add(L"a", a);
    ASSERT_TRUE(a->started.Wait());
    pool.Pause(L"a");
    pool.Add(L"b", b);  // Add decides on its worker before it returns
    // Add decides on its worker before it returns, so this count is final when read.
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 1) << "no second worker while a holds the slot";
    EXPECT_EQ(b->GetState(), ITask::kWaiting);
    pool.Resume(L"a");
    // The resume sets Resumed at once, while the run is still waiting on aMayGoOn.
    EXPECT_EQ(a->GetState(), ITask::kStarted | ITask::kResumed) << "resumed into its own slot at once";
    pool.Pause(L"a");
    EXPECT_EQ(a->GetState(), ITask::kStarted | ITask::kResumed | ITask::kPaused);
    aMayGoOn.Open();  // a now waits in its pause
    EXPECT_EQ(b->GetState(), ITask::kWaiting);
    pool.Resume(L"a");
    // a's worker only goes on to b after a's run has ended.
    ASSERT_TRUE(a->finished.Wait());
    // a's worker then takes b.
    ASSERT_TRUE(b->started.Wait());
    b->release.Open();
    pool.StopAll(true);
    // The Resumed bit is still set after the run ends.
    EXPECT_TRUE(a->HasAll(ITask::kResumed));
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 0);
    EXPECT_EQ(pool.GetCounters().ActiveCount(), 0);
}

// With two slots a paused task still holds one: one more task runs, not two.
TEST(CTaskPool, PausedTaskCountsAgainstALargerLimit) {
    CTaskPool pool(2);
    Gate aMayGoOn;
    auto a = PausableAfter(aMayGoOn);
    auto b = std::make_shared<FakeTask>();
    auto c = std::make_shared<FakeTask>();
    pool.Add(L"a", a);
    ASSERT_TRUE(a->started.Wait());
    pool.Pause(L"a");
    pool.Add(L"b", b);
    ASSERT_TRUE(b->started.Wait());
    pool.Add(L"c", c);
    // a, though paused, and b fill both slots, so c must wait.
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 2);
    EXPECT_EQ(c->GetState(), ITask::kWaiting);
    aMayGoOn.Open();
    // c can only start on the worker that b frees, because a still holds its slot while paused.
    b->release.Open();
    ASSERT_TRUE(c->started.Wait());
    c->release.Open();
    // Resumed so a's run ends before StopAll joins.
    pool.Resume(L"a");
    ASSERT_TRUE(a->finished.Wait());
    pool.StopAll(true);
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 0);
}

TEST(CTaskPool, TaskMessagesReachTheWindowBeforeTheIdleNotice) {
    // A worker's synchronous send is served by the UI thread's loop; the idle
    // notice comes after every result.
    std::vector<UINT> seen;
    std::thread::id handlerThread;
    // The handler runs on the test thread, while the sends come from the worker.
    HWND main = CreateMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        seen.push_back(m);
        if (m == WM_TASK_DONE)
            handlerThread = std::this_thread::get_id();
        return 0;
    });
    {
        CTaskPool pool;
        pool.SetNotifyWindow(main);
        for (int i = 0; i < 3; ++i) {
            auto task = std::make_shared<FakeTask>();
            // TrySendMessageW returns true once the test thread's loop has served the send.
            task->body = [main](FakeTask&) { EXPECT_TRUE(TrySendMessageW(main, WM_TASK_DONE, 0, 0)); };
            pool.Add(std::to_wstring(i), task);
        }
        // The pool is destroyed at the end of this block, before the order is checked.
        ASSERT_TRUE(WaitUntil([&] { return !seen.empty() && seen.back() == WM_POOL_IDLE; }));
    }
    EXPECT_EQ(seen, (std::vector<UINT>{WM_TASK_DONE, WM_TASK_DONE, WM_TASK_DONE, WM_POOL_IDLE}));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    DestroyWindow(main);
}

TEST(CTaskPool, DestroyingThePoolServesAWorkerThatIsSendingToTheDestroyingThread) {
    std::atomic<int> handled{0};
    HWND main = CreateMessageWindow([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_TASK_DONE)
            ++handled;
        return 0;
    });
    auto task = std::make_shared<FakeTask>();
    // After release, the run blocks in SendMessageW until the test thread serves it.
    task->body = [main](FakeTask& t) {
        t.release.Wait();
        SendMessageW(main, WM_TASK_DONE, 0, 0);
    };
    {
        CTaskPool pool;
        // No StopAll is called; leaving the block destroys the pool while its task is still
        // running.
        pool.Add(L"x", task);
        ASSERT_TRUE(task->started.Wait());
        // The stop releases the run, which then sends to this thread while
        // the destructor joins.
    }
    // The send was served while the destructor joined, and the run finished.
    EXPECT_EQ(handled.load(), 1);
    EXPECT_TRUE(task->ended);
    DestroyWindow(main);
}

TEST(CTaskPool, NoticesGoNowhereWithoutALiveWindowAndCarryTheNotifier) {
    // The int's value plays no part; only its address is expected in wParam.
    auto notifier = std::make_shared<int>(7);
    NoticeWindow notices;
    CTaskPool pool;
    pool.SetNotifier(notifier);
    pool.SetNotifyWindow(notices.hwnd);
    pool.Add(L"a", Quick());
    ASSERT_TRUE(WaitUntil([&] { return notices.idle == 1; }));
    EXPECT_EQ(notices.lastWParam, reinterpret_cast<WPARAM>(notifier.get()));

    // Created and destroyed at once to get a handle to a window that no longer exists.
    HWND gone = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    DestroyWindow(gone);
    pool.SetNotifyWindow(gone);
    auto b = Quick();
    pool.Add(L"b", b);
    ASSERT_TRUE(b->started.Wait());
    pool.StopAll(true);
    // Anything still pending is dispatched, to show that the second idle notice never reached the
    // live window.
    DispatchPendingMessages();
    EXPECT_EQ(notices.idle, 1);
}

TEST(CTaskPool, JoiningWritesOneDebugLinePerWorker) {
    std::mutex linesMutex;
    std::vector<std::wstring> lines;
    // Captures the pool's debug lines; the mutex guards against workers writing from their own
    // threads.
    SetDebugSink([&](std::wstring_view text) {
        std::lock_guard lock(linesMutex);
        lines.emplace_back(text);
    });
    {
        CTaskPool pool;
        auto task = std::make_shared<FakeTask>();
        pool.Add(L"x", task);
        ASSERT_TRUE(task->started.Wait());
        pool.StopAll(true);
    }
    // Cleared before lines and its mutex go out of scope, since the sink refers to them.
    SetDebugSink({});
    ASSERT_EQ(lines.size(), 1u);
    // The line must start with this fixed prefix, have something after it and end with a newline.
    const std::wstring prefix = L"线程取消： id ";
    EXPECT_EQ(lines[0].compare(0, prefix.size(), prefix), 0);
    EXPECT_GT(lines[0].size(), prefix.size() + 1);
    EXPECT_EQ(lines[0].back(), L'\n');
}

TEST(CTaskPool, PauseAllAndResumeAll) {
    CTaskPool pool;
    Gate mayPause;
    auto running = PausableAfter(mayPause);
    auto waiting = Quick();
    pool.Add(L"a", running);
    ASSERT_TRUE(running->started.Wait());
    pool.Add(L"b", waiting);
    // PauseAll pauses the running task and holds the waiting one, which loses its Waiting bit.
    pool.PauseAll();
    EXPECT_TRUE(running->HasAll(ITask::kPaused));
    EXPECT_FALSE(waiting->HasAll(ITask::kWaiting)) << "held";
    // Opened after PauseAll, so the running task stops at its pause point.
    mayPause.Open();
    // ResumeAll lets the held task start and lets the paused run go on to its end.
    pool.ResumeAll();
    ASSERT_TRUE(waiting->started.Wait());
    ASSERT_TRUE(running->finished.Wait());
    pool.StopAll(true);
    EXPECT_EQ(pool.GetCounters().ThreadCount(), 0);
}

}  // namespace
