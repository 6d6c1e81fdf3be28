/*
 * A task manager that keeps its task records in two maps, pending and running, guarded by its own
 * mutex, and hands them to the dispatcher by id. A posted record is stored as pending before the
 * dispatcher sees it. The dispatcher's ClaimPending moves it to running, and RemoveTask drops it
 * after it ran. Records are released outside the mutex, so a task's callable may call back into
 * the manager.
 */
#include "foundation/CMgrMainThreadTask.h"

#include <atomic>

#include "foundation/CMainThreadDispatcher.h"

namespace {

// Shared by manager ids and task ids, so ids never repeat across the two. The first id is 1.
std::atomic<int> s_lastId{0};

std::shared_ptr<MainThreadTaskRecord> NewRecord(int kind, int param1, int param2, int param3, bool synchronous) {
    auto record = std::make_shared<MainThreadTaskRecord>();
    record->kind = kind;
    record->param1 = param1;
    record->param2 = param2;
    record->param3 = param3;
    record->synchronous = synchronous;
    return record;
}

}  // namespace

int CMgrMainThreadTask::NextId() { return ++s_lastId; }

CMgrMainThreadTask::CMgrMainThreadTask() : m_id(NextId()) {
    CMainThreadDispatcher::Instance().RegisterManager(this, true);
}

CMgrMainThreadTask::~CMgrMainThreadTask() {
    // Unregistered first, so no message handled after this point can find the manager.
    CMainThreadDispatcher::Instance().RegisterManager(this, false);
    RecordMap pending;
    RecordMap running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pending.swap(m_pending);
        running.swap(m_running);
    }
    // Outside the lock: a task may call back into this manager.
    for (const auto& [id, record] : pending)
        CMainThreadDispatcher::RunRecord(*record);
}

int CMgrMainThreadTask::PostObjectTask(std::shared_ptr<ITaskCallback> callback, int param1, int param2, int param3,
                                       bool synchronous) {
    auto record = NewRecord(MainThreadTaskRecord::kCallbackObject, param1, param2, param3, synchronous);
    record->callback = std::move(callback);
    return Post(std::move(record));
}

int CMgrMainThreadTask::PostFunctionTask(std::function<int(int, int, int)> function, int param1, int param2, int param3,
                                         bool synchronous) {
    auto record = NewRecord(MainThreadTaskRecord::kFunction, param1, param2, param3, synchronous);
    record->function = std::move(function);
    return Post(std::move(record));
}

int CMgrMainThreadTask::Post(std::shared_ptr<MainThreadTaskRecord> record) {
    record->owner = this;
    record->taskId = NextId();
    const int taskId = record->taskId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before the dispatcher's Post, since that Post may run or deliver the task at once
        // and needs it pending.
        m_pending[taskId] = record;
    }
    // `record` stays alive through the call even when another thread removes
    // the task meanwhile.
    CMainThreadDispatcher::Instance().Post(m_id, record.get(), record->synchronous);
    return taskId;
}

std::shared_ptr<MainThreadTaskRecord> CMgrMainThreadTask::FindPending(int taskId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_pending.find(taskId);
    return it == m_pending.end() ? nullptr : it->second;
}

bool CMgrMainThreadTask::IsPending(int taskId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.count(taskId) != 0;
}

int CMgrMainThreadTask::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_pending.size());
}

int CMgrMainThreadTask::MoveToRunning(int taskId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(taskId);
    if (it != m_pending.end()) {
        // The record moves, not a copy, so the task is in exactly one map. A missing id changes
        // nothing, and the result is always 0.
        m_running[taskId] = std::move(it->second);
        m_pending.erase(it);
    }
    return 0;
}

bool CMgrMainThreadTask::RemoveTask(int taskId) {
    std::shared_ptr<MainThreadTaskRecord> pending;
    std::shared_ptr<MainThreadTaskRecord> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_pending.find(taskId); it != m_pending.end()) {
            pending = std::move(it->second);
            m_pending.erase(it);
        }
        if (auto it = m_running.find(taskId); it != m_running.end()) {
            running = std::move(it->second);
            m_running.erase(it);
        }
    }
    // The two shared_ptrs die when the function returns, after the lock is gone. A record's last
    // release, and whatever its callable frees with it, then runs without m_mutex.
    return true;  // the records go here, outside the lock
}

bool CMgrMainThreadTask::RemoveAll() {
    RecordMap pending;
    RecordMap running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pending.swap(m_pending);
        running.swap(m_running);
    }
    // Every record, pending and running, is released here, again outside the lock.
    return true;
}

std::optional<MainThreadTaskRecord> CMgrMainThreadTask::ClaimPending(const MainThreadTaskRecord* record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A linear search by address, since the caller knows only the record pointer and not its id.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.get() != record)
            continue;
        // The copy shares the callback and holds a copy of the function, so the caller can run it
        // after the original has been released.
        MainThreadTaskRecord copy = *it->second;
        m_running[it->first] = std::move(it->second);
        m_pending.erase(it);
        return copy;
    }
    return std::nullopt;
}
