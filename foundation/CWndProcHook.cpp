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
    if (!IsWindow(hwnd) || m_hwnd != nullptr) return -1;
    Table().Attach(this, hwnd, &CWndProcHook::HookProc, std::move(preHandler), std::move(postHandler));
    m_hwnd = hwnd;
    return 0;
}

int CWndProcHook::Detach() {
    if (m_hwnd == nullptr) return 0;
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    Table().Detach(this, hwnd);
    return 0;
}

LRESULT CWndProcHook::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Table().Run(hwnd, message, wParam, lParam);
}
