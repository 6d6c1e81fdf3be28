#include "foundation/CMainThreadDispatcher.h"

#include <chrono>

namespace {

constexpr auto kWindowPollInterval = std::chrono::milliseconds(100);

// Runs a pending record of the manager and removes it; false when the manager
// no longer has it pending.
bool RunAndRemove(CMgrMainThreadTask& manager, const MainThreadTaskRecord* record) {
    const std::optional<MainThreadTaskRecord> claimed = manager.ClaimPending(record);
    if (!claimed) return false;
    CMainThreadDispatcher::RunRecord(*claimed);
    manager.RemoveTask(claimed->taskId);
    return true;
}

}  // namespace

CMainThreadDispatcher& CMainThreadDispatcher::Instance() {
    static CMainThreadDispatcher dispatcher;
    return dispatcher;
}

CMainThreadDispatcher::CMainThreadDispatcher() : m_mainThread(std::this_thread::get_id()) {}

void CMainThreadDispatcher::SetHwnd(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hwnd = hwnd;
}

HWND CMainThreadDispatcher::GetHwnd() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hwnd;
}

void CMainThreadDispatcher::RegisterManager(CMgrMainThreadTask* manager, bool add) {
    if (manager == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (add) {
        m_managers[manager->GetId()] = manager;
    } else {
        m_managers.erase(manager->GetId());
    }
}

CMgrMainThreadTask* CMainThreadDispatcher::FindManager(int managerId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_managers.find(managerId);
    return it == m_managers.end() ? nullptr : it->second;
}

void CMainThreadDispatcher::Enqueue(int managerId, MainThreadTaskRecord* record) {
    if (record == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue[managerId][record->taskId] = Queued{record, record->synchronous};
}

size_t CMainThreadDispatcher::GetQueuedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const auto& [id, records] : m_queue) n += records.size();
    return n;
}

int CMainThreadDispatcher::RunRecord(const MainThreadTaskRecord& record) {
    if (record.kind == MainThreadTaskRecord::kCallbackObject && record.callback) {
        return record.callback->Run(record.param1, record.param2, record.param3);
    }
    if (record.kind == MainThreadTaskRecord::kFunction && record.function) {
        return record.function(record.param1, record.param2, record.param3);
    }
    return 0;
}

void CMainThreadDispatcher::Post(int managerId, MainThreadTaskRecord* record, bool synchronous) {
    if (record == nullptr) return;
    HWND hwnd = GetHwnd();
    if (hwnd == nullptr && synchronous && std::this_thread::get_id() == m_mainThread) {
        // The record belongs to its manager: when the manager is gone, so is the record.
        if (CMgrMainThreadTask* manager = FindManager(managerId)) RunAndRemove(*manager, record);
        return;
    }
    if (hwnd == nullptr && synchronous) {
        // FIXME: this waits for a window without limit, as the desktop version did.
        while ((hwnd = GetHwnd()) == nullptr) std::this_thread::sleep_for(kWindowPollInterval);
    }
    if (hwnd == nullptr) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue[managerId][record->taskId] = Queued{record, synchronous};
        return;
    }
    const auto wParam = static_cast<WPARAM>(managerId);
    const auto lParam = reinterpret_cast<LPARAM>(record);
    if (synchronous) {
        SendMessageW(hwnd, WM_MAIN_THREAD_TASK, wParam, lParam);
    } else {
        PostMessageW(hwnd, WM_MAIN_THREAD_TASK, wParam, lParam);
    }
}

void CMainThreadDispatcher::Flush() {
    std::map<int, std::map<int, Queued>> queue;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hwnd == nullptr) return;
        queue.swap(m_queue);
    }
    for (const auto& [managerId, records] : queue) {
        if (FindManager(managerId) == nullptr) continue;
        for (const auto& [taskId, queued] : records) Post(managerId, queued.record, queued.synchronous);
    }
}

LRESULT CMainThreadDispatcher::OnTaskMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_MAIN_THREAD_TASK || hwnd == nullptr || hwnd != GetHwnd()) return 0;
    CMgrMainThreadTask* manager = FindManager(static_cast<int>(wParam));
    if (manager == nullptr) return 0;
    return RunAndRemove(*manager, reinterpret_cast<const MainThreadTaskRecord*>(lParam)) ? 1 : 0;
}
