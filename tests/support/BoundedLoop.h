#pragma once

#include <chrono>
#include <functional>

// Runs a nested message loop on the calling thread until done() is true or the
// limit passes (a guard timer ends it), so that a test fails instead of hanging.
// done() is asked after every message and every 10 ms, so it may watch other threads.
// Returns done(). A quit request ends it too and stays pending.
bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits, handling nothing, until something waits for the calling thread's loop (a post, or a
// send of another thread that now blocks until it is handled); false when the limit passed.
bool WaitForPendingMessage(std::chrono::milliseconds limit = std::chrono::seconds(30));
