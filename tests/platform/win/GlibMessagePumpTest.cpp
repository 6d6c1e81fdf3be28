#include <chrono>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/win/glib/CGlibMessagePump.h"

namespace {

using Clock = IMessagePump::Clock;

// The id the context gives the next source attached to it (ids only grow).
guint NextSourceId(GMainContext* context) {
    GSource* probe = g_idle_source_new();
    const guint id = g_source_attach(probe, context);
    g_source_destroy(probe);
    g_source_unref(probe);
    return id;
}

// Waits with a deadline end at their deadline and leave no source behind: the pump's one deadline
// source takes each wait's time-out in its prepare step.
TEST(GlibMessagePumpTest, TimedWaitsEndAtTheirDeadlineWithoutASourceEach) {
    GMainContext* context = g_main_context_new();
    ASSERT_TRUE(g_main_context_acquire(context));
    {
        CGlibMessagePump pump(context);
        const guint before = NextSourceId(context);
        for (int ms : {0, 1, 5, 20}) {
            SCOPED_TRACE(ms);
            const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
            // A wait may end early (any source of the context may wake it); looping until the
            // deadline must end, and never before it.
            while (Clock::now() < deadline)
                pump.WaitForWork(deadline);
            EXPECT_GE(Clock::now(), deadline);
        }
        EXPECT_EQ(NextSourceId(context), before + 1);
    }
    g_main_context_release(context);
    g_main_context_unref(context);
}

}  // namespace
