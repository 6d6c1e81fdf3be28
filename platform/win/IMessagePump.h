#pragma once

#include <chrono>

// The one wait of a thread's message loops. Every loop of the message layer
// (the main loop, each modal loop, the wait inside a cross-thread send) takes
// what its queue holds and, when nothing is left, calls WaitForWork. A pump is
// installed per thread (InstallMessagePump); without one the thread uses
// CPollMessagePump, which waits on the queue's descriptor.
//
// The queue's descriptor is the wake-up: every producer (a post, a send, a
// quit request, a due timer, a reply to this thread's send, WakeThread) makes
// it readable, so a pump that waits on it can never miss work, and another
// main loop that watches the same descriptor sees the same thing.
//
// WaitForWork runs on the owner thread only; Wake is safe from any thread.
class IMessagePump {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~IMessagePump() = default;

    // Blocks until the thread's queue descriptor is readable, Wake was called
    // or the deadline passed (Clock::time_point::max(): no deadline). It may
    // return early (the caller tests its condition again) and may run other
    // work of its own meanwhile (a GLib pump dispatches its context's sources).
    virtual void WaitForWork(Clock::time_point deadline) = 0;

    // Makes a WaitForWork in progress, or the next one, return.
    virtual void Wake() = 0;
};
