/*
 * Checks how the shared CMainThreadDispatcher runs tasks posted by CMgrMainThreadTask managers on
 * the thread that first used it. A synchronous post on that thread runs at once. Other posts go as
 * messages to the window set with SetHwnd, or wait in the dispatcher's queue until a window is set
 * and Flush is called. A synchronous post from another thread waits, up to the window wait limit,
 * for a window and then for the run. Task messages reach the dispatcher through OnTaskMessage. A
 * task that has been removed or run does not run again.
 */
#include "foundation/CMainThreadDispatcher.h"

#include "foundation/CMgrMainThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A target window on the test thread that hands task messages to the dispatcher.
class TargetWindow {
public:
    // Every message the window gets is passed to the dispatcher.
    TargetWindow() {
        m_hwnd = CreateMessageWindow([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return CMainThreadDispatcher::Instance().OnTaskMessage(hwnd, message, wParam, lParam);
        });
    }
    // Destroying the window drops any task message still queued for it, which the last test relies
    // on.
    ~TargetWindow() { DestroyWindow(m_hwnd); }
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

class CMainThreadDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        // The first use makes the test thread the dispatcher's main thread.
        ASSERT_EQ(CMainThreadDispatcher::Instance().GetMainThreadId(), std::this_thread::get_id());
        // The dispatcher is shared by all tests, so each test starts with no target window.
        CMainThreadDispatcher::Instance().SetHwnd(nullptr);
    }
    void TearDown() override {
        CMainThreadDispatcher::Instance().SetHwnd(nullptr);
        // Restores the wait limit that some tests change, so it does not carry over into later
        // tests.
        CMainThreadDispatcher::Instance().SetWindowWaitLimit(std::chrono::seconds(10));
    }

    // Records the parameters of each run and the thread it ran on.
    std::function<int(int, int, int)> Recorder() {
        // Encodes the three parameters as digits, so (1, 2, 3) is stored as 123. It also records
        // the running thread so tests can check where a task ran.
        return [this](int a, int b, int c) {
            runs.push_back(a * 100 + b * 10 + c);
            threads.push_back(std::this_thread::get_id());
            return a + b + c;
        };
    }

    std::vector<int> runs;
    std::vector<std::thread::id> threads;
};

// Counts the runs of an object task posted through the callback interface.
class CountingCallback : public ITaskCallback {
public:
    int Run(int a, int b, int c) override {
        ++count;
        return a + b + c;
    }
    int count = 0;
};

}  // namespace

TEST_F(CMainThreadDispatcherTest, WithoutATargetWindowFlushAndMessagesDoNothing) {
    CMgrMainThreadTask manager;
    // With no window, the asynchronous post waits in the dispatcher's queue, and Flush has nowhere
    // to send it.
    const int id = manager.PostFunctionTask(Recorder(), 1, 2, 3, false);
    CMainThreadDispatcher::Instance().Flush();
    EXPECT_TRUE(manager.IsPending(id));
    // A task message with no window returns 0 and runs nothing.
    EXPECT_EQ(CMainThreadDispatcher::Instance().OnTaskMessage(nullptr, WM_MAIN_THREAD_TASK, manager.GetId(), 0), 0);
    EXPECT_TRUE(runs.empty());
}

TEST_F(CMainThreadDispatcherTest, SynchronousPostOnTheMainThreadRunsAtOnce) {
    CMgrMainThreadTask manager;
    const int id = manager.PostFunctionTask(Recorder(), 1, 2, 3, true);
    EXPECT_EQ(runs, std::vector<int>{123});
    EXPECT_FALSE(manager.IsPending(id));
    EXPECT_EQ(manager.GetPendingCount(), 0);
    EXPECT_GT(id, manager.GetId());  // one counter for managers and tasks

    auto callback = std::make_shared<CountingCallback>();
    // The object form of a synchronous post also runs at once.
    manager.PostObjectTask(callback, 0, 0, 0, true);
    EXPECT_EQ(callback->count, 1);
}

TEST_F(CMainThreadDispatcherTest, QueuedTasksRunOnTheWindowAfterFlush) {
    CMgrMainThreadTask manager;
    // The shared queue may hold entries left by earlier tests, so counts are measured from here.
    const size_t queuedBefore = CMainThreadDispatcher::Instance().GetQueuedCount();
    const int first = manager.PostFunctionTask(Recorder(), 1, 0, 0, false);
    const int second = manager.PostFunctionTask(Recorder(), 2, 0, 0, false);
    EXPECT_EQ(CMainThreadDispatcher::Instance().GetQueuedCount(), queuedBefore + 2);
    EXPECT_EQ(manager.GetPendingCount(), 2);

    TargetWindow window;
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    CMainThreadDispatcher::Instance().Flush();
    EXPECT_TRUE(runs.empty());  // posted, not run yet
    // Pumping this thread's messages delivers both tasks, in post order.
    ASSERT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(runs, (std::vector<int>{100, 200}));
    EXPECT_FALSE(manager.IsPending(first));
    EXPECT_FALSE(manager.IsPending(second));
    EXPECT_EQ(CMainThreadDispatcher::Instance().GetQueuedCount(), 0u);
}

TEST_F(CMainThreadDispatcherTest, ATaskRemovedBeforeItsMessageArrivesDoesNotRun) {
    TargetWindow window;
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    CMgrMainThreadTask manager;
    const int id = manager.PostFunctionTask(Recorder(), 1, 1, 1, false);
    EXPECT_TRUE(manager.IsPending(id));
    // The message is already on its way, and removal leaves it nothing to run.
    EXPECT_TRUE(manager.RemoveTask(id));
    ASSERT_TRUE(DispatchPendingMessages());
    EXPECT_TRUE(runs.empty());

    manager.PostFunctionTask(Recorder(), 2, 2, 2, false);
    EXPECT_TRUE(manager.RemoveAll());
    EXPECT_EQ(manager.GetPendingCount(), 0);
    ASSERT_TRUE(DispatchPendingMessages());
    EXPECT_TRUE(runs.empty());
}

TEST_F(CMainThreadDispatcherTest, DestroyingAManagerRunsItsPendingTasksOnce) {
    TargetWindow window;
    {
        CMgrMainThreadTask queued;  // queued while there is no window
        queued.PostFunctionTask(Recorder(), 1, 0, 0, false);
        queued.PostFunctionTask(Recorder(), 2, 0, 0, false);
    }
    // The destructor ran both tasks on this thread, in post order.
    EXPECT_EQ(runs, (std::vector<int>{100, 200}));
    // Its queue entries are skipped: the manager is gone.
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    CMainThreadDispatcher::Instance().Flush();
    {
        CMgrMainThreadTask posted;  // message already on its way
        posted.PostFunctionTask(Recorder(), 3, 0, 0, false);
    }
    ASSERT_TRUE(DispatchPendingMessages());
    // 300 appears once: the destructor ran it, and the later message finds no manager.
    EXPECT_EQ(runs, (std::vector<int>{100, 200, 300}));
}

TEST_F(CMainThreadDispatcherTest, SynchronousPostFromAnotherThreadRunsOnTheWindowThread) {
    TargetWindow window;
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    CMgrMainThreadTask manager;
    std::atomic<bool> done{false};
    std::atomic<int> pendingAfter{-1};
    std::thread worker([&] {
        // The worker blocks here until the task has run on the window's thread.
        manager.PostFunctionTask(Recorder(), 4, 5, 6, true);
        pendingAfter = manager.GetPendingCount();
        done = true;
        PostMessageW(window.Get(), WM_NULL, 0, 0);  // wake the loop
    });
    // Bounded: a timer ends the loop after 10 s if the task never comes.
    std::atomic<bool> timedOut{false};
    HWND timerWindow = CreateMessageWindow([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            timedOut = true;
        return 0;
    });
    SetTimer(timerWindow, 1, 10000);
    // This thread must pump messages for the worker's task to arrive. The posted WM_NULL makes the
    // loop look at the predicate again once done is set.
    RunModalLoop([&] { return done.load() || timedOut.load(); });
    worker.join();
    DestroyWindow(timerWindow);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(runs, std::vector<int>{456});
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    // The task was no longer pending when the synchronous post returned.
    EXPECT_EQ(pendingAfter, 0);
}

TEST_F(CMainThreadDispatcherTest, SynchronousPosterOnAnotherThreadWaitsForTheWindowWithoutPolling) {
    TargetWindow window;
    CMgrMainThreadTask manager;
    // A long limit, so the worker waits for the window rather than giving up.
    CMainThreadDispatcher::Instance().SetWindowWaitLimit(std::chrono::seconds(20));
    std::atomic<bool> done{false};
    std::promise<void> started;
    std::thread worker([&] {
        started.set_value();
        manager.PostFunctionTask(Recorder(), 7, 0, 0, true);
        done = true;
        PostMessageW(window.Get(), WM_NULL, 0, 0);
    });
    // Ensures the worker has started before the window is set.
    started.get_future().wait();
    // The window may come before or after the worker starts waiting: either
    // way its send arrives.
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    bool timedOut = false;
    HWND timer = CreateMessageWindow([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER)
            timedOut = true;
        return 0;
    });
    SetTimer(timer, 1, 20000);
    RunModalLoop([&] { return done.load() || timedOut; });
    worker.join();
    DestroyWindow(timer);
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(runs, std::vector<int>{700});
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(CMainThreadDispatcherTest, SynchronousPosterGivesUpWaitingAndQueuesTheTask) {
    CMgrMainThreadTask manager;
    // With a 1 ms limit and no window, the worker's synchronous post gives up and leaves the task
    // queued.
    CMainThreadDispatcher::Instance().SetWindowWaitLimit(std::chrono::milliseconds(1));
    const size_t queuedBefore = CMainThreadDispatcher::Instance().GetQueuedCount();
    int id = 0;
    std::thread([&] { id = manager.PostFunctionTask(Recorder(), 8, 0, 0, true); }).join();
    // The post returned its id even though the task has not run.
    EXPECT_TRUE(manager.IsPending(id));
    EXPECT_EQ(CMainThreadDispatcher::Instance().GetQueuedCount(), queuedBefore + 1);
    TargetWindow window;
    CMainThreadDispatcher::Instance().SetHwnd(window.Get());
    CMainThreadDispatcher::Instance().Flush();  // sends it, on this thread: runs at once
    EXPECT_EQ(runs, std::vector<int>{800});
    EXPECT_FALSE(manager.IsPending(id));
}

TEST_F(CMainThreadDispatcherTest, TaskMessageDroppedWithItsWindowLeavesTheTaskPending) {
    CMgrMainThreadTask manager;
    int id = 0;
    {
        TargetWindow window;
        CMainThreadDispatcher::Instance().SetHwnd(window.Get());
        id = manager.PostFunctionTask(Recorder(), 9, 0, 0, false);
    }  // the message goes with the window, and its reference to the record
    // Clears the destroyed window's handle so the dispatcher does not send to it.
    CMainThreadDispatcher::Instance().SetHwnd(nullptr);
    ASSERT_TRUE(DispatchPendingMessages());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(manager.IsPending(id));
    // RemoveTask still finds the task, which shows it was neither run nor dropped.
    EXPECT_TRUE(manager.RemoveTask(id));
}
