/*
 * Tests CModalLoop and the thread's message pump, each test running once per pump kind. Window
 * wraps a message window of the calling thread whose handler a test sets; Guard ends its listed
 * loops with -99 and posts a quit after a time limit, so a loop that never ends fails the test
 * instead of hanging it. The cases cover an End from another thread, the first End winning, a quit
 * ending nested loops while staying pending for the main loop, timers reaching nested loops,
 * wake-ups on the queue descriptor, and a send answered during a wait while posts stay queued.
 */
#include "platform/win/CModalLoop.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <poll.h>

#include <gtest/gtest.h>

#include "platform/win/WinMessages.h"
#include "tests/platform/win/ScopedPump.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kRun = WM_USER + 11;
constexpr UINT kPing = WM_USER + 12;

// A window of the calling thread whose handler the test sets.
struct Window {
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
    // Declared after handler, and the lambda reads handler at dispatch time, so a test may assign
    // it after construction; an empty handler returns 0.
    HWND hwnd = CreateMessageWindow(
        [this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT { return handler ? handler(m, w, l) : 0; });
    ~Window() { DestroyWindow(hwnd); }
};

// Ends the given loops and posts a quit after `limit`, so a broken loop fails
// the test instead of hanging it.
struct Guard {
    std::vector<CModalLoop*> loops;
    bool fired = false;
    Window window;
    explicit Guard(std::chrono::milliseconds limit = 20s) {
        window.handler = [this](UINT m, WPARAM, LPARAM) -> LRESULT {
            // The timer keeps firing, so fired limits the ending to the first tick.
            if (m == WM_TIMER && !fired) {
                fired = true;
                for (CModalLoop* loop : loops)
                    loop->End(-99);
                PostQuitMessage(-99);
            }
            return 0;
        };
        // Limit in milliseconds; the default is 20 s.
        SetTimer(window.hwnd, 1, static_cast<UINT>(limit.count()));
    }
};

bool FdReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    // poll returns 1 when the descriptor has an event; a timeout of 0 checks without waiting.
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

class ModalLoop : public PumpTest {};

TEST_P(ModalLoop, EndFromAnotherThreadWakesTheLoopAndGivesItsCode) {
    CModalLoop loop;
    Guard guard;
    guard.loops = {&loop};
    std::thread ender([&] {
        // Only once the loop really waits: nothing else would wake it.
        while (!loop.IsRunning())
            std::this_thread::yield();
        loop.End(42);
    });
    const int code = loop.Run();
    ender.join();
    EXPECT_EQ(code, 42);
    EXPECT_EQ(loop.GetEndReason(), CModalLoop::EndReason::Ended);
    EXPECT_FALSE(loop.IsRunning());
    // The End, not the guard's time limit, ended the loop.
    EXPECT_FALSE(guard.fired);
}

TEST_P(ModalLoop, FirstEndWinsAndAnEndedLoopReturnsAtOnce) {
    CModalLoop loop;
    EXPECT_EQ(loop.GetEndReason(), CModalLoop::EndReason::NotEnded);
    loop.End(3);
    loop.End(4);
    EXPECT_TRUE(loop.IsEnded());
    // The loop stays ended, so every later Run returns the first code at once.
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_EQ(loop.Run(), 3);
    // Its wake-up stays on the descriptor until a loop has seen it.
    EXPECT_TRUE(FdReadable(GetMessageQueueFd(), 0));
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_FALSE(FdReadable(GetMessageQueueFd(), 0));
}

TEST_P(ModalLoop, QuitEndsEveryLoopAndStaysPendingForTheOneAround) {
    Window window;
    CModalLoop outer;
    CModalLoop inner;
    Guard guard;
    guard.loops = {&outer, &inner};
    int innerCode = 0;
    window.handler = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == kRun) {
            // The quit is posted before the inner loop runs, so it ends inner first and then
            // outer, both with kQuitResult.
            PostQuitMessage(6);
            innerCode = inner.Run();
        }
        return 0;
    };
    PostMessageW(window.hwnd, kRun, 0, 0);
    EXPECT_EQ(outer.Run(), CModalLoop::kQuitResult);
    EXPECT_EQ(innerCode, CModalLoop::kQuitResult);
    EXPECT_EQ(inner.GetEndReason(), CModalLoop::EndReason::Quit);
    EXPECT_EQ(outer.GetEndReason(), CModalLoop::EndReason::Quit);
    // The quit is still queued for the main loop, which returns its code, 6.
    EXPECT_EQ(RunMessageLoop(), 6) << "the quit is still pending for the main loop";
    // An End after a quit changes nothing.
    outer.End(1);
    EXPECT_EQ(outer.Run(), CModalLoop::kQuitResult);
}

TEST_P(ModalLoop, TimersKeepArrivingInNestedLoops) {
    Window window;
    CModalLoop outer;
    CModalLoop inner;
    Guard guard;
    guard.loops = {&outer, &inner};
    int ticks = 0;
    int ticksInInner = 0;
    window.handler = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m != WM_TIMER || w != 7)
            return 0;
        ++ticks;
        // Ticks 2, 3 and 4 arrive while inner runs, giving 3; IsRunning is read before tick 4 ends
        // it, and ticks 5 and 6 reach outer.
        if (inner.IsRunning())
            ++ticksInInner;
        if (ticks == 1) {
            // Two loops deep from here; the inner one ends on the fourth tick.
            EXPECT_EQ(inner.Run(), 4);
            return 0;
        }
        if (ticks == 4)
            inner.End(4);
        if (ticks == 6)
            outer.End(6);
        return 0;
    };
    SetTimer(window.hwnd, 7, 10);
    EXPECT_EQ(outer.Run(), 6);
    KillTimer(window.hwnd, 7);
    EXPECT_EQ(ticksInInner, 3);
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(guard.fired);
}

TEST_P(ModalLoop, PumpWakeEndsAWaitAndTheDescriptorAgrees) {
    const std::shared_ptr<IMessagePump> pump = GetMessagePump();
    ASSERT_TRUE(pump);
    DispatchPendingMessages();
    const int fd = GetMessageQueueFd();
    EXPECT_FALSE(FdReadable(fd, 0));
    std::thread waker([&] { pump->Wake(); });
    waker.join();
    EXPECT_TRUE(FdReadable(fd, 0)) << "a wake-up makes the descriptor readable";
    pump->WaitForWork(IMessagePump::Clock::time_point::max());  // returns at once
    // A loop sees the wake-up and clears it.
    EXPECT_EQ(RunModalLoop([] { return true; }), ModalLoopEnd::Condition);
    EXPECT_FALSE(FdReadable(fd, 0));
    // A deadline ends a wait with nothing to do.
    pump->WaitForWork(IMessagePump::Clock::now() + 5ms);
}

TEST_P(ModalLoop, WaitingForAReplyLeavesPostsQueued) {
    std::vector<UINT> seenByA;
    Window a;
    a.handler = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        seenByA.push_back(m);
        return 0;
    };
    std::promise<HWND> ready;
    std::atomic<bool> stop{false};
    // The helper thread gets its own pump of the same kind and its own window b.
    std::thread helper([&, kind = GetParam()] {
        ScopedPump pump(kind);
        Window b;
        b.handler = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
            if (m != kPing)
                return 0;
            PostMessageW(a.hwnd, kRun, 0, 0);
            // b posts kRun to a and then sends kPing to a; a answers 0, so b's reply is 0 + 5 = 5.
            return SendMessageW(a.hwnd, kPing, 0, 0) + 5;
        };
        ready.set_value(b.hwnd);
        while (!stop)
            RunModalLoop([&] { return stop.load(); });
    });
    auto future = ready.get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const HWND b = future.get();
    EXPECT_EQ(SendMessageW(b, kPing, 0, 0), 5);
    // While the test thread waited in its send, it handled a's incoming kPing but left the posted
    // kRun queued.
    EXPECT_EQ(seenByA, std::vector<UINT>{kPing}) << "the post waits for a loop";
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(seenByA, (std::vector<UINT>{kPing, kRun}));
    stop = true;
    // WM_NULL wakes the helper's loop so it sees stop and exits.
    PostMessageW(b, WM_NULL, 0, 0);
    helper.join();
}

INSTANTIATE_TEST_SUITE_P(Pumps, ModalLoop, testing::Values(PumpKind::Poll, PumpKind::Glib), PumpName);

}  // namespace
