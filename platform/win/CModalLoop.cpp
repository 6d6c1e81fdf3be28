/*
 * Implements the one-shot loop around a single atomic end state. End claims it through an
 * intermediate claiming value, stores the code, then publishes Ended and wakes the owner's queue.
 * Run pumps until IsEnded, records Quit only if no End claimed first, then waits out any claiming
 * End before reading the code.
 */
#include "platform/win/CModalLoop.h"

#include <thread>

#include "platform/win/WinMessages.h"

namespace {

// m_reason while the first End writes its code: not ended yet for the loop.
constexpr int kClaiming = 3;

constexpr int ToInt(CModalLoop::EndReason reason) { return static_cast<int>(reason); }

}  // namespace

CModalLoop::CModalLoop() : m_queueThread(GetQueueThreadId()) {}

bool CModalLoop::IsEnded() const {
    const int reason = m_reason.load(std::memory_order_acquire);
    return reason == ToInt(EndReason::Ended) || reason == ToInt(EndReason::Quit);
}

CModalLoop::EndReason CModalLoop::GetEndReason() const {
    const int reason = m_reason.load(std::memory_order_acquire);
    // A claiming End has not stored its code yet, so it still counts as NotEnded.
    return reason == kClaiming ? EndReason::NotEnded : static_cast<EndReason>(reason);
}

void CModalLoop::End(int code) {
    int expected = ToInt(EndReason::NotEnded);
    // Only the first caller moves NotEnded to claiming; a concurrent End or an earlier quit makes
    // this fail.
    if (!m_reason.compare_exchange_strong(expected, kClaiming, std::memory_order_acq_rel))
        return;
    m_code.store(code, std::memory_order_relaxed);
    // The release store orders m_code before the reason, so a reader that acquires Ended sees the
    // code.
    m_reason.store(ToInt(EndReason::Ended), std::memory_order_release);
    WakeThread(m_queueThread);
}

int CModalLoop::Run() {
    if (!IsEnded()) {
        m_running = true;
        const ModalLoopEnd end = RunModalLoop([this] { return IsEnded(); });
        m_running = false;
        if (end == ModalLoopEnd::Quit) {
            int expected = ToInt(EndReason::NotEnded);
            // Fails when an End already claimed or finished, so that End keeps its code.
            m_reason.compare_exchange_strong(expected, ToInt(EndReason::Quit), std::memory_order_acq_rel);
        }
    }
    // An End that was claiming when the quit came wins: wait out its store.
    while (m_reason.load(std::memory_order_acquire) == kClaiming)
        std::this_thread::yield();
    return GetEndReason() == EndReason::Ended ? m_code.load(std::memory_order_relaxed) : kQuitResult;
}
