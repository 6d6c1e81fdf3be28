/*
 * Checks that a heap record posted with a message is freed exactly once, whatever happens to the
 * message: handled, dropped by a destroyed window, refused at post time, left on a thread queue
 * with no handler, or still queued when the owning thread ends. CountedRecord counts destructor
 * runs in a static counter that the fixture resets before each test. Every test runs once with the
 * poll pump and once with the GLib pump through PumpTest.
 */
#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win/WinMessages.h"
#include "tests/platform/win/ScopedPump.h"

namespace {

using namespace std::chrono_literals;

// An id above WM_USER, so it cannot clash with system messages.
constexpr UINT kRecord = WM_USER + 21;

// A heap record that counts how often records were freed.
struct CountedRecord {
    // Atomic because records can be freed on a thread other than the test's.
    static inline std::atomic<int> s_freed{0};
    int value = 0;
    explicit CountedRecord(int v) : value(v) {}
    ~CountedRecord() { ++s_freed; }
};

class MessagePayload : public PumpTest {
protected:
    // Reset per test, since the counter is static and so shared by every test.
    void SetUp() override { CountedRecord::s_freed = 0; }
};

// The handler stores the freed count while it runs. 0 there shows the record is alive during
// handling, and 1 afterwards shows the pump frees it once the handler returns. Destroying the
// window later frees nothing more.
TEST_P(MessagePayload, RecordIsFreedAfterItsHandlerRan) {
    int seen = -1;
    int freedDuringHandler = -1;
    HWND hwnd = CreateMessageWindow([&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
        if (m == kRecord) {
            seen = reinterpret_cast<CountedRecord*>(l)->value;
            freedDuringHandler = CountedRecord::s_freed;
        }
        return 0;
    });
    // A return of 1 means the post succeeded and ownership of the unique_ptr passed with the
    // message.
    EXPECT_EQ(PostOwnedMessage(hwnd, kRecord, 0, std::make_unique<CountedRecord>(5)), 1);
    EXPECT_EQ(CountedRecord::s_freed, 0);
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(freedDuringHandler, 0);
    EXPECT_EQ(CountedRecord::s_freed, 1);
    DestroyWindow(hwnd);
    EXPECT_EQ(CountedRecord::s_freed, 1);
}

TEST_P(MessagePayload, RecordPostedToAWindowDestroyedBeforeHandlingIsFreedOnce) {
    bool handled = false;
    HWND hwnd = CreateMessageWindow([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        handled = handled || m == kRecord;
        return 0;
    });
    // Posted from another thread, as a worker would.
    std::async(std::launch::async, [hwnd] {
        EXPECT_EQ(PostOwnedMessage(hwnd, kRecord, 0, std::make_unique<CountedRecord>(1)), 1);
    }).get();
    // Destroying the window while the message is still queued frees the record right away. The
    // later dispatch neither calls the handler nor frees the record again.
    DestroyWindow(hwnd);
    EXPECT_EQ(CountedRecord::s_freed, 1);
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_FALSE(handled);
    EXPECT_EQ(CountedRecord::s_freed, 1);
}

TEST_P(MessagePayload, RefusedPostFreesTheRecordAtOnce) {
    HWND gone = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    DestroyWindow(gone);
    // A post to a destroyed window returns 0 and frees the record at once instead of keeping it.
    EXPECT_EQ(PostOwnedMessage(gone, kRecord, 0, std::make_unique<CountedRecord>(1)), 0);
    EXPECT_EQ(CountedRecord::s_freed, 1);
    // A record with a deleter of its own, to a thread message no handler takes.
    static std::atomic<int> customFreed{0};
    customFreed = 0;
    auto* raw = new int(3);
    // A null window makes this a thread message. It still carries a payload with its own deleter,
    // which runs once when the message is dispatched, not when it is posted.
    EXPECT_EQ(PostMessageWithPayload(nullptr, kRecord, 0, reinterpret_cast<LPARAM>(raw),
                                     CMessagePayload(raw,
                                                     [](void* p) {
                                                         ++customFreed;
                                                         delete static_cast<int*>(p);
                                                     })),
              1);
    EXPECT_EQ(customFreed, 0);
    EXPECT_TRUE(DispatchPendingMessages());
    EXPECT_EQ(customFreed, 1);
}

TEST_P(MessagePayload, RecordsWaitingForAThreadThatEndsAreFreedOnce) {
    std::promise<HWND> ready;
    std::promise<void> posted;
    // The owner thread installs a pump of the same kind and creates a window. After the posts it
    // exits without dispatching; wait_for caps that wait at 20 seconds.
    std::thread owner([&, kind = GetParam()] {
        ScopedPump pump(kind);
        HWND hwnd = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        ready.set_value(hwnd);
        posted.get_future().wait_for(20s);
        // Ends without running a loop: the queue goes with the thread.
    });
    const HWND hwnd = ready.get_future().get();
    // Three records wait in the owner's queue. Their post results are not checked.
    for (int i = 0; i < 3; ++i)
        PostOwnedMessage(hwnd, kRecord, 0, std::make_unique<CountedRecord>(i));
    posted.set_value();
    owner.join();
    // Ending the thread freed all three. A later post to its window is refused, and that frees the
    // fourth record.
    EXPECT_EQ(CountedRecord::s_freed, 3);
    EXPECT_EQ(PostOwnedMessage(hwnd, kRecord, 0, std::make_unique<CountedRecord>(9)), 0);
    EXPECT_EQ(CountedRecord::s_freed, 4);
}

// Runs each test above under both pumps, naming each run with PumpName.
INSTANTIATE_TEST_SUITE_P(Pumps, MessagePayload, testing::Values(PumpKind::Poll, PumpKind::Glib), PumpName);

}  // namespace
