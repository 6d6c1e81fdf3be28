/*
 * Hands task records from any thread to the UI thread, either through a target window's message
 * queue or, before a window exists, through a queue of task ids that Flush replays. Only ids cross
 * threads; each delivery looks the record up again in its manager, so a task that has been removed
 * is never delivered. ClaimPending moves a record to running before it is run, so each record runs
 * at most once even when both a message and the destructor reach it.
 */
#include "foundation/CMainThreadDispatcher.h"

namespace {

// Runs a pending record of the manager and removes it; false when the manager
// no longer has it pending.
bool RunAndRemove(IMainThreadTaskOwner& manager, const MainThreadTaskRecord* record) {
    // ClaimPending matches the record by address among the pending ones. The pointer from lParam
    // is never dereferenced unless it is found there.
    const std::optional<MainThreadTaskRecord> claimed = manager.ClaimPending(record);
    if (!claimed)
        return false;
    CMainThreadDispatcher::RunRecord(*claimed);
    // Removal happens after the run, so the task stays in the manager's running map while its code
    // executes.
    manager.RemoveTask(claimed->taskId);
    return true;
}

}  // namespace

CMainThreadDispatcher& CMainThreadDispatcher::Instance() {
    // The function-local static is built once, and thread-safely. The thread that first calls
    // Instance becomes the main thread.
    static CMainThreadDispatcher dispatcher;
    return dispatcher;
}

CMainThreadDispatcher::CMainThreadDispatcher() : m_mainThread(std::this_thread::get_id()) {}

void CMainThreadDispatcher::SetHwnd(HWND hwnd) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hwnd = hwnd;
    }
    // Notified after the lock is released, so woken waiters can take the mutex at once.
    m_windowSet.notify_all();
}

HWND CMainThreadDispatcher::GetHwnd() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hwnd;
}

void CMainThreadDispatcher::SetWindowWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowWaitLimit = limit;
}

void CMainThreadDispatcher::RegisterManager(IMainThreadTaskOwner* manager, bool add) {
    if (manager == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (add) {
        // Keyed by the manager's id: a manager with the same id replaces the older entry.
        m_managers[manager->GetId()] = manager;
    } else {
        m_managers.erase(manager->GetId());
    }
}

IMainThreadTaskOwner* CMainThreadDispatcher::FindManager(int managerId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_managers.find(managerId);
    return it == m_managers.end() ? nullptr : it->second;
}

void CMainThreadDispatcher::Enqueue(int managerId, MainThreadTaskRecord* record) {
    if (record == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A task queued twice keeps one entry, holding the later synchronous flag.
    m_queue[managerId][record->taskId] = record->synchronous;
}

size_t CMainThreadDispatcher::GetQueuedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const auto& [id, records] : m_queue)
        n += records.size();
    return n;
}

int CMainThreadDispatcher::RunRecord(const MainThreadTaskRecord& record) {
    if (record.kind == MainThreadTaskRecord::kCallbackObject && record.callback) {
        return record.callback->Run(record.param1, record.param2, record.param3);
    }
    if (record.kind == MainThreadTaskRecord::kFunction && record.function) {
        return record.function(record.param1, record.param2, record.param3);
    }
    // An unknown kind or an empty callable runs nothing and gives 0.
    return 0;
}

HWND CMainThreadDispatcher::WaitForWindow() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate makes the wait end as soon as SetHwnd stores a window. After the limit, m_hwnd
    // may still be null.
    m_windowSet.wait_for(lock, m_windowWaitLimit, [this] { return m_hwnd != nullptr; });
    return m_hwnd;
}

void CMainThreadDispatcher::Deliver(HWND hwnd, int managerId, std::shared_ptr<MainThreadTaskRecord> record,
                                    bool synchronous) {
    const auto wParam = static_cast<WPARAM>(managerId);
    const auto lParam = reinterpret_cast<LPARAM>(record.get());
    // SendMessageW blocks until the window handler has run the task. Called on the window's own
    // thread, it runs the handler directly.
    if (synchronous) {
        // `record` keeps the address taken until the send returns.
        SendMessageW(hwnd, WM_MAIN_THREAD_TASK, wParam, lParam);
    } else {
        // The payload owns a heap copy of the shared_ptr, which keeps the record alive until the
        // message layer frees it.
        PostMessageWithPayload(
            hwnd, WM_MAIN_THREAD_TASK, wParam, lParam,
            CMessagePayload::Adopt(std::make_unique<std::shared_ptr<MainThreadTaskRecord>>(std::move(record))));
    }
}

void CMainThreadDispatcher::Post(int managerId, MainThreadTaskRecord* record, bool synchronous) {
    if (record == nullptr)
        return;
    IMainThreadTaskOwner* manager = FindManager(managerId);
    HWND hwnd = GetHwnd();
    // On the main thread, waiting for a window could never end, since the window would come from
    // that same thread.
    if (hwnd == nullptr && synchronous && std::this_thread::get_id() == m_mainThread) {
        // The record belongs to its manager: when the manager is gone, so is the record.
        if (manager)
            RunAndRemove(*manager, record);
        return;
    }
    // The wait is made only when this thread is not the main thread, since the branch above has
    // already returned for the main thread.
    if (hwnd == nullptr && synchronous)
        hwnd = WaitForWindow();
    if (hwnd == nullptr) {
        Enqueue(managerId, record);
        return;
    }
    if (!manager)
        return;
    // Only a record still pending is delivered; one already run or removed by another thread is
    // dropped here.
    if (std::shared_ptr<MainThreadTaskRecord> pending = manager->FindPending(record->taskId)) {
        Deliver(hwnd, managerId, std::move(pending), synchronous);
    }
}

void CMainThreadDispatcher::Flush() {
    std::map<int, std::map<int, bool>> queue;
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hwnd == nullptr)
            return;
        hwnd = m_hwnd;
        // The queue is swapped out under the lock and delivered outside it. Posts made meanwhile
        // fill a new queue and wait for the next Flush.
        queue.swap(m_queue);
    }
    for (const auto& [managerId, tasks] : queue) {
        IMainThreadTaskOwner* manager = FindManager(managerId);
        if (manager == nullptr)
            continue;
        for (const auto& [taskId, synchronous] : tasks) {
            if (std::shared_ptr<MainThreadTaskRecord> pending = manager->FindPending(taskId)) {
                Deliver(hwnd, managerId, std::move(pending), synchronous);
            }
        }
    }
}

LRESULT CMainThreadDispatcher::OnTaskMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message arriving at any window other than the current target is ignored.
    if (message != WM_MAIN_THREAD_TASK || hwnd == nullptr || hwnd != GetHwnd())
        return 0;
    IMainThreadTaskOwner* manager = FindManager(static_cast<int>(wParam));
    if (manager == nullptr)
        return 0;
    return RunAndRemove(*manager, reinterpret_cast<const MainThreadTaskRecord*>(lParam)) ? 1 : 0;
}
