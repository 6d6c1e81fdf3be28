#pragma once

#include <functional>
#include <map>

#include "platform/win/WinMessages.h"

// Shared by the window-procedure hooks: a window's handlers keyed (and so
// ordered) by the address of the hook object that added them.
using HookHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using HookChain = std::map<const void*, HookHandler>;

// Runs the handlers in order, stopping after the first that returns 0. The
// result of the last one run, 1 when none ran. Takes a copy, so handlers may
// change the tables while they run.
inline LRESULT RunHookChain(HookChain chain, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 1;
    for (const auto& [owner, handler] : chain) {
        if (!handler) continue;
        result = handler(hwnd, message, wParam, lParam);
        if (result == 0) break;
    }
    return result;
}

// The window's own handler, as saved when its first hook came; 0 without one.
inline LRESULT CallSavedHandler(HookHandler saved, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return saved ? saved(hwnd, message, wParam, lParam) : 0;
}
