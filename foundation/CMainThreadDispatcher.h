#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/MainThreadTaskRecord.h"
#include "platform/win/WinMessages.h"

// The window message that carries a posted task to the UI thread:
// wParam the manager's id, lParam the task record.
inline constexpr UINT WM_MAIN_THREAD_TASK = 31027;

// Carries tasks of task managers (IMainThreadTaskOwner, CMgrMainThreadTask) to
// a target window on the UI thread and runs them there (its window handler
// passes WM_MAIN_THREAD_TASK to OnTaskMessage). Without a target window,
// synchronous tasks posted on the main thread (the thread that first used the
// dispatcher) run at once, others wait in a queue until Flush.
//
// A posted task message owns a reference to its record (the message layer
// frees it when the message was handled or dropped), so the record's address
// cannot be taken by a newer record while the message is on its way. A
// synchronous poster on another thread waits for a target window at most
// the window wait limit (10 s unless set), then its task is queued instead.
//
// Thread-safe. Its mutex guards the target window, the queue, the registry
// and the limit; it is never held together with a manager's mutex, nor while
// a task runs or a message is sent. Managers own their records.
class CMainThreadDispatcher {
public:
    static CMainThreadDispatcher& Instance();

    void SetHwnd(HWND hwnd);
    HWND GetHwnd() const;

    void RegisterManager(IMainThreadTaskOwner* manager, bool add);
    // The registered manager of that id, or null. The pointer stays valid while
    // its owner keeps the manager; managers live on the UI thread.
    IMainThreadTaskOwner* FindManager(int managerId) const;

    // Stores the record's task id in the queue under the manager id.
    void Enqueue(int managerId, MainThreadTaskRecord* record);
    static int RunRecord(const MainThreadTaskRecord& record);

    // With a target window: sends (synchronous) or posts the task message.
    // Without: runs a synchronous task at once on the main thread; makes a
    // synchronous poster on another thread wait (bounded) for a window;
    // queues the rest. The record must be pending with its manager.
    void Post(int managerId, MainThreadTaskRecord* record, bool synchronous);
    // With a target window: posts everything queued again, skipping managers
    // that are gone and tasks no longer pending.
    void Flush();
    // Runs the task of a WM_MAIN_THREAD_TASK sent to the target window when
    // its manager still has it pending; 1 when it ran, else 0.
    LRESULT OnTaskMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::thread::id GetMainThreadId() const { return m_mainThread; }
    size_t GetQueuedCount() const;

    void SetWindowWaitLimit(std::chrono::milliseconds limit);

private:
    CMainThreadDispatcher();

    // Sends or posts the task message for a pending record.
    static void Deliver(HWND hwnd, int managerId, std::shared_ptr<MainThreadTaskRecord> record, bool synchronous);
    // The target window, waiting for one at most the limit; null after that.
    HWND WaitForWindow();

    mutable std::mutex m_mutex;
    std::condition_variable m_windowSet;  // with m_mutex: a target window was set
    const std::thread::id m_mainThread;
    HWND m_hwnd = nullptr;                               // guarded by m_mutex
    std::chrono::milliseconds m_windowWaitLimit{10000};  // guarded by m_mutex
    // manager id -> task id -> the task's synchronous flag
    std::map<int, std::map<int, bool>> m_queue;       // guarded by m_mutex
    std::map<int, IMainThreadTaskOwner*> m_managers;  // guarded by m_mutex
};
