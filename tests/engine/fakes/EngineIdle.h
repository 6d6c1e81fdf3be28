#pragma once

#include <chrono>

#include "engine/CBLLMain.h"
#include "tests/support/BoundedLoop.h"

// Runs the test thread's loop until every run of the engine has ended: no run-state bit but a
// pending quit, no active or paused worker, no queued task. False when the limit passed first.
inline bool RunUntilEngineIdle(CBLLMain& engine, std::chrono::milliseconds limit) {
    return RunLoopUntil(
        [&engine] {
            return (engine.GetState() & ~CBLLMain::kStateQuitPending) == 0 && !engine.GetTaskMgr().IsBusy(true) &&
                   engine.GetTaskMgr().GetTaskIds().empty();
        },
        limit);
}
