#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/DebugOutput.h"

// One packaged task with its future and the thread that runs it. start() runs the task on a new
// thread (named, for debuggers); join() waits for it; stop() raises the borrowed stop flag and
// joins. A join from the task's own thread cannot wait for itself: it writes a debug line and
// returns, and the thread is detached when the object lets it go.
// Threads: one owner starts, stops and destroys it; the task's own thread may call join().
template <class Result>
class threadtask {
public:
    threadtask() = default;
    ~threadtask() { stop(); }
    threadtask(const threadtask&) = delete;
    threadtask& operator=(const threadtask&) = delete;

    void setTask(std::packaged_task<Result()> task) {
        reset();
        m_task = std::move(task);
        m_future = m_task.get_future();
    }
    // Borrowed: written false by start() and true by setStop(true); it must outlive the thread.
    void setStopFlag(std::atomic<bool>* stop) { m_stop = stop; }
    // The thread's name as debuggers show it (at most 15 bytes are kept).
    void setName(std::string name) { m_name = std::move(name); }

    // True when running already; false without a task or when no thread can be started.
    bool start() {
        if (isRunning())
            return true;
        if (!m_task.valid())
            return false;
        // A finished run of an earlier task: collect its thread first.
        join();
        setStop(false);
        try {
            // The thread takes the task: a packaged task runs once, so a second start() without
            // a new task has none.
            m_thread = std::thread([this, task = std::move(m_task)]() mutable {
                // Set here as well, so that a join() from the task itself sees its own id.
                m_threadId = std::this_thread::get_id();
                if (!m_name.empty())
                    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
                task();
            });
        } catch (const std::system_error&) {
            DebugLine(L"threadtask<bool>::start");
            return false;
        }
        m_threadId = m_thread.get_id();
        return true;
    }

    // Whether the task has not finished yet.
    bool isRunning() const {
        if (m_threadId.load() == std::thread::id() || !m_future.valid())
            return false;
        return m_future.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }

    void join() {
        if (m_threadId.load() == std::this_thread::get_id()) {
            DebugLine(L"thread id is same");
            return;
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void setStop(bool value) {
        if (m_stop)
            *m_stop = value;
    }

    void reset() {
        join();
        // Only the task's own thread gets here with the thread still joinable.
        if (m_thread.joinable())
            m_thread.detach();
        m_future = {};
        m_stop = nullptr;
        m_threadId = std::thread::id();
    }

    void stop() {
        setStop(true);
        reset();
    }

private:
    std::packaged_task<Result()> m_task;  // until start() hands it to the thread
    std::future<Result> m_future;
    std::thread m_thread;
    std::atomic<bool>* m_stop = nullptr;
    std::atomic<std::thread::id> m_threadId{};
    std::string m_name;
};
