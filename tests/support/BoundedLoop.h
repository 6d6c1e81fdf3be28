#pragma once

#include <chrono>
#include <functional>

// Runs a nested message loop on the calling thread until done() is true or the
// limit passes (a guard timer ends it), so that a test fails instead of hanging.
// Returns done(). A quit request ends it too and stays pending.
bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
