// SHostWnd's timers: the controls' timers and the animation timeline.
#include "platform/kit/SHostWnd.h"

#include <algorithm>

#include "platform/kit/IKitBackend.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// Asking again for the same control and id re-arms the existing host timer with the new elapse
// instead of adding a second entry. A new pair gets a fresh host id, and the mapping is recorded
// only when the backend accepts the timer.
bool SHostWnd::SetControlTimer(SWND swnd, UINT id, UINT elapse) {
    IKitBackend* backend = GetThreadBackend();
    if (!m_hWnd || !backend)
        return false;
    for (const auto& [hostId, timer] : m_controlTimers)
        if (timer.swnd == swnd && timer.id == id)
            return backend->SetTimer(m_hWnd, hostId, elapse);
    // The counter moves on even when the backend refuses, so a host id is never handed out twice.
    const UINT_PTR hostId = m_nextTimerId++;
    if (!backend->SetTimer(m_hWnd, hostId, elapse))
        return false;
    m_controlTimers[hostId] = {swnd, id};
    return true;
}

// Erasing and returning at once keeps the loop from touching the invalidated iterator. The entry
// is dropped even when no backend is available, and an unknown pair does nothing.
void SHostWnd::KillControlTimer(SWND swnd, UINT id) {
    for (auto it = m_controlTimers.begin(); it != m_controlTimers.end(); ++it) {
        if (it->second.swnd != swnd || it->second.id != id)
            continue;
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, it->first);
        m_controlTimers.erase(it);
        return;
    }
}

// A null or already registered handler is refused. The one shared timeline timer starts only when
// the first handler arrives, and only if the native window exists.
bool SHostWnd::RegisterTimelineHandler(ITimelineHandler* handler) {
    if (!handler || std::find(m_timeline.begin(), m_timeline.end(), handler) != m_timeline.end())
        return false;
    m_timeline.push_back(handler);
    if (m_timeline.size() == 1 && m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->SetTimer(m_hWnd, kTimelineTimerId, kTimelineInterval);
    return true;
}

// The timeline timer stops when the last handler leaves.
bool SHostWnd::UnregisterTimelineHandler(ITimelineHandler* handler) {
    auto it = std::find(m_timeline.begin(), m_timeline.end(), handler);
    if (it == m_timeline.end())
        return false;
    m_timeline.erase(it);
    if (m_timeline.empty() && m_hWnd)
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kTimelineTimerId);
    return true;
}

void SHostWnd::OnHostTimer(UINT_PTR id) {
    if (id == kTimelineTimerId) {
        // A copy is walked because OnNextFrame may register or unregister handlers. Each handler
        // is checked against the live list, so one removed earlier in this tick is not called.
        std::vector<ITimelineHandler*> handlers = m_timeline;
        for (ITimelineHandler* h : handlers)
            if (std::find(m_timeline.begin(), m_timeline.end(), h) != m_timeline.end())
                h->OnNextFrame();
        return;
    }
    auto it = m_controlTimers.find(id);
    if (it == m_controlTimers.end())
        return;
    // The entry is copied before sending, because the control's handling may kill timers and erase
    // the entry `it` points to.
    const ControlTimer timer = it->second;
    SAutoRefPtr<SWindow> w(FromSwnd(timer.swnd));
    if (!w) {
        // The control is gone: its timer goes too.
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, id);
        m_controlTimers.erase(it);
        return;
    }
    // The control receives its own timer id, not the host's.
    w->SSendMessage(UM_CONTROL_TIMER, timer.id);
}

}  // namespace SOUI
