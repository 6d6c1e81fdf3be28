/*
 * Hooks a window for an object of this class through one table that lives inside Table() in this
 * file, kept apart from CWndProcHook's table. Hook and Unhook register or drop the object.
 * HookedWndProc runs the table for each message.
 */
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
    // The lambda calls OnWndProc virtually, so a derived override answers only once the derived
    // constructor has finished; until then the base version returns 1.
    Hook(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnWndProc(h, m, w, l); });
}

int CqHookWndProc::Hook(HWND hwnd, Handler handler) {
    return Table().Attach(this, m_hwnd, hwnd, &CqHookWndProc::HookedWndProc, std::move(handler), nullptr);
}

int CqHookWndProc::Unhook() { return Table().Detach(this, m_hwnd); }

LRESULT CqHookWndProc::HookedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Table().Run(hwnd, message, wParam, lParam);
}
