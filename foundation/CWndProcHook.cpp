/*
 * Sends every object of this class through one table that lives inside Table() in this file.
 * Attach and Detach register or drop this object and its window there. The static HookProc hands
 * each message of a hooked window to that table to run. The table is not shared with
 * CqHookWndProc, whose own Table() sits in another file.
 */
#include "foundation/CWndProcHook.h"

#include "foundation/CHookTable.h"

namespace {

// UI thread only, as the hooked windows are.
CHookTable& Table() {
    static CHookTable table;
    return table;
}

}  // namespace

int CWndProcHook::Attach(HWND hwnd, Handler preHandler, Handler postHandler) {
    // The static HookProc is passed as the procedure for the window, so one function serves every
    // window hooked through this class.
    return Table().Attach(this, m_hwnd, hwnd, &CWndProcHook::HookProc, std::move(preHandler), std::move(postHandler));
}

int CWndProcHook::Detach() { return Table().Detach(this, m_hwnd); }

LRESULT CWndProcHook::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Table().Run(hwnd, message, wParam, lParam);
}
