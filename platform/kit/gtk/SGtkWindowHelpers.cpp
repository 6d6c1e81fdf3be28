/*
 * Window helpers over the calling thread's GTK back end: finding, waiting for and raising this
 * process's host windows, and registering window trees for file drops. Helpers that look up
 * ThreadGtkBackend answer null or 0 when the thread's back end is not the GTK one. WaitForWindow
 * serves the thread's messages between searches by running nested CModalLoop instances.
 */
#include "platform/kit/gtk/SGtkWindowHelpers.h"

#include <chrono>
#include <memory>

#include <glib.h>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/gtk/SGtkBackend.h"
#include "platform/win/CModalLoop.h"

namespace SOUI {
namespace {

// Null when the thread has no back end or a back end of another kind.
SGtkBackend* ThreadGtkBackend() { return dynamic_cast<SGtkBackend*>(GetThreadBackend()); }

bool RegisterWithHost(SWindow* window) {
    ISwndContainer* container = window->GetContainer();
    IKitBackend* backend = GetThreadBackend();
    // Fails when the window has no container, the thread has no back end, or the container has no
    // host window yet.
    return container && backend && container->GetHostHwnd() && backend->RegisterDropTarget(container->GetHostHwnd());
}

}  // namespace

HWND FindWindowByName(const std::wstring& className, const std::wstring& title) {
    SGtkBackend* backend = ThreadGtkBackend();
    if (!backend)
        return nullptr;
    SApplication* app = SApplication::getSingletonPtr();
    // Every host has the application's one host class name, so a non-empty class name matches
    // either every host or none.
    if (!className.empty() && (!app || app->GetHostClassName() != className))
        return nullptr;
    for (HWND hwnd : backend->GetWindows()) {
        SHostWnd* host = SHostWnd::FromHwnd(hwnd);
        // Windows that are not hosts are skipped.
        if (host && (title.empty() || host->GetTitle() == title))
            return hwnd;
    }
    return nullptr;
}

HWND WaitForWindow(const std::wstring& className, const std::wstring& title, UINT ms) {
    const auto start = std::chrono::steady_clock::now();
    HWND found = FindWindowByName(className, title);
    // Each wait lasts 100 ms, so the total can pass ms by up to one wait. With ms 0 the loop body
    // never runs.
    while (!found && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
        // 100 ms in a nested loop of the message layer, so the thread keeps serving its sends and windows.
        auto loop = std::make_shared<CModalLoop>();
        // The timer holds its own heap reference, freed by its destroy notify, so the loop object
        // still exists if the timer fires after Run has returned for another reason.
        auto* held = new std::shared_ptr<CModalLoop>(loop);
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, 100,
            [](gpointer data) -> gboolean {
                (*static_cast<std::shared_ptr<CModalLoop>*>(data))->End(0);
                return G_SOURCE_REMOVE;
            },
            held, [](gpointer data) { delete static_cast<std::shared_ptr<CModalLoop>*>(data); });
        loop->Run();
        // A quit request ends the wait at once and leaves the quit to the outer loop.
        if (loop->GetEndReason() == CModalLoop::EndReason::Quit)
            break;
        found = FindWindowByName(className, title);
    }
    return found;
}

BOOL ForceForegroundWindow(HWND hwnd) {
    SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    if (!host || !ThreadGtkBackend())
        return 0;
    return host->BringToFront() ? 1 : 0;
}

// insertAfter is ignored.
BOOL BringWindowToFront(HWND hwnd, HWND) { return ForceForegroundWindow(hwnd); }

BOOL ActivateWindowByName(const std::wstring& className, const std::wstring& title, UINT ms) {
    const HWND found = WaitForWindow(className, title, ms);
    if (!found)
        return 0;
    // The result of raising is not checked: 1 means only that a window was found.
    ForceForegroundWindow(found);
    return 1;
}

BOOL RegisterDropTargetTree(SWindow* window) {
    if (!window)
        return 0;
    for (size_t i = 0; i < window->GetChildrenCount(); ++i) {
        SWindow* child = window->GetChild(i);
        // A child with children recurses, and that call also registers the child itself at its
        // end.
        if (child->GetChildrenCount() > 0)
            RegisterDropTargetTree(child);
        else
            RegisterWithHost(child);
    }
    // Only the window's own registration decides the result; the children's results are dropped.
    return RegisterWithHost(window) ? 1 : 0;
}

}  // namespace SOUI
