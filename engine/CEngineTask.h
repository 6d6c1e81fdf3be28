#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/CPinnedEngineContext.h"
#include "engine/CTaskEnvironment.h"
#include "engine/ITask.h"

class CTaskResult;

// What the engine's tasks share: the environment they were queued with, the stop flag, the
// worker slot's lock, the records to the main window, the error log, the output path of the file
// tasks and the playback of a trial.
//
// Threads: Run on a pool worker, Stop on the thread that asks for the stop (the UI thread), at
// any time. A task creates its worker under the worker lock only while the stop flag is clear,
// and Stop sets the flag and reaches the worker under the same lock: a stop either finds the
// worker or keeps it from being made. The lock is held only for that, never across the work or a
// message send.
//
// Records: a task that never started (it was stopped while waiting) sends its stop record from
// Stop, once; a started task sends its final record from Run, once, whatever the number of stop
// requests. Every record is sent synchronously; one that is not delivered (the window is gone)
// is freed here, one that is delivered is freed by the receiver.
class CEngineTask : public ITask {
public:
    static constexpr int kPollIntervalMs = 20;        // playback poll of a trial
    static constexpr int kPlaybackSlackSeconds = 10;  // beyond the preview's own length

    explicit CEngineTask(CTaskEnvironment environment);

    const CTaskEnvironment& GetEnvironment() const { return m_environment; }
    // The stop flag: 1 once Stop was called.
    int GetStopFlag() const { return m_stop.load(); }

protected:
    // The engine context with the copied doneCreatDir, for the task's worker.
    IEngineContext* GetContext() { return &m_context; }

    // Makes the worker under the worker lock unless a stop came first; false when stopped.
    template <typename WORKER, typename MAKE>
    bool CreateWorkerUnlessStopped(std::unique_ptr<WORKER>& slot, MAKE make) {
        std::lock_guard lock(m_workerMutex);
        if (m_stop.load())
            return false;
        slot = make();
        return true;
    }

    // Sets the stop flag, wakes a playback poll, and hands an existing worker to stopWorker under
    // the worker lock. True when there was a worker.
    template <typename WORKER, typename STOP>
    bool StopWorker(const std::unique_ptr<WORKER>& slot, STOP stopWorker) {
        std::lock_guard lock(m_workerMutex);
        m_stop.store(1);
        m_wake.notify_all();
        if (!slot)
            return false;
        stopWorker(*slot);
        return true;
    }

    // For Stop: true once when the task has not started, after which no worker starts it.
    bool ClaimStopRecordOfUnstartedTask();
    // For Stop, after the claim: WM_TASK_DONE with the record marked cancelled and done.
    void SendStopRecord(std::unique_ptr<CTaskResult> record) const;
    // For Run: the final record with the stop flag as its cancelled mark, unless a stop record
    // was sent instead.
    void SendRunRecord(UINT message, std::unique_ptr<CTaskResult> record);

    // Sends the record to the main window and waits until it was handled; true when delivered.
    bool SendRecord(UINT message, std::unique_ptr<CTaskResult> record) const;
    // WM_TRYLISTEN_STATE with the trial source and its value.
    void SendTrialState(WPARAM source, LPARAM value) const;
    // Appends a line to the error log, when there is one.
    void WriteErrorLine(const std::wstring& line) const;

    // The output path of a file task: the folder (next to the input file for outputType 0, else
    // the run's output folder, or the desktop when it has none, with the product-named subfolder
    // when doneCreatDir is set), the input's base name, "." and the format; the first free name,
    // reserved on disk when the folder exists. Empty for an empty input path.
    std::wstring MakeOutputPath(const std::wstring& input, const std::wstring& outputFolder,
                                const std::wstring& format) const;
    // Removes the output path's reservation when it is still empty (a run that never began).
    static void DropEmptyReservation(const std::wstring& output);

    // Plays a PCM work file and waits until it has played, the task is stopped or the preview
    // overran its length by kPlaybackSlackSeconds; polled every kPollIntervalMs and woken by a
    // stop. False at once when nothing can play or the task was already stopped: call it after
    // the playing notice, so that a stop handled before the notice never starts the preview.
    bool PlayAndWait(const std::wstring& path);

private:
    const CTaskEnvironment m_environment;
    CPinnedEngineContext m_context;
    std::atomic<int> m_stop{0};
    std::mutex m_workerMutex;        // guards the derived task's worker slot; orders m_stop with it
    std::condition_variable m_wake;  // waits on m_workerMutex; notified by a stop
};
