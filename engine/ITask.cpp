#include "engine/ITask.h"

#include "platform/win/WinMessages.h"

bool ITask::StopWithCode(int) { return true; }

void ITask::Lock() { m_lock.lock(); }

void ITask::Unlock() { m_lock.unlock(); }

uint32_t ITask::GetState() const { return m_state.load(); }

void ITask::SetState(uint32_t value) { m_state.store(value); }

void ITask::AddState(uint32_t bits) { m_state.fetch_or(bits); }

void ITask::RemoveState(uint32_t bits) { m_state.fetch_and(~bits); }

bool ITask::HasAll(uint32_t bits) const { return (m_state.load() & bits) == bits; }

bool ITask::RunOnCurrentThread() {
    {
        std::lock_guard lock(m_lock);
        m_runThread = std::this_thread::get_id();
    }
    const bool result = Run();
    // Set before the waiter is read: a waiter that registers later finds the end already there.
    m_runEnded.store(true);
    if (const uint64_t waiter = m_runEndWaiter.load())
        WakeThread(waiter);
    return result;
}

std::thread::id ITask::GetRunThread() {
    std::lock_guard lock(m_lock);
    return m_runThread;
}

void ITask::Suspend() {}

bool ITask::Resume() {
    if (GetState() != 0) {
        // Taking the lock orders the wake after the state change that the
        // caller made under it, so a waiter cannot miss it.
        std::lock_guard lock(m_lock);
        m_resumed.notify_all();
    }
    return true;
}

void ITask::WaitWhilePaused() {
    std::unique_lock lock(m_lock);
    m_resumed.wait(lock, [this] {
        const uint32_t state = m_state.load();
        return !(state & kPaused) || (state & (kStopRequested | kStopped));
    });
}

bool ITask::ClaimFinalRecord() { return !m_finalRecordClaimed.exchange(true); }
