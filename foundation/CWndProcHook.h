#pragma once

#include <functional>

#include "platform/win/WinMessages.h"

// A pair of handlers around a window's own handler: the pre-handlers run
// first (as CqHookWndProc's handlers do: stop after the first 0, and the
// window's own handler runs when the last result was 1), then the
// post-handlers, stopping after the first that returns 0, whatever the first
// part answered; the first part's result is returned. Handlers run in the
// order of the hook objects' addresses; the lists are copied before each
// message, so a handler may detach hooks while it runs.
//
// UI thread only (the thread that owns the windows); no lock.
class CWndProcHook {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    CWndProcHook() = default;
    CWndProcHook(const CWndProcHook&) = delete;
    CWndProcHook& operator=(const CWndProcHook&) = delete;
    ~CWndProcHook() { Detach(); }

    // -1 when hwnd is no window or this object is already attached; else 0.
    // An empty handler takes no part.
    int Attach(HWND hwnd, Handler preHandler, Handler postHandler);
    // 0; the window's own handler comes back when its last pre-handler goes.
    int Detach();

    HWND GetAttachedWindow() const { return m_hwnd; }

    static LRESULT HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hwnd = nullptr;
};
