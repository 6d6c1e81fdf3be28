#include "platform/win/glib/CGlibMessagePump.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>

#include "platform/win/WinMessages.h"

namespace {

// The priorities of the sources on a window thread's context, lowest value first. GDK dispatches
// input at G_PRIORITY_DEFAULT and repaints at G_PRIORITY_HIGH_IDLE + 20. The message queue shares
// input's priority on purpose: posted messages and input are served in the order they arrive, and
// both before a repaint, as a window's own queue would. The deadline of a wait only ends the wait,
// so it may share it too.
constexpr int kGdkInputPriority = G_PRIORITY_DEFAULT;
constexpr int kGdkRepaintPriority = G_PRIORITY_HIGH_IDLE + 20;
constexpr int kQueuePriority = G_PRIORITY_DEFAULT;
constexpr int kDeadlinePriority = G_PRIORITY_DEFAULT;
static_assert(kQueuePriority == kGdkInputPriority, "messages and input keep their order of arrival");
static_assert(kQueuePriority < kGdkRepaintPriority, "messages are served before a repaint");
static_assert(kDeadlinePriority <= kQueuePriority, "a wait's deadline is never starved by the queue");

// Time-out of a GLib source in ms for a deadline, rounded up; 0 when past.
guint TimeoutMs(IMessagePump::Clock::time_point deadline) {
    const auto left = deadline - IMessagePump::Clock::now();
    if (left <= IMessagePump::Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms);
}

}  // namespace

struct CGlibMessagePump::Callbacks {
    static gboolean OnFd(gint, GIOCondition, gpointer self) {
        static_cast<CGlibMessagePump*>(self)->OnReadable();
        return G_SOURCE_CONTINUE;
    }

    // The deadline source: one for the pump's life, its time-out computed in the prepare step from
    // the earliest deadline of the waits in progress (none: it never fires).
    struct DeadlineSource {
        GSource base;
        CGlibMessagePump* pump;
    };
    static gboolean Prepare(GSource* source, gint* timeout) {
        const Clock::time_point deadline = reinterpret_cast<DeadlineSource*>(source)->pump->EarliestDeadline();
        if (deadline == Clock::time_point::max()) {
            *timeout = -1;
            return FALSE;
        }
        const guint ms = TimeoutMs(deadline);
        *timeout = ms > G_MAXINT ? G_MAXINT : static_cast<gint>(ms);
        return ms == 0;
    }
    static gboolean Check(GSource* source) {
        const Clock::time_point deadline = reinterpret_cast<DeadlineSource*>(source)->pump->EarliestDeadline();
        return deadline != Clock::time_point::max() && Clock::now() >= deadline;
    }
    // Being dispatched is all a deadline does: it ends the iteration of the wait.
    static gboolean Dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
    static inline GSourceFuncs deadlineFuncs = {&Prepare, &Check, &Dispatch, nullptr, nullptr, nullptr};
};

CGlibMessagePump::CGlibMessagePump(GMainContext* context, QuitHandler onQuit, void* quitUserData)
    : m_context(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()),
      m_queueThread(GetQueueThreadId()),
      m_onQuit(onQuit),
      m_quitUserData(quitUserData) {
    m_deadlineSource = g_source_new(&Callbacks::deadlineFuncs, sizeof(Callbacks::DeadlineSource));
    reinterpret_cast<Callbacks::DeadlineSource*>(m_deadlineSource)->pump = this;
    g_source_set_can_recurse(m_deadlineSource, TRUE);
    g_source_set_name(m_deadlineSource, "message wait deadline");
    g_source_set_priority(m_deadlineSource, kDeadlinePriority);
    g_source_attach(m_deadlineSource, m_context);
    const int fd = GetMessageQueueFd();
    if (fd < 0)
        return;
    m_source = g_unix_fd_source_new(fd, G_IO_IN);
    // A handler that runs a nested loop (a dialog, a menu) dispatched from
    // this source must still be served by it, or a send to this thread from
    // inside that loop would never be answered.
    g_source_set_can_recurse(m_source, TRUE);
    // GLib's documented way to set a callback of another signature.
    g_source_set_callback(m_source, G_SOURCE_FUNC(&Callbacks::OnFd), this, nullptr);
    g_source_set_name(m_source, "message queue");
    g_source_set_priority(m_source, kQueuePriority);
    g_source_attach(m_source, m_context);
}

CGlibMessagePump::~CGlibMessagePump() {
    g_source_destroy(m_deadlineSource);
    g_source_unref(m_deadlineSource);
    if (m_source) {
        g_source_destroy(m_source);
        g_source_unref(m_source);
    }
    g_main_context_unref(m_context);
}

void CGlibMessagePump::OnReadable() {
    // Dispatched right from the iteration of a WaitForWork: that wait is over
    // now and its loop takes the messages itself (only the ones it wants:
    // a loop waiting for a reply takes sends only).
    if (!m_waitDepths.empty() && g_main_depth() == m_waitDepths.back() + 1)
        return;
    // Any other GLib loop: serve the queue here.
    int exitCode = 0;
    if (!DispatchPendingMessages(&exitCode)) {
        if (m_onQuit) {
            m_onQuit(exitCode, m_quitUserData);
        } else {
            // Posting it again here would only bring the source back at once.
            m_quitKept = true;
            m_keptExitCode = exitCode;
        }
    }
}

void CGlibMessagePump::WaitForWork(Clock::time_point deadline) {
    if (m_quitKept) {
        m_quitKept = false;
        PostQuitMessage(m_keptExitCode);
        return;
    }
    m_waitDepths.push_back(g_main_depth());
    m_waitDeadlines.push_back(deadline);
    // One iteration: it returns after dispatching whatever became ready first,
    // our descriptor, the deadline or any other source of the context.
    g_main_context_iteration(m_context, TRUE);
    m_waitDeadlines.pop_back();
    m_waitDepths.pop_back();
}

IMessagePump::Clock::time_point CGlibMessagePump::EarliestDeadline() const {
    Clock::time_point earliest = Clock::time_point::max();
    for (const Clock::time_point& d : m_waitDeadlines)
        earliest = std::min(earliest, d);
    return earliest;
}

void CGlibMessagePump::Wake() { WakeThread(m_queueThread); }
