#pragma once

#include <functional>
#include <memory>

#include "platform/win/WinTypes.h"

class CErrorLog;
class CPlayPcm;
class IEngineContext;
class IProgressHandler;

// Makes the player of a trial listening, on the task's own thread; null when nothing can play.
// The engine initialises the audio library once for the whole process; tasks never do.
using PcmPlayerFactory = std::function<std::unique_ptr<CPlayPcm>()>;

// What a task receives from the engine when it is queued, so that it needs nothing else of the
// engine while it runs. The pointers are borrowed: their owners outlive the task (the task
// manager stops and joins its tasks before its own members go). The two output settings are
// copies taken when the task is queued, so a change made on the UI thread during a run only
// affects tasks queued later. A plain value.
struct CTaskEnvironment {
    HWND mainWindow = nullptr;             // receives every record and notice of the task
    IEngineContext* context = nullptr;     // credentials, tokens, gateways
    IProgressHandler* progress = nullptr;  // null: the task reports no progress
    CErrorLog* errorLog = nullptr;         // null: failures are not logged
    PcmPlayerFactory makePlayer;           // trial tasks; empty: nothing can play
    int outputType = 0;                    // 0: outputs go next to their input file
    int doneCreatDir = 0;                  // nonzero: into the product-named subfolder
};
