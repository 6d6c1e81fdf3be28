#include "foundation/CqHookWndProc.h"

#include "foundation/CHookTable.h"

namespace {

// UI thread only, as the hooked windows are. The post-handlers stay empty.
CHookTable& Table() {
    static CHookTable table;
    return table;
}

}  // namespace

CqHookWndProc::CqHookWndProc(HWND hwnd) {
    Hook(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnWndProc(h, m, w, l); });
}

int CqHookWndProc::Hook(HWND hwnd, Handler handler) {
    if (!IsWindow(hwnd) || m_hwnd != nullptr) return -1;
    Table().Attach(this, hwnd, &CqHookWndProc::HookedWndProc, std::move(handler), nullptr);
    m_hwnd = hwnd;
    return 0;
}

int CqHookWndProc::Unhook() {
    if (m_hwnd == nullptr) return 0;
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    Table().Detach(this, hwnd);
    return 0;
}

LRESULT CqHookWndProc::HookedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Table().Run(hwnd, message, wParam, lParam);
}
