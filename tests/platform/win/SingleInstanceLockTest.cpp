/*
 * Checks the single-instance lock across processes. A second process started through the helper
 * finds the lock held and exits with code 3, asking the holder to activate when its flag says so.
 * Activation requests reach the handler on the listener's thread. A released lock is free again
 * even while a child spawned under it keeps running. Each test uses a private runtime folder.
 */
#include "platform/win/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/Process.h"
#include "tests/support/ProcTestHelpers.h"

namespace {

// Counts activation requests; the handler runs on the listener thread.
class ActivationCounter {
public:
    // The handler captures this, so the counter must outlive the listener that calls it. The lock
    // guards the count and thread id, which the test thread reads.
    std::function<void()> Handler() {
        return [this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
            m_thread = std::this_thread::get_id();
            m_changed.notify_all();
        };
    }
    bool WaitFor(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits up to ten seconds for count calls, and returns false on time-out.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_count >= count; });
    }
    int Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    std::thread::id Thread() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
    std::thread::id m_thread;
};

// Runs "tvc_proc_helper single NAME ACTIVATE WAIT_MS" and returns its exit code.
int RunSecondInstance(const std::string& name, bool activate, int waitMs) {
    CProcess child;
    const SpawnResult started =
        CProcess::Spawn(proctest::HelperPath(),
                        {"tvc_proc_helper", "single", name, activate ? "1" : "0", std::to_string(waitMs)}, {}, child);
    // -1000 marks a failed spawn and -2000 a wait that timed out, so neither can pass for the
    // helper's own exit code.
    if (started != SpawnResult::Started)
        return -1000;
    int code = -1;
    return child.WaitExit(30000, code) ? code : -2000;
}

}  // namespace

TEST(SingleInstanceLock, SecondProcessIsRefusedAndActivatesTheFirst) {
    proctest::PrivateRuntimeDir runtime;
    ActivationCounter activations;
    CSingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(L"MUTEX_Test"), CSingleInstanceLock::Result::Acquired);
    ASSERT_TRUE(lock.StartActivationListener(activations.Handler()));

    // Without the activate flag the second instance only gives up.
    EXPECT_EQ(RunSecondInstance("MUTEX_Test", false, 5000), 3);
    EXPECT_EQ(activations.Count(), 0);

    // With the flag the helper still exits 3, but it reaches the listener first. The handler runs
    // on the listener's thread, not the test's.
    EXPECT_EQ(RunSecondInstance("MUTEX_Test", true, 5000), 3);
    ASSERT_TRUE(activations.WaitFor(1));
    EXPECT_EQ(activations.Count(), 1);
    EXPECT_NE(activations.Thread(), std::this_thread::get_id());

    // In-process requests go the same way.
    EXPECT_TRUE(RequestActivation(L"MUTEX_Test", 0));
    // The count is checked without waiting, so RequestActivation returns only after the handler
    // has run.
    EXPECT_EQ(activations.Count(), 2);
}

TEST(SingleInstanceLock, ReleasedLockIsFreeAgainAndNotHeldByChildren) {
    proctest::PrivateRuntimeDir runtime;
    CSingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(L"MUTEX_Leak"), CSingleInstanceLock::Result::Acquired);
    CSingleInstanceLock same;
    // A second lock object in the same process is refused as well, and reports that it holds
    // nothing.
    EXPECT_EQ(same.Acquire(L"MUTEX_Leak"), CSingleInstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(same.IsHeld());

    // A child started while the lock is held must not keep it alive.
    CProcess sleeper;
    ASSERT_EQ(CProcess::Spawn(proctest::HelperPath(), {"tvc_proc_helper", "sleep", "60000"}, {}, sleeper),
              SpawnResult::Started);
    // After Release a new process acquires the lock and exits 0, although the sleeper spawned
    // while it was held is still running.
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(RunSecondInstance("MUTEX_Leak", false, 0), 0);
    EXPECT_TRUE(sleeper.Kill());
    int code = 0;
    EXPECT_TRUE(sleeper.WaitExit(10000, code));
}

TEST(SingleInstanceLock, ActivationWithoutARunningInstanceGivesUp) {
    proctest::PrivateRuntimeDir runtime;
    // With no holder, the request fails.
    EXPECT_FALSE(RequestActivation(L"MUTEX_Nobody", 0));
    // A holder without a listener cannot be activated either.
    CSingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(L"MUTEX_Quiet"), CSingleInstanceLock::Result::Acquired);
    // The lock is held but nothing listens, so the request still fails.
    EXPECT_FALSE(RequestActivation(L"MUTEX_Quiet", 200));
}
