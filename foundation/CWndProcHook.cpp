#include "foundation/CWndProcHook.h"

#include <map>

#include "foundation/HookChain.h"

namespace {

// UI thread only, as the hooked windows are.
struct HookTables {
    std::map<HWND, HookHandler> saved;
    std::map<HWND, HookChain> pre;
    std::map<HWND, HookChain> post;
};

HookTables& Tables() {
    static HookTables tables;
    return tables;
}

}  // namespace

int CWndProcHook::Attach(HWND hwnd, Handler preHandler, Handler postHandler) {
    if (!IsWindow(hwnd) || m_hwnd != nullptr) return -1;
    HookTables& t = Tables();
    if (t.saved.count(hwnd) == 0) {
        HookHandler own = GetWindowHandler(hwnd);
        SetWindowHandler(hwnd, &CWndProcHook::HookProc);
        t.saved[hwnd] = std::move(own);
    }
    t.pre[hwnd][this] = std::move(preHandler);
    t.post[hwnd][this] = std::move(postHandler);
    m_hwnd = hwnd;
    return 0;
}

int CWndProcHook::Detach() {
    if (m_hwnd == nullptr) return 0;
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    HookTables& t = Tables();
    t.post[hwnd].erase(this);
    auto pre = t.pre.find(hwnd);
    if (pre != t.pre.end()) {
        pre->second.erase(this);
        if (!pre->second.empty()) return 0;
    }
    auto saved = t.saved.find(hwnd);
    if (saved != t.saved.end() && saved->second) SetWindowHandler(hwnd, saved->second);
    t.saved.erase(hwnd);
    t.pre.erase(hwnd);
    t.post.erase(hwnd);
    return 0;
}

LRESULT CWndProcHook::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HookTables& t = Tables();
    const auto pre = t.pre.find(hwnd);
    if (pre == t.pre.end()) return 0;
    // Taken first: a handler that detaches the last hook drops the table entries.
    const auto saved = t.saved.find(hwnd);
    HookHandler own = saved == t.saved.end() ? HookHandler() : saved->second;
    LRESULT result = RunHookChain(pre->second, hwnd, message, wParam, lParam);
    if (result == 1) result = CallSavedHandler(std::move(own), hwnd, message, wParam, lParam);
    // Looked up again: hooks detached meanwhile take no part any more.
    const auto post = t.post.find(hwnd);
    if (post != t.post.end()) RunHookChain(post->second, hwnd, message, wParam, lParam);
    return result;
}
