#pragma once

#include <functional>

#include "platform/win/WinMessages.h"

// Lets several objects watch the messages of one window: the first hook of a
// window puts a shared procedure in front of the window's own handler, the
// last one to go puts the handler back.
//
// The shared procedure runs the window's hook handlers in the order of the
// hook objects' addresses, stopping after the first that returns 0; when the
// last one run returned 1 ("not mine") the window's own handler gets the
// message too, otherwise the hooks' result is the answer. A handler may unhook
// itself or others while it runs: the list is copied before each message.
//
// UI thread only (the thread that owns the hooked windows); no lock.
class CqHookWndProc {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    CqHookWndProc() = default;
    // Hooks the window with OnWndProc as the handler.
    explicit CqHookWndProc(HWND hwnd);
    CqHookWndProc(const CqHookWndProc&) = delete;
    CqHookWndProc& operator=(const CqHookWndProc&) = delete;
    virtual ~CqHookWndProc() { Unhook(); }

    // -1 when hwnd is no window or this object already hooks one; else 0.
    int Hook(HWND hwnd, Handler handler);
    // 0; the window's own handler comes back when its last hook goes.
    int Unhook();

    HWND GetHookedWindow() const { return m_hwnd; }

    // Receives the messages when bound by the constructor; 1 lets the window's
    // own handler have them.
    virtual LRESULT OnWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return 1; }

    static LRESULT HookedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hwnd = nullptr;
};
