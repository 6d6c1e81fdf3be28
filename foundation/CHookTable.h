#pragma once

#include <map>

#include "platform/win/WinMessages.h"

// The process-wide tables of one kind of window-procedure hook (CqHookWndProc
// and CWndProcHook each keep one): per window, the window's own handler as it
// was when the first hook of this kind came, and the pre- and post-handlers
// keyed (and so ordered) by the address of the hook object that added them.
//
// UI thread only, as the hooked windows are; no lock.
class CHookTable {
public:
    using Handler = WindowHandler;

    // -1 when hwnd is no window or the hook object (owner, whose hooked window
    // is `attached`) already hooks one. Else stores the owner's handlers for the
    // window, sets `attached` and returns 0; the first hook of the window puts
    // proc in front of the window's own handler. An empty handler takes no part.
    int Attach(const void* owner, HWND& attached, HWND hwnd, Handler proc, Handler preHandler, Handler postHandler);
    // Removes the owner's handlers from its window and clears `attached`; when
    // the window's last pre-handler goes, its own handler comes back and the
    // window is forgotten. 0, also when the owner hooked nothing.
    int Detach(const void* owner, HWND& attached);

    // The shared procedure: 0 for a window without hooks. The pre-handlers run in
    // order, stopping after the first that returns 0; when the last one run
    // returned 1 (or none ran) the window's own handler answers instead. Then the
    // post-handlers run the same way, whatever the first part answered. Handlers
    // may attach or detach hooks while they run.
    LRESULT Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    using Chain = std::map<const void*, Handler>;

    std::map<HWND, Handler> m_saved;
    std::map<HWND, Chain> m_pre;
    std::map<HWND, Chain> m_post;
};
