#include <atomic>
#include <future>
#include <thread>

#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>

#include "platform/win/CModalLoop.h"
#include "platform/win/WinMessages.h"
#include "tests/platform/win/ScopedPump.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kOpenOuter = WM_USER + 31;
constexpr UINT kOpenInner = WM_USER + 32;
constexpr UINT kPing = WM_USER + 33;

// A GLib main loop that serves the calling thread's queue only through its
// descriptor, as a window back end does: with the poll pump through a watch of
// its own (recursion allowed), with the GLib pump through the pump's source,
// which hands a quit to this loop.
class GlibDrivenLoop {
public:
    GlibDrivenLoop(PumpKind kind, GMainContext* context) : m_loop(g_main_loop_new(context, FALSE)) {
        if (kind == PumpKind::Glib) {
            // In place of the fixture's pump: two sources would race for the quit.
            InstallMessagePump(std::make_shared<CGlibMessagePump>(context, &OnQuit, this));
            return;
        }
        m_watch = g_unix_fd_source_new(GetMessageQueueFd(), G_IO_IN);
        g_source_set_can_recurse(m_watch, TRUE);
        g_source_set_callback(m_watch, G_SOURCE_FUNC(&GlibDrivenLoop::OnFd), this, nullptr);
        g_source_attach(m_watch, context);
    }
    ~GlibDrivenLoop() {
        if (m_watch) {
            g_source_destroy(m_watch);
            g_source_unref(m_watch);
        } else {
            InstallMessagePump(nullptr);
        }
        g_main_loop_unref(m_loop);
    }
    void Run() { g_main_loop_run(m_loop); }
    void Quit() { g_main_loop_quit(m_loop); }

private:
    static gboolean OnFd(gint, GIOCondition, gpointer self) {
        if (!DispatchPendingMessages())
            static_cast<GlibDrivenLoop*>(self)->Quit();
        return G_SOURCE_CONTINUE;
    }
    static void OnQuit(int, void* self) { static_cast<GlibDrivenLoop*>(self)->Quit(); }

    GMainLoop* m_loop;
    GSource* m_watch = nullptr;
};

class GlibDrivenQueue : public PumpTest {};

TEST_P(GlibDrivenQueue, TwoModalLoopsDeepAWorkerSendsAndAnotherThreadEndsTheInnerLoop) {
    GMainContext* context = g_main_context_ref_thread_default();
    GlibDrivenLoop mainLoop(GetParam(), context);
    CModalLoop outer;
    CModalLoop inner;
    int outerCode = 0;
    int innerCode = 0;
    int pings = 0;
    bool pingInInner = false;
    std::thread::id pingThread;
    std::promise<LRESULT> reply;
    std::thread worker;
    std::thread ender;
    bool expired = false;

    HWND hwnd = CreateMessageWindow([&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
        switch (m) {
        case kOpenOuter:
            PostMessageW(h, kOpenInner, 0, 0);
            outerCode = outer.Run();
            mainLoop.Quit();
            return 0;
        case kOpenInner:
            worker = std::thread([&, h] { reply.set_value(SendMessageW(h, kPing, 0, 0)); });
            ender = std::thread([&] {
                // The inner loop ends only once the worker got its answer.
                auto answered = reply.get_future();
                answered.wait_for(20s);
                inner.End(answered.wait_for(0s) == std::future_status::ready ? answered.get() : -1);
            });
            innerCode = inner.Run();
            outer.End(8);
            return 0;
        case kPing:
            ++pings;
            pingInInner = inner.IsRunning() && outer.IsRunning();
            pingThread = std::this_thread::get_id();
            return 11;
        case WM_TIMER:
            // A broken loop ends the test instead of hanging it.
            expired = true;
            inner.End(-99);
            outer.End(-99);
            mainLoop.Quit();
            return 0;
        }
        return 0;
    });
    SetTimer(hwnd, 1, 20000);
    PostMessageW(hwnd, kOpenOuter, 0, 0);
    mainLoop.Run();
    if (worker.joinable())
        worker.join();
    if (ender.joinable())
        ender.join();
    DestroyWindow(hwnd);
    g_main_context_unref(context);

    EXPECT_FALSE(expired);
    EXPECT_EQ(innerCode, 11);
    EXPECT_EQ(outerCode, 8);
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(pingInInner);
    EXPECT_EQ(pingThread, std::this_thread::get_id());
}

TEST_P(GlibDrivenQueue, QuitTakenByTheGlibLoopEndsIt) {
    GMainContext* context = g_main_context_ref_thread_default();
    GlibDrivenLoop mainLoop(GetParam(), context);
    PostQuitMessage(2);
    mainLoop.Run();  // returns: the source took the quit
    g_main_context_unref(context);
    EXPECT_TRUE(DispatchPendingMessages());
}

INSTANTIATE_TEST_SUITE_P(Pumps, GlibDrivenQueue, testing::Values(PumpKind::Poll, PumpKind::Glib), PumpName);

}  // namespace
