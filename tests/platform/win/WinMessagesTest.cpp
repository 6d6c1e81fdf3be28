/*
 * Exercises the message layer declared in WinMessages.h: windows as handler callbacks owned by the
 * creating thread, send and post across threads, nested modal loops, quit codes, timers, queue
 * closing, handler chaining and a pollable queue descriptor. The suite is parameterised, so every
 * test runs once per pump kind. Waits go through RunLoopUntil, whose guard timer turns a hang into
 * a failure. Helper threads are wrapped in JoiningThread or std::async futures, so none outlives
 * its test.
 */
#include "platform/win/WinMessages.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <poll.h>

#include <gtest/gtest.h>

#include "tests/platform/win/ScopedPump.h"
#include "tests/support/BoundedLoop.h"

namespace {

using namespace std::chrono_literals;

// Private message ids are placed above WM_USER so they never collide with system messages such as
// WM_TIMER or WM_DESTROY.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kSendBack = WM_USER + 2;

// A window of the calling thread that records what reached it.
struct RecordingWindow {
    // The thread id is recorded so tests can prove a handler ran on the owner thread, even when
    // the send came from elsewhere.
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::thread::id thread;
    };
    std::vector<Seen> seen;
    // When extra is empty, the window answers wParam + 1. Several tests depend on this, for
    // example 41 → 42 and the 1 → 2 chained reply.
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> extra;
    HWND hwnd = nullptr;

    RecordingWindow() {
        // The handler captures this, so a RecordingWindow must stay at the address where it was
        // built for as long as its window exists.
        hwnd = CreateMessageWindow([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            seen.push_back({m, w, l, std::this_thread::get_id()});
            return extra ? extra(h, m, w, l) : static_cast<LRESULT>(w) + 1;
        });
    }
    // DestroyWindow on an already destroyed handle just returns 0, so running this after a test
    // destroyed the window itself is harmless.
    ~RecordingWindow() { DestroyWindow(hwnd); }
    int Count(UINT message) const {
        int n = 0;
        for (const Seen& s : seen)
            n += s.message == message;
        return n;
    }
};

// A timeout of 0 checks without waiting. The result is true only when poll reports the single
// descriptor ready with POLLIN.
bool FdReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

// Joins on scope exit; a test that failed early still never leaves a thread running.
struct JoiningThread {
    std::thread thread;
    template <typename F>
    explicit JoiningThread(F f) : thread(std::move(f)) {}
    // Joining here means a failed ASSERT that leaves the test early still waits for the thread.
    // That matters because the thread's lambda holds references to the test's locals.
    ~JoiningThread() {
        if (thread.joinable())
            thread.join();
    }
};

// GetParam() yields the PumpKind. Helper threads that need their own queue build a ScopedPump from
// it.
class WinMessages : public PumpTest {};

TEST_P(WinMessages, HandlesAreWindowsUntilDestroyed) {
    RecordingWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    EXPECT_TRUE(IsWindow(window.hwnd));
    EXPECT_TRUE(IsWindowOfCurrentThread(window.hwnd));
    EXPECT_FALSE(IsWindow(nullptr));
    // A window with an empty handler is refused with a null handle.
    EXPECT_EQ(CreateMessageWindow(WindowHandler{}), nullptr);

    // The future returned by std::async is waited on at once, so these checks run on a foreign
    // thread while the main thread blocks. That thread can see the window but not destroy it.
    std::async(std::launch::async, [h = window.hwnd] {
        EXPECT_TRUE(IsWindow(h));
        EXPECT_FALSE(IsWindowOfCurrentThread(h));
        EXPECT_EQ(DestroyWindow(h), 0) << "only the owner destroys";
    }).get();

    const HWND old = window.hwnd;
    EXPECT_EQ(DestroyWindow(old), 1);
    EXPECT_EQ(window.Count(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(DestroyWindow(old), 0);
    RecordingWindow next;
    // The handle is not reused after destruction, so a stale handle can never address a newer
    // window.
    EXPECT_NE(next.hwnd, old) << "handles are not reused";
}

TEST_P(WinMessages, SendOnOwnerThreadIsDirectAndReentrant) {
    RecordingWindow window;
    // Sends on the owner thread call the handler directly, even from inside it. Sending w = 0
    // recurses through 1 and 2 to 3, which returns 7. Each of the three levels multiplies by 10 on
    // the way out, giving 7000 from four handler calls.
    window.extra = [&](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == kSendBack && w < 3)
            return SendMessageW(h, kSendBack, w + 1, 0) * 10;
        return 7;
    };
    EXPECT_EQ(SendMessageW(window.hwnd, kSendBack, 0, 0), 7000);
    EXPECT_EQ(window.Count(kSendBack), 4);
}

TEST_P(WinMessages, CrossThreadSendBlocksUntilOwnerHandlesIt) {
    RecordingWindow window;
    std::atomic<bool> sent{false};
    LRESULT reply = -1;
    bool delivered = false;
    // The sender blocks until the main thread's loop handles the ping. The WM_NULL it posts
    // afterwards gives the loop a message, so the done check runs right away.
    JoiningThread sender([&] {
        delivered = TrySendMessageW(window.hwnd, kPing, 41, 5, &reply);
        sent = true;
        PostMessageW(window.hwnd, WM_NULL, 0, 0);
    });
    ASSERT_TRUE(RunLoopUntil([&] { return sent.load(); }));
    // Joining before the checks orders the sender's plain writes to delivered and reply before the
    // reads here.
    sender.thread.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(reply, 42);
    ASSERT_EQ(window.Count(kPing), 1);
    EXPECT_EQ(window.seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(window.seen[0].lParam, 5);
}

// A posted message starts a handler that launches a worker and then runs a nested loop. The
// worker's cross-thread send must be served by that inner loop, not by the outer one.
TEST_P(WinMessages, WorkerSendIsHandledInsideNestedModalLoop) {
    RecordingWindow window;
    std::atomic<bool> workerDone{false};
    bool innerSawPing = false;
    std::unique_ptr<JoiningThread> worker;
    window.extra = [&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == kSendBack) {
            // A dialog's loop inside a handler: the worker's send arrives here.
            worker = std::make_unique<JoiningThread>([&, h] {
                SendMessageW(h, kPing, 1, 0);
                workerDone = true;
                PostMessageW(h, WM_NULL, 0, 0);
            });
            innerSawPing = RunLoopUntil([&] { return window.Count(kPing) == 1; });
        }
        return 0;
    };
    PostMessageW(window.hwnd, kSendBack, 0, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return workerDone.load(); }));
    // Resetting joins the worker before innerSawPing is checked, and before the locals it captured
    // go away.
    worker.reset();
    EXPECT_TRUE(innerSawPing);
}

// If a thread blocked in its own send did not serve incoming sends, B's send back to A would
// deadlock. The reply is A's default 1 + 1 = 2, plus B's 100, giving 102.
TEST_P(WinMessages, OwnerWaitingInItsOwnSendServesIncomingSends) {
    // Main thread window A; helper thread window B. A's thread sends to B, and
    // B's handler sends back to A while A's thread is still waiting.
    RecordingWindow a;
    std::promise<HWND> bReady;
    std::atomic<bool> stop{false};
    // helper is declared after a, so it is joined before a is destroyed. That order is needed
    // because B's handler reads a.hwnd.
    JoiningThread helper([&, kind = GetParam()] {
        ScopedPump pump(kind);
        HWND b = CreateMessageWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
            if (m == kSendBack)
                return SendMessageW(a.hwnd, kPing, w, 0) + 100;
            return 0;
        });
        bReady.set_value(b);
        RunLoopUntil([&] { return stop.load(); });
        DestroyWindow(b);
    });
    auto future = bReady.get_future();
    // The 10 s bound turns a helper that never creates B into a failure instead of a hang.
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const HWND b = future.get();
    LRESULT reply = 0;
    EXPECT_TRUE(TrySendMessageW(b, kSendBack, 1, 0, &reply));
    EXPECT_EQ(reply, 102);
    EXPECT_EQ(a.Count(kPing), 1);
    // Setting stop alone would not wake the helper's loop, so a WM_NULL follows to make it check
    // stop again.
    stop = true;
    PostMessageW(b, WM_NULL, 0, 0);
}

TEST_P(WinMessages, SendToDestroyedWindowReturnsUndeliveredAtOnce) {
    HWND gone = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    DestroyWindow(gone);
    auto result = std::async(std::launch::async, [gone] {
        LRESULT reply = 99;
        const bool delivered = TrySendMessageW(gone, kPing, 0, 0, &reply);
        return std::make_pair(delivered, reply);
    });
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    // A send to a destroyed window returns at once as undelivered, and the reply is overwritten
    // with 0 (it started at 99).
    EXPECT_EQ(result.get(), std::make_pair(false, LRESULT{0}));
    EXPECT_EQ(PostMessageW(gone, kPing, 0, 0), 0);
}

// The main thread owns target but never dispatches. It polls its own queue descriptor until the
// worker's send is queued, then destroys the window, which must fail the waiting send.
TEST_P(WinMessages, WaitingSendIsAnsweredWhenItsWindowIsDestroyed) {
    // The owner never runs a loop: destroying the window must release the sender.
    HWND target = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
    std::atomic<bool> queued{false};
    auto result = std::async(std::launch::async, [&] {
        queued = true;
        return TrySendMessageW(target, kPing, 0, 0);
    });
    // The send sits in the queue once the descriptor says so.
    ASSERT_TRUE(FdReadable(GetMessageQueueFd(), 10000));
    ASSERT_TRUE(queued);
    DestroyWindow(target);
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(result.get());
}

// The window's thread has ended by the time get() returns, so the window no longer exists and
// sends to it fail.
TEST_P(WinMessages, ThreadThatEndedTakesNoMessages) {
    HWND orphan = std::async(std::launch::async, [] {
                      return CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
                  }).get();
    EXPECT_FALSE(IsWindow(orphan));
    EXPECT_FALSE(TrySendMessageW(orphan, kPing, 0, 0));
}

TEST_P(WinMessages, ClosedQueueAnswersWaitingSends) {
    std::promise<HWND> ready;
    std::promise<void> release;
    // delivered starts true, so only the call itself can make the check below pass.
    bool delivered = true;
    // The owner waits for the send to be queued and then closes its queue. It stays alive on
    // release until the send has returned, so the false result comes from CloseMessageQueue and
    // not from the thread exiting.
    JoiningThread owner([&, kind = GetParam()] {
        ScopedPump pump(kind);
        HWND h = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
        ready.set_value(h);
        // Wait until the send is queued, then stop taking messages.
        FdReadable(GetMessageQueueFd(), 10000);
        CloseMessageQueue();
        release.get_future().wait_for(10s);
    });
    HWND h = ready.get_future().get();
    delivered = TrySendMessageW(h, kPing, 0, 0);
    release.set_value();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(IsWindow(h));
}

TEST_P(WinMessages, LoopEndsWhenAHandlerClosesTheQueue) {
    HWND h = CreateMessageWindow([](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == kPing)
            CloseMessageQueue();
        return 0;
    });
    PostMessageW(h, kPing, 0, 0);
    // Closing the queue inside a handler ends RunMessageLoop with -1 and destroys the queue's
    // windows.
    EXPECT_EQ(RunMessageLoop(), -1);
    EXPECT_FALSE(IsWindow(h));
    // A later call makes a fresh queue.
    RecordingWindow fresh;
    PostMessageW(fresh.hwnd, kPing, 1, 0);
    // DispatchPendingMessages returns true when it met no quit; contrast its false return at the
    // end of the descriptor test.
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(fresh.Count(kPing), 1);
}

TEST_P(WinMessages, PostedMessagesArriveInOrderFromAnyThread) {
    RecordingWindow window;
    std::async(std::launch::async, [h = window.hwnd] {
        for (WPARAM i = 0; i < 50; ++i)
            EXPECT_EQ(PostMessageW(h, kPing, i, 0), 1);
    }).get();
    // Only kPing messages reach this window, so the position in seen must equal the posted wParam
    // if order is kept.
    ASSERT_TRUE(RunLoopUntil([&] { return window.Count(kPing) == 50; }));
    for (size_t i = 0; i < window.seen.size(); ++i)
        EXPECT_EQ(window.seen[i].wParam, i);
}

// The handler posts a quit and then enters a modal loop whose condition never holds. That loop
// must end with Quit and leave the quit pending, so the outer RunMessageLoop still returns 3.
TEST_P(WinMessages, QuitEndsMainLoopWithCodeAndPassesThroughModalLoops) {
    RecordingWindow window;
    ModalLoopEnd inner = ModalLoopEnd::Condition;
    window.extra = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == kPing) {
            PostQuitMessage(3);
            inner = RunModalLoop([] { return false; });
        }
        return 0;
    };
    PostMessageW(window.hwnd, kPing, 0, 0);
    // Ends a broken loop instead of hanging: quits with -1 after 20 s.
    HWND guard = CreateMessageWindow([](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_TIMER)
            PostQuitMessage(-1);
        return 0;
    });
    SetTimer(guard, 1, 20000);
    EXPECT_EQ(RunMessageLoop(), 3);
    EXPECT_EQ(inner, ModalLoopEnd::Quit);

    // WM_QUIT posted with no window is a thread quit, and its wParam becomes the loop's return
    // code.
    PostMessageW(nullptr, WM_QUIT, 9, 0);
    EXPECT_EQ(RunMessageLoop(), 9);
    DestroyWindow(guard);
}

TEST_P(WinMessages, TimersTickThroughTheQueueAndStop) {
    RecordingWindow window;
    int innerTicks = 0;
    window.extra = [&](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
        // On the first tick the handler runs a nested loop, which must still receive ticks 2 and
        // 3. innerTicks counts the predicate checks made inside it.
        if (m == WM_TIMER && w == 5 && window.Count(WM_TIMER) == 1) {
            // A handler that runs a modal loop still gets its timer.
            RunLoopUntil([&] { return ++innerTicks, window.Count(WM_TIMER) >= 3; });
        }
        return 0;
    };
    EXPECT_EQ(SetTimer(window.hwnd, 5, 10), 5u);
    ASSERT_TRUE(RunLoopUntil([&] { return window.Count(WM_TIMER) >= 3; }));
    EXPECT_EQ(KillTimer(window.hwnd, 5), 1);
    // A second KillTimer finds no timer and returns 0.
    EXPECT_EQ(KillTimer(window.hwnd, 5), 0);
    for (const auto& s : window.seen)
        EXPECT_EQ(s.wParam, 5u);
    EXPECT_GT(innerTicks, 0);
    // A timer needs a window; a null handle gets id 0.
    EXPECT_EQ(SetTimer(nullptr, 1, 10), 0u);
}

TEST_P(WinMessages, DescriptorSignalsWaitingWorkAndDispatchDrainsIt) {
    RecordingWindow window;
    const int fd = GetMessageQueueFd();
    ASSERT_GE(fd, 0);
    // Draining first clears anything left over, so the descriptor starts unreadable. After that it
    // is readable exactly while posts, a due timer or a quit are waiting.
    DispatchPendingMessages();
    EXPECT_FALSE(FdReadable(fd, 0));

    PostMessageW(window.hwnd, kPing, 1, 0);
    PostMessageW(window.hwnd, kPing, 2, 0);
    EXPECT_TRUE(FdReadable(fd, 0));
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(window.Count(kPing), 2);
    EXPECT_FALSE(FdReadable(fd, 0));

    SetTimer(window.hwnd, 8, 10);
    ASSERT_TRUE(FdReadable(fd, 10000)) << "a due timer makes the descriptor readable";
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_GE(window.Count(WM_TIMER), 1);
    KillTimer(window.hwnd, 8);
    EXPECT_FALSE(FdReadable(fd, 0));

    PostQuitMessage(4);
    EXPECT_TRUE(FdReadable(fd, 0));
    int code = 0;
    // Dispatch stops at the quit, returns false and reports its code through the pointer.
    EXPECT_FALSE(DispatchPendingMessages(&code));
    EXPECT_EQ(code, 4);
}

TEST_P(WinMessages, ReplacedHandlerCanChainToThePreviousOne) {
    RecordingWindow window;
    std::vector<UINT> hooked;
    WindowHandler previous;
    // The hook captures previous by reference, so it calls the handler SetWindowHandler returned,
    // which is stored after the lambda is built. kPing passes through and gets 1 + 1 = 2, while
    // kSendBack never reaches the RecordingWindow.
    previous = SetWindowHandler(window.hwnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        hooked.push_back(m);
        if (m == kSendBack)
            return -5;  // claimed by the hook
        return previous(h, m, w, l);
    });
    ASSERT_TRUE(previous);
    EXPECT_EQ(SendMessageW(window.hwnd, kPing, 1, 0), 2);
    EXPECT_EQ(SendMessageW(window.hwnd, kSendBack, 1, 0), -5);
    EXPECT_EQ(window.Count(kPing), 1);
    EXPECT_EQ(window.Count(kSendBack), 0);
    EXPECT_EQ(hooked.size(), 2u);
    // An empty handler is refused and returns an empty one; the original is then restored. A null
    // window is refused too.
    EXPECT_FALSE(SetWindowHandler(window.hwnd, WindowHandler{}));
    SetWindowHandler(window.hwnd, previous);
    EXPECT_FALSE(SetWindowHandler(nullptr, previous));
}

TEST_P(WinMessages, WaitServingSendsServesSendsUntilWoken) {
    RecordingWindow window;
    const uint64_t me = GetQueueThreadId();
    std::atomic<bool> done{false};
    JoiningThread other([&] {
        SendMessageW(window.hwnd, kPing, 1, 0);
        done = true;
        // The wait re-checks its predicate only when woken, so the thread is woken by its queue id
        // after done is set.
        WakeThread(me);
    });
    WaitServingSends([&] { return done.load(); });
    EXPECT_EQ(window.Count(kPing), 1);
}

// PumpName gives each instantiation a readable suffix per pump kind.
INSTANTIATE_TEST_SUITE_P(Pumps, WinMessages, testing::Values(PumpKind::Poll, PumpKind::Glib), PumpName);

}  // namespace
