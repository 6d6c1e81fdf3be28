#include "engine/CTaskPool.h"

#include <algorithm>
#include <sstream>

#include <pthread.h>

#include "engine/EngineMessages.h"
#include "foundation/DebugOutput.h"
#include "platform/win/WinMessages.h"

namespace {

// Under the task's lock: when every bit of `from` is set, clears `clear`, sets
// `set` and answers true.
bool Transition(ITask& task, uint32_t from, uint32_t clear, uint32_t set) {
    CTaskStateLock lock(task);
    if (!task.HasAll(from))
        return false;
    task.RemoveState(clear);
    task.AddState(set);
    return true;
}

}  // namespace

CTaskPool::CTaskPool() = default;

CTaskPool::CTaskPool(int maxActive) { SetMaxWorkers(maxActive); }

CTaskPool::~CTaskPool() { StopAll(true); }

void CTaskPool::SetNotifyWindow(HWND hwnd) {
    std::lock_guard lock(m_notifyLock);
    m_notifyWindow = hwnd;
}

void CTaskPool::SetNotifier(std::shared_ptr<void> notifier) {
    std::lock_guard lock(m_notifyLock);
    m_notifier = std::move(notifier);
}

void CTaskPool::SetMaxWorkers(int n) { m_counters.SetMaxActive(std::max(n, 1)); }

// ---- Queue access ----

std::shared_ptr<ITask> CTaskPool::FindFirstWithStateLocked(uint32_t bits) const {
    for (int i = 0; i < m_queue.Size(); ++i) {
        if (m_queue.At(i)->HasAll(bits))
            return m_queue.At(i);
    }
    return nullptr;
}

void CTaskPool::RemoveTaskLocked(const std::shared_ptr<ITask>& task) {
    for (int i = 0; i < m_queue.Size(); ++i) {
        if (m_queue.At(i) == task) {
            m_queue.RemoveAt(i);
            return;
        }
    }
}

std::shared_ptr<ITask> CTaskPool::GetAt(int index) const {
    std::lock_guard lock(m_queueLock);
    if (index < 0 || index >= m_queue.Size())
        return nullptr;
    return m_queue.At(index);
}

std::shared_ptr<ITask> CTaskPool::GetById(const std::wstring& id) const {
    std::lock_guard lock(m_queueLock);
    const int index = m_queue.IndexOf(id);
    return index < 0 ? nullptr : m_queue.At(index);
}

std::shared_ptr<ITask> CTaskPool::FindFirstWithState(uint32_t bits) const {
    std::lock_guard lock(m_queueLock);
    return FindFirstWithStateLocked(bits);
}

void CTaskPool::RemoveTask(const std::shared_ptr<ITask>& task) {
    std::lock_guard lock(m_queueLock);
    RemoveTaskLocked(task);
}

void CTaskPool::RemoveById(const std::wstring& id) {
    std::lock_guard lock(m_queueLock);
    m_queue.RemoveByKey(id);
}

bool CTaskPool::Contains(const std::wstring& id) const {
    std::lock_guard lock(m_queueLock);
    return m_queue.Contains(id);
}

int CTaskPool::GetTaskState(const std::wstring& id) const {
    std::shared_ptr<ITask> task = GetById(id);
    return task ? static_cast<int>(task->GetState()) : -1;
}

std::vector<std::wstring> CTaskPool::GetTaskIds() const {
    std::lock_guard lock(m_queueLock);
    return m_queue.Keys();
}

int CTaskPool::QueueSize() const {
    std::lock_guard lock(m_queueLock);
    return m_queue.Size();
}

bool CTaskPool::IsBusy(bool includePaused) const {
    return m_counters.HasActive() || (includePaused && m_counters.PausedCount() > 0);
}

// ---- Workers ----

bool CTaskPool::ReserveWorkerLocked() { return m_counters.EnterIfSlotFree(); }

bool CTaskPool::SpawnIfNotFull() {
    bool spawn = false;
    {
        std::lock_guard lock(m_queueLock);
        spawn = ReserveWorkerLocked();
    }
    return spawn && StartWorker();
}

bool CTaskPool::StartWorker() {
    bool started = false;
    {
        // Started under the lock, so that the thread's own end (which takes the
        // lock) and any reaping come after its record is in the list.
        std::lock_guard lock(m_threadLock);
        try {
            // Room first, so that keeping the record cannot fail once its
            // thread runs.
            m_threads.reserve(m_threads.size() + 1);
            auto worker = std::make_unique<Worker>();
            worker->thread = std::thread(&CTaskPool::WorkerMain, this, worker.get());
            m_threads.push_back(std::move(worker));
            started = true;
        } catch (const std::exception&) {
        }
    }
    if (started)
        return true;
    // No thread: give the count back. Its tasks wait for the next worker.
    CStateUtil left;
    {
        std::lock_guard lock(m_queueLock);
        left = m_counters.Leave();
    }
    LeaveAndNotify(left);
    return false;
}

void CTaskPool::LeaveAndNotify(CStateUtil left) {
    if (left.HasState(CWorkerCounters::kNoActive))
        Notify(WM_POOL_IDLE);
    if (left.HasState(CWorkerCounters::kNoThreads))
        Notify(WM_POOL_EMPTY);
}

void CTaskPool::WorkerMain(Worker* self) {
    pthread_setname_np(pthread_self(), "tvc-pool");
    CStateUtil left;
    for (;;) {
        std::shared_ptr<ITask> task;
        bool resume = false;
        {
            std::lock_guard lock(m_queueLock);
            if (m_counters.IsOverCapacity()) {
                left = m_counters.Leave();
                break;
            }
            task = FindFirstWithStateLocked(ITask::kResumeRequested);
            resume = task != nullptr;
            if (!task)
                task = FindFirstWithStateLocked(ITask::kWaiting);
            if (!task) {
                // Decided under the queue lock: an Add after this sees the
                // worker gone and starts another.
                left = m_counters.Leave();
                break;
            }
        }
        if (resume) {
            // The resumed task goes on on its own thread; this one looks for
            // work again (and leaves if that made the pool over capacity).
            DoResume(task);
        } else {
            StartTask(task);
        }
    }
    LeaveAndNotify(left);
    ReapFinishedThreads();
    uint64_t joiner = 0;
    {
        std::lock_guard lock(m_threadLock);
        self->finished = true;
        joiner = m_joiner;
    }
    if (joiner)
        WakeThread(joiner);
}

void CTaskPool::StartTask(const std::shared_ptr<ITask>& task) {
    if (!Transition(*task, ITask::kWaiting, ITask::kWaiting, ITask::kStarted))
        return;
    task->RunOnCurrentThread();
    // The run is over, so a pause made or asked for meanwhile is moot; a task
    // counted as paused counts as active again, as this thread goes on.
    bool wasPaused = false;
    {
        CTaskStateLock lock(*task);
        wasPaused = task->HasAll(ITask::kPaused);
        task->RemoveState(ITask::kPauseRequested | ITask::kPaused | ITask::kResumeRequested);
    }
    if (wasPaused)
        m_counters.ResumeOne();
    RemoveTask(task);
}

void CTaskPool::ReapFinishedThreads() {
    std::vector<std::unique_ptr<Worker>> finished;
    {
        std::lock_guard lock(m_threadLock);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if ((*it)->finished) {
                finished.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& worker : finished) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

void CTaskPool::JoinAll() {
    // A worker may be blocked in a send to this thread: serve it meanwhile,
    // or the join would never end.
    const uint64_t me = GetQueueThreadId();
    for (;;) {
        std::unique_ptr<Worker> worker;
        {
            std::lock_guard lock(m_threadLock);
            if (m_threads.empty()) {
                m_joiner = 0;
                return;
            }
            worker = std::move(m_threads.front());
            m_threads.erase(m_threads.begin());
            m_joiner = me;
        }
        std::wostringstream line;
        line << L"线程取消： id " << worker->thread.get_id() << L"\n";
        DebugOutput(line.str());
        Worker* w = worker.get();
        if (me)
            WaitServingSends([w] { return w->finished.load(); });
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

void CTaskPool::Notify(UINT message) {
    HWND hwnd = nullptr;
    std::shared_ptr<void> notifier;
    {
        std::lock_guard lock(m_notifyLock);
        hwnd = m_notifyWindow;
        notifier = m_notifier;
    }
    if (!hwnd || !IsWindow(hwnd))
        return;
    PostMessageW(hwnd, message, reinterpret_cast<WPARAM>(notifier.get()), reinterpret_cast<LPARAM>(this));
}

void CTaskPool::Add(const std::wstring& id, std::shared_ptr<ITask> task, bool noStart) {
    if (!task)
        return;
    ReapFinishedThreads();
    bool spawn = false;
    {
        std::lock_guard lock(m_queueLock);
        if (m_queue.Contains(id))
            return;
        m_queue.Set(id, std::move(task));
        spawn = !noStart && ReserveWorkerLocked();
    }
    if (spawn)
        StartWorker();
}

void CTaskPool::SpawnWhileWaiting() {
    for (;;) {
        {
            std::lock_guard lock(m_queueLock);
            if (!FindFirstWithStateLocked(ITask::kWaiting) || !ReserveWorkerLocked())
                return;
        }
        StartWorker();
    }
}

void CTaskPool::SpawnUntilFull() {
    while (SpawnIfNotFull()) {
    }
}

// ---- Stop ----

bool CTaskPool::RequestStop(const std::shared_ptr<ITask>& task) {
    CTaskStateLock lock(*task);
    if (task->HasAll(ITask::kStarted)) {
        task->AddState(ITask::kStopRequested);
        return false;
    }
    task->RemoveState(ITask::kWaiting);
    task->AddState(ITask::kStopRequested);
    RemoveTask(task);
    return true;
}

void CTaskPool::FinishStop(const std::shared_ptr<ITask>& task, bool withCode, int code) {
    bool wasPaused = false;
    bool stopped = false;
    {
        CTaskStateLock lock(*task);
        if (task->HasAll(ITask::kStopRequested)) {
            if (task->HasAll(ITask::kPaused)) {
                wasPaused = true;
                task->RemoveState(ITask::kPaused);
                task->AddState(ITask::kResumed);
            }
            task->RemoveState(ITask::kStopRequested);
            task->AddState(ITask::kStopped);
            stopped = true;
        }
    }
    if (wasPaused) {
        // Its thread must run to its end.
        m_counters.ResumeOne();
        task->Resume();
    }
    if (!stopped)
        return;
    if (withCode) {
        task->StopWithCode(code);
    } else {
        task->Stop();
    }
}

bool CTaskPool::StopOne(const std::wstring& id, bool withCode, int code) {
    std::shared_ptr<ITask> task = GetById(id);
    if (!task)
        return false;
    RequestStop(task);
    FinishStop(task, withCode, code);
    return true;
}

bool CTaskPool::Stop(const std::wstring& id) { return StopOne(id, false, 0); }

bool CTaskPool::StopWithCode(const std::wstring& id, int code) { return StopOne(id, true, code); }

bool CTaskPool::StopEvery(bool wait, bool withCode, int code) {
    // A task that left the queue shifts the later ones down: start over. A
    // started task stays queued and is asked again on every visit.
    for (int i = 0;;) {
        std::shared_ptr<ITask> task = GetAt(i);
        if (!task)
            break;
        const bool left = RequestStop(task);
        FinishStop(task, withCode, code);
        i = left ? 0 : i + 1;
    }
    if (wait) {
        JoinAll();
        std::lock_guard lock(m_queueLock);
        m_queue.Clear();
    }
    return true;
}

bool CTaskPool::StopAll(bool wait) { return StopEvery(wait, false, 0); }

bool CTaskPool::StopAllWithCode(bool wait, int code) { return StopEvery(wait, true, code); }

// ---- Pause and resume ----

bool CTaskPool::RequestPause(const std::shared_ptr<ITask>& task) {
    CTaskStateLock lock(*task);
    if (!task->HasAll(ITask::kStarted)) {
        task->RemoveState(ITask::kWaiting);  // held: no worker starts it
        return false;
    }
    if (task->HasAll(ITask::kResumeRequested)) {
        task->RemoveState(ITask::kResumeRequested);  // the pending resume is cancelled
        return false;
    }
    if (task->GetState() & (ITask::kStopRequested | ITask::kStopped | ITask::kPaused))
        return false;
    task->AddState(ITask::kPauseRequested);
    return true;
}

void CTaskPool::DoPause(const std::shared_ptr<ITask>& task) {
    // Counted only when this step paused it: a run that ended meanwhile took
    // the request back.
    if (!Transition(*task, ITask::kPauseRequested, ITask::kPauseRequested, ITask::kPaused))
        return;
    task->Suspend();
    bool spawn = false;
    {
        std::lock_guard lock(m_queueLock);
        m_counters.PauseOne();
        // Waiting tasks proceed only in a free slot: the paused task keeps its
        // own, as its run may go on until it reaches its next pause point.
        spawn = m_queue.Size() > m_counters.PausedCount() && ReserveWorkerLocked();
    }
    if (spawn)
        StartWorker();
}

bool CTaskPool::Pause(const std::wstring& id) {
    std::shared_ptr<ITask> task = GetById(id);
    if (!task)
        return false;
    if (RequestPause(task))
        DoPause(task);
    return true;
}

bool CTaskPool::RequestResume(const std::shared_ptr<ITask>& task) {
    bool unheld = false;
    {
        CTaskStateLock lock(*task);
        if (!task->HasAll(ITask::kStopRequested)) {
            if (!task->HasAll(ITask::kStarted)) {
                unheld = !task->HasAll(ITask::kWaiting);
                task->AddState(ITask::kWaiting);
            } else if (task->HasAll(ITask::kPauseRequested)) {
                task->RemoveState(ITask::kPauseRequested);
            } else if (task->HasAll(ITask::kPaused)) {
                task->AddState(ITask::kResumeRequested);
            }
        }
    }
    if (unheld) {
        // A held task that waits again needs a worker; the pool may be idle.
        SpawnIfNotFull();
    }
    return !m_counters.IsFull();
}

void CTaskPool::DoResume(const std::shared_ptr<ITask>& task) {
    if (!Transition(*task, ITask::kResumeRequested, ITask::kResumeRequested | ITask::kPaused, ITask::kResumed))
        return;
    m_counters.ResumeOne();
    task->Resume();
}

bool CTaskPool::Resume(const std::wstring& id) {
    std::shared_ptr<ITask> task = GetById(id);
    if (!task)
        return false;
    // When full, the resume stays requested and the next worker that looks
    // for work completes it.
    if (RequestResume(task))
        DoResume(task);
    return true;
}

std::vector<std::shared_ptr<ITask>> CTaskPool::SnapshotQueue() const {
    std::lock_guard lock(m_queueLock);
    std::vector<std::shared_ptr<ITask>> tasks;
    for (int i = 0; i < m_queue.Size(); ++i)
        tasks.push_back(m_queue.At(i));
    return tasks;
}

void CTaskPool::PauseAll() {
    // A task whose run ends meanwhile leaves the queue and shifts the later
    // ones down: walk a snapshot, so that none is skipped.
    for (const std::shared_ptr<ITask>& task : SnapshotQueue()) {
        if (RequestPause(task))
            DoPause(task);
    }
    SpawnIfNotFull();
}

void CTaskPool::ResumeAll() {
    // A paused task resumes into the slot it kept; a held one waits again
    // and RequestResume finds it a worker when a slot is free.
    // A resumed task may end and leave the queue at once: walk a snapshot.
    for (const std::shared_ptr<ITask>& task : SnapshotQueue()) {
        if (RequestResume(task))
            DoResume(task);
    }
}
