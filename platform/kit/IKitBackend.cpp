/*
 * Keeps each thread's back end pointer. Supplies the default timer and clock members, which
 * forward to the message layer and the steady clock, and finds the monitor nearest to a point.
 */
#include "platform/kit/IKitBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

IKitBackend*& ThreadBackend() {
    thread_local IKitBackend* backend = nullptr;
    return backend;
}

}  // namespace

bool IKitBackend::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) { return ::SetTimer(hwnd, id, elapse) != 0; }

void IKitBackend::KillTimer(HWND hwnd, UINT_PTR id) { ::KillTimer(hwnd, id); }

int64_t IKitBackend::GetTickMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CRect NearestMonitor(const std::vector<CRect>& monitors, CPoint pt) {
    CRect nearest;
    int64_t best = INT64_MAX;
    for (const CRect& m : monitors) {
        // Squared distance from the point to the rectangle (0 inside).
        const int64_t dx = pt.x < m.left ? m.left - pt.x : pt.x >= m.right ? pt.x - m.right + 1 : 0;
        const int64_t dy = pt.y < m.top ? m.top - pt.y : pt.y >= m.bottom ? pt.y - m.bottom + 1 : 0;
        const int64_t d = dx * dx + dy * dy;
        // Strict < keeps the first of equally near monitors, so among overlapping monitors that
        // hold the point the earlier one wins.
        if (d < best) {
            best = d;
            nearest = m;
        }
    }
    return nearest;
}

IKitBackend* GetThreadBackend() { return ThreadBackend(); }

IKitBackend* SetThreadBackend(IKitBackend* backend) { return std::exchange(ThreadBackend(), backend); }

}  // namespace SOUI
