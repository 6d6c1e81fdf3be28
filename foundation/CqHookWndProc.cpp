#include "foundation/CqHookWndProc.h"

#include <map>

#include "foundation/HookChain.h"

namespace {

// UI thread only, as the hooked windows are.
std::map<HWND, HookHandler>& SavedHandlers() {
    static std::map<HWND, HookHandler> saved;
    return saved;
}

std::map<HWND, HookChain>& Chains() {
    static std::map<HWND, HookChain> chains;
    return chains;
}

}  // namespace

CqHookWndProc::CqHookWndProc(HWND hwnd) {
    Hook(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnWndProc(h, m, w, l); });
}

int CqHookWndProc::Hook(HWND hwnd, Handler handler) {
    if (!IsWindow(hwnd) || m_hwnd != nullptr) return -1;
    if (SavedHandlers().count(hwnd) == 0) {
        HookHandler own = GetWindowHandler(hwnd);
        SetWindowHandler(hwnd, &CqHookWndProc::HookedWndProc);
        SavedHandlers()[hwnd] = std::move(own);
    }
    Chains()[hwnd][this] = std::move(handler);
    m_hwnd = hwnd;
    return 0;
}

int CqHookWndProc::Unhook() {
    if (m_hwnd == nullptr) return 0;
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    auto chain = Chains().find(hwnd);
    if (chain != Chains().end()) {
        chain->second.erase(this);
        if (!chain->second.empty()) return 0;
        Chains().erase(chain);
    }
    auto saved = SavedHandlers().find(hwnd);
    if (saved != SavedHandlers().end()) {
        // A window that is gone refuses the handler; its entry goes all the same.
        if (saved->second) SetWindowHandler(hwnd, saved->second);
        SavedHandlers().erase(saved);
    }
    return 0;
}

LRESULT CqHookWndProc::HookedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto chain = Chains().find(hwnd);
    if (chain == Chains().end()) return 0;
    // Taken first: a handler that unhooks the window drops the table entry.
    const auto saved = SavedHandlers().find(hwnd);
    HookHandler own = saved == SavedHandlers().end() ? HookHandler() : saved->second;
    const LRESULT result = RunHookChain(chain->second, hwnd, message, wParam, lParam);
    if (result != 1) return result;
    return CallSavedHandler(std::move(own), hwnd, message, wParam, lParam);
}
