// The message layer's two hot paths with each pump: a cross-thread send round
// trip (the sender blocks until the owner's loop answered) and a post's way to
// its handler (timed from the post to the handler's first line, and the round
// trip of a post answered by a post). Run: see README.md, "Benchmarks".

#include <benchmark/benchmark.h>

#include <glib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/win/WinMessages.h"
#include "platform/win/glib/CGlibMessagePump.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Pump { Poll, Glib };

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;

// Installs the pump on the calling thread for its lifetime (GLib: a context
// of the thread's own).
class ThreadPump {
public:
    explicit ThreadPump(Pump pump) {
        if (pump == Pump::Glib) {
            m_context = g_main_context_new();
            g_main_context_push_thread_default(m_context);
            InstallMessagePump(std::make_shared<CGlibMessagePump>(m_context));
        }
    }
    ~ThreadPump() {
        InstallMessagePump(nullptr);
        if (m_context) {
            g_main_context_pop_thread_default(m_context);
            g_main_context_unref(m_context);
        }
    }

private:
    GMainContext* m_context = nullptr;
};

// A thread with one window and its main loop; ends with WM_QUIT.
class OwnerThread {
public:
    OwnerThread(Pump pump, WindowHandler handler) {
        std::promise<HWND> ready;
        m_thread = std::thread([&] {
            ThreadPump installed(pump);
            HWND hwnd = CreateMessageWindow(handler);
            ready.set_value(hwnd);
            RunMessageLoop();
            DestroyWindow(hwnd);
        });
        m_hwnd = ready.get_future().get();
    }
    ~OwnerThread() {
        // A quit is a thread message: a window's handler posts it on its own thread.
        SendMessageW(m_hwnd, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Get() const { return m_hwnd; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
};

LRESULT QuitOn(UINT message) {
    if (message == WM_QUIT)
        PostQuitMessage(0);
    return 0;
}

void BM_SendRoundTrip(benchmark::State& state, Pump pump) {
    ThreadPump installed(pump);
    OwnerThread owner(pump, [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        return m == kPing ? static_cast<LRESULT>(w) + 1 : QuitOn(m);
    });
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessageW(owner.Get(), kPing, i++, 0));
}

void BM_PostToHandle(benchmark::State& state, Pump pump) {
    ThreadPump installed(pump);
    std::atomic<bool> answered{false};
    HWND self = CreateMessageWindow([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == kPong)
            answered = true;
        return 0;
    });
    std::atomic<int64_t> postedAt{0};  // ns of steady_clock
    int64_t latencyNs = 0;             // the owner's, read after each answer
    OwnerThread owner(pump, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m != kPing)
            return QuitOn(m);
        latencyNs += Clock::now().time_since_epoch().count() - postedAt.load();
        PostMessageW(self, kPong, 0, 0);
        return 0;
    });
    for (auto _ : state) {
        answered = false;
        postedAt = Clock::now().time_since_epoch().count();
        PostMessageW(owner.Get(), kPing, 0, 0);
        RunModalLoop([&] { return answered.load(); });
    }
    state.counters["post_to_handler_us"] =
        benchmark::Counter(static_cast<double>(latencyNs) / 1000.0 / static_cast<double>(state.iterations()));
    DestroyWindow(self);
}

BENCHMARK_CAPTURE(BM_SendRoundTrip, poll, Pump::Poll)->UseRealTime();
BENCHMARK_CAPTURE(BM_SendRoundTrip, glib, Pump::Glib)->UseRealTime();
BENCHMARK_CAPTURE(BM_PostToHandle, poll, Pump::Poll)->UseRealTime();
BENCHMARK_CAPTURE(BM_PostToHandle, glib, Pump::Glib)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
