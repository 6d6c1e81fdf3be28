#include "platform/win/glib/CGlibMessagePump.h"

#include <glib-unix.h>
#include <glib.h>

#include "platform/win/WinMessages.h"

namespace {

// Time-out of a GLib source in ms for a deadline, rounded up; 0 when past.
guint TimeoutMs(IMessagePump::Clock::time_point deadline) {
    const auto left = deadline - IMessagePump::Clock::now();
    if (left <= IMessagePump::Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > G_MAXUINT ? G_MAXUINT : static_cast<guint>(ms);
}

gboolean OnDeadline(gpointer) { return G_SOURCE_REMOVE; }

}  // namespace

struct CGlibMessagePump::Callbacks {
    static gboolean OnFd(gint, GIOCondition, gpointer self) {
        static_cast<CGlibMessagePump*>(self)->OnReadable();
        return G_SOURCE_CONTINUE;
    }
};

CGlibMessagePump::CGlibMessagePump(GMainContext* context, QuitHandler onQuit, void* quitUserData)
    : m_context(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()),
      m_queueThread(GetQueueThreadId()),
      m_onQuit(onQuit),
      m_quitUserData(quitUserData) {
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
    g_source_attach(m_source, m_context);
}

CGlibMessagePump::~CGlibMessagePump() {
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
    GSource* timeout = nullptr;
    if (deadline != Clock::time_point::max()) {
        timeout = g_timeout_source_new(TimeoutMs(deadline));
        g_source_set_callback(timeout, &OnDeadline, nullptr, nullptr);
        g_source_attach(timeout, m_context);
    }
    m_waitDepths.push_back(g_main_depth());
    // One iteration: it returns after dispatching whatever became ready first,
    // our descriptor, the deadline or any other source of the context.
    g_main_context_iteration(m_context, TRUE);
    m_waitDepths.pop_back();
    if (timeout) {
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }
}

void CGlibMessagePump::Wake() { WakeThread(m_queueThread); }
