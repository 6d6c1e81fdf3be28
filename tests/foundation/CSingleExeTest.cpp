/*
 * Tests CSingleExe, which lets one process hold a named lock so later starts with the same name
 * know they are not first. The second instance is a real child process: RunSecondInstance runs the
 * test helper in its single mode and returns its exit code. The tests read 3 as "name already
 * held" and 0 as "helper got the lock itself". The holder can answer a newcomer that asks for
 * activation either by running an activate handler or by posting WM_SINGLE_EXE_ACTIVATE to a
 * window.
 */
#include "foundation/CSingleExe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/CChildProcess.h"
#include "platform/win/WinMessages.h"
#include "tests/support/ProcTestHelpers.h"

namespace {

// Returns the helper's exit code, -1000 if it could not be started, or -2000 if it did not finish
// within 30 seconds. Both sentinels are outside the codes the tests expect.
int RunSecondInstance(const std::wstring& name, bool activate) {
    CChildProcess child;
    if (child.Create(proctest::Wide(proctest::HelperPath()), {L"single", name, activate ? L"1" : L"0", L"5000"}) !=
        CChildProcess::kStarted) {
        return -1000;
    }
    int code = -1;
    return child.WaitFor(30000, code) ? code : -2000;
}

}  // namespace

TEST(CSingleExe, DefaultsAndReset) {
    CSingleExe single(L"MUTEX_A", L"ClassA", L"Title");
    EXPECT_EQ(single.GetMutexName(), L"MUTEX_A");
    EXPECT_EQ(single.GetWndClassName(), L"ClassA");
    EXPECT_EQ(single.GetWndTitle(), L"Title");
    EXPECT_TRUE(single.GetActivate());
    // Fresh objects have activation on and a wait time of 120000. Reset restores both and clears
    // the names.
    EXPECT_EQ(single.GetWaitTime(), 120000u);
    single.SetActivate(false);
    single.SetWaitTime(3000);
    single.Reset();
    EXPECT_EQ(single.GetMutexName(), L"");
    EXPECT_EQ(single.GetWndClassName(), L"");
    EXPECT_TRUE(single.GetActivate());
    EXPECT_EQ(single.GetWaitTime(), 120000u);
}

TEST(CSingleExe, SecondInstanceGetsFalseAndTheFirstIsActivated) {
    proctest::PrivateRuntimeDir runtime;
    std::mutex mutex;
    std::condition_variable changed;
    int activations = 0;

    CSingleExe first(L"MUTEX_TarvoTextVoiceConverter", L"MainClsTarvoTextVoiceConverter", L"Title");
    first.SetWaitTime(3000);
    first.SetActivateHandler([&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++activations;
        changed.notify_all();
    });
    // Before Create no lock is held, which shows as a handle of -1.
    EXPECT_EQ(first.GetMutexHandle(), -1);
    ASSERT_TRUE(first.Create()) << first.GetErrorText();
    EXPECT_TRUE(first.IsHeld());
    EXPECT_GE(first.GetMutexHandle(), 0);

    // A second instance that does not ask for activation still gets 3, and the handler stays
    // uncalled.
    EXPECT_EQ(RunSecondInstance(L"MUTEX_TarvoTextVoiceConverter", false), 3);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(activations, 0);
    }
    EXPECT_EQ(RunSecondInstance(L"MUTEX_TarvoTextVoiceConverter", true), 3);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The handler is guarded by a mutex because it may run on another thread, so the test
        // waits up to ten seconds for the count to reach 1.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return activations == 1; }));
    }
    // Another name is another program.
    EXPECT_EQ(RunSecondInstance(L"MUTEX_Other", false), 0);

    EXPECT_TRUE(first.Close());
    EXPECT_FALSE(first.IsHeld());
    // After Close releases the lock the name is free, so the helper takes it and exits with 0.
    EXPECT_EQ(RunSecondInstance(L"MUTEX_TarvoTextVoiceConverter", false), 0);
}

TEST(CSingleExe, ActivationArrivesAsAMessageToTheMainWindow) {
    proctest::PrivateRuntimeDir runtime;
    int activations = 0;
    HWND mainWindow = CreateMessageWindow([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_SINGLE_EXE_ACTIVATE)
            ++activations;
        return 0;
    });
    ASSERT_NE(mainWindow, nullptr);
    {
        CSingleExe first(L"MUTEX_Window", L"MainCls", L"Title");
        first.SetActivateWindow(mainWindow);
        ASSERT_TRUE(first.Create());
        // The running instance posts before it answers, so the message waits once the second one ended.
        EXPECT_EQ(RunSecondInstance(L"MUTEX_Window", true), 3);
        // The posted message is counted only once pending messages are dispatched on this thread.
        ASSERT_TRUE(DispatchPendingMessages());
        EXPECT_EQ(activations, 1);
    }
    DestroyWindow(mainWindow);
}

TEST(CSingleExe, CreateInTheSameProcessTwice) {
    proctest::PrivateRuntimeDir runtime;
    CSingleExe first(L"MUTEX_Twice", L"", L"");
    ASSERT_TRUE(first.Create());
    // Create again closes the held lock first, so it is still the first instance.
    EXPECT_TRUE(first.Create());
    CSingleExe second(L"MUTEX_Twice", L"", L"");
    second.SetActivate(false);
    // A second object with the same name in the same process still counts as a later instance, so
    // its Create fails and it holds nothing.
    EXPECT_FALSE(second.Create());
    EXPECT_FALSE(second.IsHeld());
}
