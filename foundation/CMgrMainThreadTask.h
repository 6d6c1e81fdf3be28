#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/MainThreadTaskRecord.h"

// The registry of the tasks one owner has posted to the UI thread
// (CMainThreadDispatcher carries them there). Ids of managers and tasks come
// from one process-wide counter; the first id is 1.
//
// Thread-safe: its own mutex guards both maps and is never held while a task
// runs. Destruction runs every task still pending, once, on the destroying
// thread, and drops the ones running elsewhere without running them.
class CMgrMainThreadTask : public IMainThreadTaskOwner {
public:
    CMgrMainThreadTask();
    CMgrMainThreadTask(const CMgrMainThreadTask&) = delete;
    CMgrMainThreadTask& operator=(const CMgrMainThreadTask&) = delete;
    ~CMgrMainThreadTask() override;

    // Records the task as pending and hands it to the dispatcher; the task id.
    int PostObjectTask(std::shared_ptr<ITaskCallback> callback, int param1, int param2, int param3, bool synchronous);
    int PostFunctionTask(std::function<int(int, int, int)> function, int param1, int param2, int param3,
                         bool synchronous);

    bool IsPending(int taskId) const;
    int GetPendingCount() const;
    int GetId() const override { return m_id; }
    std::shared_ptr<MainThreadTaskRecord> FindPending(int taskId) const override;

    // Moves a pending record to the running ones; 0.
    int MoveToRunning(int taskId);
    // Deletes the record wherever it is; true.
    bool RemoveTask(int taskId) override;
    // Deletes every record; true.
    bool RemoveAll();

    // When the record is (by address) still pending: moves it to the running
    // ones and returns a copy to run, so that removing the record meanwhile
    // cannot pull it away under the runner. The record is not touched otherwise.
    std::optional<MainThreadTaskRecord> ClaimPending(const MainThreadTaskRecord* record) override;

    // The next id of the process-wide counter.
    static int NextId();

private:
    int Post(std::shared_ptr<MainThreadTaskRecord> record);

    using RecordMap = std::map<int, std::shared_ptr<MainThreadTaskRecord>>;

    const int m_id;
    mutable std::mutex m_mutex;
    // The manager's references; a task message on its way holds another.
    RecordMap m_pending;  // guarded by m_mutex
    RecordMap m_running;  // guarded by m_mutex
};
