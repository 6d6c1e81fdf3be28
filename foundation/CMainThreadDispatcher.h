#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "foundation/CMgrMainThreadTask.h"
#include "platform/win/WinMessages.h"

// The window message that carries a posted task to the UI thread:
// wParam the manager's id, lParam the task record.
inline constexpr UINT WM_MAIN_THREAD_TASK = 31027;

// Carries tasks of CMgrMainThreadTask managers to a target window on the UI
// thread and runs them there (its window handler passes WM_MAIN_THREAD_TASK to
// OnTaskMessage). Without a target window, synchronous tasks posted on the
// main thread (the thread that first used the dispatcher) run at once, others
// wait in a queue until Flush.
//
// Thread-safe. Its mutex guards the target window, the queue and the registry;
// it is never held together with a manager's mutex, nor while a task runs or a
// message is sent. The dispatcher never owns a record: managers do.
class CMainThreadDispatcher {
public:
    static CMainThreadDispatcher& Instance();

    void SetHwnd(HWND hwnd);
    HWND GetHwnd() const;

    void RegisterManager(CMgrMainThreadTask* manager, bool add);
    // The registered manager of that id, or null. The pointer stays valid while
    // its owner keeps the manager; managers live on the UI thread.
    CMgrMainThreadTask* FindManager(int managerId) const;

    // Stores the record in the queue under its task id.
    void Enqueue(int managerId, MainThreadTaskRecord* record);
    static int RunRecord(const MainThreadTaskRecord& record);

    // With a target window: sends (synchronous) or posts the task message.
    // Without: runs a synchronous task at once on the main thread; makes a
    // synchronous poster on another thread wait (100 ms steps) for a window;
    // queues the rest.
    void Post(int managerId, MainThreadTaskRecord* record, bool synchronous);
    // With a target window: posts everything queued again, skipping managers
    // that are gone.
    void Flush();
    // Runs the task of a WM_MAIN_THREAD_TASK sent to the target window when
    // its manager still has it pending; 1 when it ran, else 0.
    LRESULT OnTaskMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::thread::id GetMainThreadId() const { return m_mainThread; }
    size_t GetQueuedCount() const;

private:
    CMainThreadDispatcher();

    mutable std::mutex m_mutex;
    const std::thread::id m_mainThread;
    HWND m_hwnd = nullptr;                                          // guarded by m_mutex
    struct Queued {
        MainThreadTaskRecord* record;  // not owned, never read here: it may be gone
        bool synchronous;
    };
    std::map<int, std::map<int, Queued>> m_queue;                   // guarded by m_mutex
    std::map<int, CMgrMainThreadTask*> m_managers;                  // guarded by m_mutex
};
