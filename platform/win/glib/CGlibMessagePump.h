#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/IMessagePump.h"

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

// A pump that runs a GLib main context while it waits, for a thread whose
// main loop is GLib's (the window kit's UI thread).
//
// It attaches a source on the thread's queue descriptor (recursion allowed)
// to the context. While one of the message layer's loops waits in
// WaitForWork, the source only ends that wait and the loop takes its messages
// itself; dispatched by any other GLib loop (g_main_loop_run at the top, a
// nested loop of some library) the source handles every waiting message
// (DispatchPendingMessages), so the queue is served at every depth. WM_QUIT
// taken that way is handed to the quit handler given at construction; without
// one it is kept and posted again when a loop of the message layer next waits
// here, so it ends that loop.
//
// Its source serves the queue from construction to destruction, installed or
// not: keep one per thread, the installed one. Made and used on the thread
// whose queue it serves, which must be able to
// acquire the context; Wake from any thread.
class CGlibMessagePump : public IMessagePump {
public:
    using QuitHandler = void (*)(int exitCode, void* userData);

    // Null context: the thread-default context (the global default when the
    // thread has none). The pump holds a reference to it.
    explicit CGlibMessagePump(GMainContext* context = nullptr, QuitHandler onQuit = nullptr,
                              void* quitUserData = nullptr);
    ~CGlibMessagePump() override;
    CGlibMessagePump(const CGlibMessagePump&) = delete;
    CGlibMessagePump& operator=(const CGlibMessagePump&) = delete;

    void WaitForWork(Clock::time_point deadline) override;
    void Wake() override;

    GMainContext* GetContext() const { return m_context; }

private:
    struct Callbacks;  // GLib's entry points, in the .cpp

    // The descriptor is readable: end the wait in progress or serve the queue.
    void OnReadable();
    // The earliest deadline of the waits in progress; max() when none has one.
    Clock::time_point EarliestDeadline() const;

    GMainContext* m_context = nullptr;    // owned reference
    GSource* m_source = nullptr;          // owned reference, attached to m_context
    GSource* m_deadlineSource = nullptr;  // owned reference, attached to m_context
    uint64_t m_queueThread = 0;
    QuitHandler m_onQuit = nullptr;
    void* m_quitUserData = nullptr;
    // g_main_depth() at each WaitForWork in progress, innermost last.
    std::vector<int> m_waitDepths;
    // The deadline of each WaitForWork in progress, innermost last.
    std::vector<Clock::time_point> m_waitDeadlines;
    bool m_quitKept = false;  // a WM_QUIT taken by the source, no handler given
    int m_keptExitCode = 0;
};
