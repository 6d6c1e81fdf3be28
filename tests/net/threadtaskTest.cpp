/*
 * Tests threadtask<bool>. The first test checks what start answers before a task is set, while the
 * task runs, and after it has run once. It also checks that start clears an outside stop flag and
 * stop sets it again. The second test checks that a join called from the task's own thread returns
 * rather than waiting on itself, and that it writes a debug line saying so.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/DebugOutput.h"
#include "net/threadtask.h"

TEST(threadtaskTest, RunsTheTaskAndReportsWhenItEnds) {
    // The gate keeps the task blocked on its thread, so isRunning and a second start can be
    // checked while it is still running.
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<bool> stop{true};
    threadtask<bool> task;
    EXPECT_FALSE(task.start()) << "no task yet";
    task.setTask(std::packaged_task<bool()>([open] {
        open.wait();
        return true;
    }));
    task.setStopFlag(&stop);
    ASSERT_TRUE(task.start());
    EXPECT_FALSE(stop) << "start clears the stop flag";
    EXPECT_TRUE(task.isRunning());
    EXPECT_TRUE(task.start()) << "already running";
    gate.set_value();
    // The gate is opened first; joining while the task still waits on it would never return.
    task.join();
    EXPECT_FALSE(task.isRunning());
    // A packaged_task runs only once, so without a new setTask the finished task cannot be started
    // again.
    EXPECT_FALSE(task.start()) << "the task ran once; no new task was set";
    task.stop();
    EXPECT_TRUE(stop);
}

TEST(threadtaskTest, AJoinFromTheTaskItselfReturns) {
    std::mutex mutex;
    std::vector<std::wstring> lines;
    SetDebugSink([&](std::wstring_view text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(text);
    });
    auto task = std::make_unique<threadtask<bool>>();
    std::promise<void> joined;
    task->setTask(std::packaged_task<bool()>([&] {
        // Here join is called from the task's own thread. The test needs it to return and log a
        // line containing "thread id is same" rather than block.
        task->join();
        joined.set_value();
        return true;
    }));
    ASSERT_TRUE(task->start());
    ASSERT_EQ(std::future_status::ready, joined.get_future().wait_for(std::chrono::seconds(10)));
    // The task object is destroyed before the sink is removed, so any line written while it is
    // torn down still reaches the vector.
    task.reset();
    SetDebugSink(nullptr);
    std::lock_guard lock(mutex);
    bool found = false;
    for (const auto& line : lines)
        found = found || line.find(L"thread id is same") != std::wstring::npos;
    EXPECT_TRUE(found);
}
