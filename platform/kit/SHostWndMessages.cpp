// SHostWnd's window messages and the events its controls fire.
#include "platform/kit/SHostWnd.h"

#include <utility>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

namespace {

// Every mouse message is given to DispatchMouse and reported handled, whatever DispatchMouse
// returns.
bool IsMouseMessage(UINT msg) { return (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || msg == WM_MOUSELEAVE; }

}  // namespace

LRESULT SHostWnd::HostProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The copied flag stays readable if a handler deletes the host. In that case nothing of the
    // host is touched after dispatch.
    std::shared_ptr<bool> alive = m_alive;
    ++m_dispatchDepth;
    LRESULT result = 0;
    ProcessWindowMessage(m_hWnd, msg, wParam, lParam, result);
    if (!*alive)
        return result;
    // Nested messages raise the depth. Deferred releases are flushed only when the outermost
    // message ends, so no window is freed while an outer dispatch still uses it.
    if (--m_dispatchDepth == 0)
        FlushDeferred();
    return result;
}

BOOL SHostWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (IsMouseMessage(msg)) {
        DispatchMouse(msg, wParam, lParam);
        return 1;
    }
    switch (msg) {
    case WM_CREATE:
        // A failed build answers -1 to WM_CREATE. A tooltip already given with SetToolTip is kept,
        // and none is made.
        result = BuildFromLayout() ? 0 : -1;
        if (SApplication* app = SApplication::getSingletonPtr(); app && app->GetToolTipFactory() && !m_toolTip) {
            m_toolTip = app->GetToolTipFactory()->CreateToolTip(m_hWnd);
            // Records that the factory made the tip, so WM_DESTROY destroys only such a tip; one
            // given with SetToolTip is left to its caller.
            m_toolTipFromFactory = m_toolTip != nullptr;
            if (m_toolTip)
                if (SMessageLoop* loop = GetMsgLoop())
                    loop->AddMessageFilter(m_toolTip);
        }
        return 1;
    case WM_DESTROY:
        OnHostDestroyed();
        if (m_toolTip && m_toolTipFromFactory) {
            if (SMessageLoop* loop = GetMsgLoop())
                loop->RemoveMessageFilter(m_toolTip);
            if (SApplication* app = SApplication::getSingletonPtr(); app && app->GetToolTipFactory())
                app->GetToolTipFactory()->DestroyToolTip(m_toolTip);
            m_toolTip = nullptr;
        }
        // Every control timer and the timeline timer are killed, and both lists are emptied.
        for (const auto& [id, timer] : m_controlTimers)
            if (IKitBackend* backend = GetThreadBackend())
                backend->KillTimer(m_hWnd, id);
        m_controlTimers.clear();
        if (!m_timeline.empty())
            if (IKitBackend* backend = GetThreadBackend())
                backend->KillTimer(m_hWnd, kTimelineTimerId);
        m_timeline.clear();
        return 1;
    case WM_SIZE:
        // A minimised window keeps its layout; a size of 0 says nothing new.
        if (wParam != SIZE_MINIMIZED && lParam != 0)
            OnSize(PointParamX(lParam) & 0xFFFF, PointParamY(lParam) & 0xFFFF);
        return 1;
    case WM_SYSCOMMAND:
        if (IKitBackend* backend = GetThreadBackend()) {
            // Only minimise, maximise and restore are acted on; a fixed host is never maximised.
            // Every system command is reported handled, with 0.
            if (wParam == SC_MINIMIZE)
                backend->MinimizeNative(m_hWnd);
            else if (wParam == SC_MAXIMIZE && m_resizable)
                backend->MaximizeNative(m_hWnd);
            else if (wParam == SC_RESTORE)
                backend->RestoreNative(m_hWnd);
        }
        result = 0;
        return 1;
    case WM_PAINT:
        Paint();
        return 1;
    case WM_TIMER:
        // Timers that are not the host's return 0 and stay with whoever set them.
        if (wParam == kTimelineTimerId || m_controlTimers.count(wParam)) {
            OnHostTimer(wParam);
            return 1;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
        // Keys and the input method's text go to the focused control.
        return DispatchKey(msg, wParam, lParam) ? 1 : 0;
    case WM_SETFOCUS:
        // As a dialog does on activation, the control that had the keyboard gets it back, unless
        // another one was given it meanwhile.
        if (SWindow* last = FromSwnd(std::exchange(m_focusToRestore, 0));
            last && !m_focus && last->IsVisible(true) && !last->IsDisabled(true))
            OnSetSwndFocus(last->GetSwnd());
        return 1;
    case WM_KILLFOCUS:
        // Kept before the focus is cleared, for WM_SETFOCUS to restore.
        if (m_focus)
            m_focusToRestore = m_focus;
        OnSetSwndFocus(0);
        return 1;
    case UM_BRINGTOFRONT:
        BringToFront();
        return 1;
    case UM_SETSCALE:
        // The largest scale, up to the one asked for, at which the layout fits the screen.
        SSendMessage(msg, static_cast<WPARAM>(ScaleFittingScreen(static_cast<int>(wParam))), lParam);
        ApplyMinSize();  // the minimum is in pixels of the new scale
        return 1;
    case UM_SETLANGUAGE:
    case UM_SETCOLORIZE:
        SSendMessage(msg, wParam, lParam);
        return 1;
    default:
        return 0;
    }
}

// Handlers run in the order added. Those added by name match nameFrom; those added by id need a
// nonzero id equal to idFrom. The first handler returning true ends the search; false lets later
// ones run.
BOOL SHostWnd::OnEvent(EventArgs* evt) {
    for (const EventHandler& h : m_eventHandlers) {
        if (h.eventId != evt->id)
            continue;
        const bool match = h.name.empty() ? (h.senderId != 0 && h.senderId == evt->idFrom) : h.name == evt->nameFrom;
        if (match && h.fn(evt))
            return 1;
    }
    return 0;
}

void SHostWnd::AddEventHandler(int eventId, std::wstring senderName, std::function<bool(EventArgs*)> handler) {
    m_eventHandlers.push_back({eventId, std::move(senderName), 0, std::move(handler)});
}

void SHostWnd::AddEventHandler(int eventId, int senderId, std::function<bool(EventArgs*)> handler) {
    m_eventHandlers.push_back({eventId, L"", senderId, std::move(handler)});
}

SMessageLoop* SHostWnd::GetMsgLoop() {
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->GetMsgLoop() : nullptr;
}

bool SHostWnd::DropFiles(const std::vector<std::wstring>& paths, CPoint pt) {
    if (m_relayout)
        Paint();
    // The control under the point is asked first, then each parent, until one takes the files.
    for (SWindow* w = HitTest(pt); w; w = w->GetParent())
        if (w->OnDropFiles(paths, pt))
            return true;
    return false;
}

// Event handled when OnEvent, or a subclass's override, returns nonzero.
bool SHostWnd::OnFireEvent(EventArgs& evt) { return OnEvent(&evt) != 0; }

}  // namespace SOUI
