#include "foundation/CHookTable.h"

#include <utility>

namespace {

// Runs the handlers in order, stopping after the first that returns 0. The
// result of the last one run, 1 when none ran. Takes a copy, so handlers may
// change the tables while they run.
LRESULT RunChain(std::map<const void*, CHookTable::Handler> chain, HWND hwnd, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    LRESULT result = 1;
    for (const auto& [owner, handler] : chain) {
        if (!handler)
            continue;
        result = handler(hwnd, message, wParam, lParam);
        if (result == 0)
            break;
    }
    return result;
}

}  // namespace

int CHookTable::Attach(const void* owner, HWND& attached, HWND hwnd, Handler proc, Handler preHandler,
                       Handler postHandler) {
    if (!IsWindow(hwnd) || attached != nullptr)
        return -1;
    if (m_saved.count(hwnd) == 0) {
        Handler own = GetWindowHandler(hwnd);
        SetWindowHandler(hwnd, std::move(proc));
        m_saved[hwnd] = std::move(own);
    }
    m_pre[hwnd][owner] = std::move(preHandler);
    m_post[hwnd][owner] = std::move(postHandler);
    attached = hwnd;
    return 0;
}

int CHookTable::Detach(const void* owner, HWND& attached) {
    if (attached == nullptr)
        return 0;
    const HWND hwnd = std::exchange(attached, nullptr);
    if (auto post = m_post.find(hwnd); post != m_post.end())
        post->second.erase(owner);
    if (auto pre = m_pre.find(hwnd); pre != m_pre.end()) {
        pre->second.erase(owner);
        if (!pre->second.empty())
            return 0;
    }
    // A window that is gone refuses the handler; its entries go all the same.
    if (auto saved = m_saved.find(hwnd); saved != m_saved.end() && saved->second) {
        SetWindowHandler(hwnd, saved->second);
    }
    m_saved.erase(hwnd);
    m_pre.erase(hwnd);
    m_post.erase(hwnd);
    return 0;
}

LRESULT CHookTable::Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto pre = m_pre.find(hwnd);
    if (pre == m_pre.end())
        return 0;
    // Taken first: a handler that detaches the last hook drops the table entries.
    const auto saved = m_saved.find(hwnd);
    Handler own = saved == m_saved.end() ? Handler() : saved->second;
    LRESULT result = RunChain(pre->second, hwnd, message, wParam, lParam);
    if (result == 1)
        result = own ? own(hwnd, message, wParam, lParam) : 0;
    // Looked up again: hooks detached meanwhile take no part any more.
    if (const auto post = m_post.find(hwnd); post != m_post.end()) {
        RunChain(post->second, hwnd, message, wParam, lParam);
    }
    return result;
}
