/*
 * Simulates the native window layer in memory: each HWND has a Window record with its geometry,
 * state flags and counters that getters read back. Input helpers turn mouse, key, input-method and
 * tray actions into window messages. Each one goes through Deliver, which gives the current
 * message loop's PreTranslateMessage the first look. A virtual clock, m_now, moves only in
 * Advance, which fires due timers one by one in time order. Maximize and restore move the host
 * before sending WM_SIZE. A press taken by BeginNativeMove or BeginNativeResize swallows its
 * matching release.
 */
#include "platform/kit/SHeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/SImeComposition.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

bool SHeadlessBackend::CreateNativeWindow(SHostWnd* host, HWND hwnd, const NativeWindowParams& params) {
    auto w = std::make_unique<Window>();
    w->host = host;
    w->rect = params.rect;
    w->title = params.title;
    w->topMost = params.topMost;
    w->noActivate = params.noActivate;
    w->taskbarButton = !params.toolWindow;
    w->minSize = params.minSize;
    // Any record already under this handle is dropped first, so a reused handle starts with fresh
    // flags and counters.
    m_windows.Remove(hwnd);
    m_windows.Add(hwnd, std::move(w));
    // The owner is set only after Add, since SetOwner works on an existing record.
    m_windows.SetOwner(hwnd, params.owner);
    return true;
}

void SHeadlessBackend::DestroyNativeWindow(HWND hwnd) {
    // The window's timers are erased too, so Advance never sends WM_TIMER to it again. Activation
    // is cleared if the window held it.
    m_windows.Remove(hwnd);
    for (auto it = m_timers.begin(); it != m_timers.end();)
        it = it->first.first == hwnd ? m_timers.erase(it) : std::next(it);
    if (m_active == hwnd)
        m_active = nullptr;
}

void SHeadlessBackend::ShowNativeWindow(HWND hwnd, bool show, bool activate) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    w->visible = show;
    // A noActivate window never takes activation by being shown.
    if (show && activate && !w->noActivate)
        m_active = hwnd;
    // Hiding the active window passes activation to its owner, which may be null.
    if (!show && m_active == hwnd)
        m_active = w->owner;
}

void SHeadlessBackend::MoveNativeWindow(HWND hwnd, const CRect& rect) {
    if (Window* w = Find(hwnd))
        w->rect = rect;
}

void SHeadlessBackend::SetNativeTitle(HWND hwnd, const std::wstring& title) {
    if (Window* w = Find(hwnd))
        w->title = title;
}

void SHeadlessBackend::EnableNativeWindow(HWND hwnd, bool enable) {
    if (Window* w = Find(hwnd))
        w->enabled = enable;
}

void SHeadlessBackend::SetNativeTopMost(HWND hwnd, bool topMost) {
    if (Window* w = Find(hwnd))
        w->topMost = topMost;
}

void SHeadlessBackend::SetNativeMinSize(HWND hwnd, const CSize& minSize) {
    if (Window* w = Find(hwnd))
        w->minSize = minSize;
}

void SHeadlessBackend::InvalidateNative(HWND hwnd, const CRect& dirty) {
    // Only a count is kept, whatever the dirty rectangle; TakeInvalidateCount reads the count and
    // zeroes it.
    if (Window* w = Find(hwnd))
        ++w->invalidates;
}

const SHeadlessBackend::Window* SHeadlessBackend::Find(HWND hwnd) const { return m_windows.Find(hwnd); }

SHeadlessBackend::Window* SHeadlessBackend::Find(HWND hwnd) { return m_windows.Find(hwnd); }

// ---- window states ----

void SHeadlessBackend::MinimizeNative(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    w->minimized = true;
    // Unlike hiding, minimizing gives activation to nobody; the WM_SIZE sent for it carries 0 as
    // its size.
    if (m_active == hwnd)
        m_active = nullptr;
    SendSizeKind(hwnd, SIZE_MINIMIZED);
}

void SHeadlessBackend::MaximizeNative(HWND hwnd) {
    Window* w = Find(hwnd);
    // A second maximize does nothing, so restoreRect keeps the rectangle from before the first
    // one.
    if (!w || w->maximized)
        return;
    w->maximized = true;
    w->restoreRect = w->rect;
    // The window manager's new place: the host follows it.
    if (w->host)
        w->host->MoveWindow(m_workArea);
    else
        w->rect = m_workArea;
    SendSizeKind(hwnd, SIZE_MAXIMIZED);
}

void SHeadlessBackend::RestoreNative(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return;
    // Minimized is always cleared. A window that was minimized but not maximized gets
    // SIZE_RESTORED with its current size. One that was neither gets no message.
    const bool wasMinimized = std::exchange(w->minimized, false);
    if (!w->maximized) {
        if (wasMinimized)
            SendSizeKind(hwnd, SIZE_RESTORED);
        return;
    }
    w->maximized = false;
    const CRect back = w->restoreRect;
    if (w->host)
        w->host->MoveWindow(back);
    else
        w->rect = back;
    SendSizeKind(hwnd, SIZE_RESTORED);
}

void SHeadlessBackend::SendSizeKind(HWND hwnd, WPARAM kind) {
    const Window* w = Find(hwnd);
    if (!w)
        return;
    // The host's native rect is preferred, since MoveWindow may have adjusted it. For example,
    // 0,0,800,600 packs width 800 and height 600 into lParam.
    const CRect rect = w->host ? w->host->GetNativeRect() : w->rect;
    Deliver(hwnd, WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : MakePointParam(rect.Width(), rect.Height()));
}

bool SHeadlessBackend::IsShownOpaque(HWND hwnd) const {
    const SHostWnd* host = SHostWnd::FromHwnd(hwnd);
    // Opaque only when not composited and the window's host is resizable; a handle with no host
    // answers false.
    return !m_composited && host && host->IsResizable();
}

bool SHeadlessBackend::IsNativeMinimized(HWND hwnd) const {
    return m_windows.Get(hwnd, &SNativeWindowRecord::minimized);
}

bool SHeadlessBackend::IsNativeMaximized(HWND hwnd) const {
    return m_windows.Get(hwnd, &SNativeWindowRecord::maximized);
}

bool SHeadlessBackend::BeginNativeMove(HWND hwnd) {
    // Succeeds only while a left press is down on a visible window; the press is then consumed, so
    // the release is not delivered.
    Window* w = TakePress(hwnd);
    if (!w)
        return false;
    ++w->moves;
    return true;
}

bool SHeadlessBackend::BeginNativeResize(HWND hwnd, ResizeEdge edge) {
    // ResizeEdge::None is refused before TakePress, so such a call leaves the press in place.
    Window* w = edge == ResizeEdge::None ? nullptr : TakePress(hwnd);
    if (!w)
        return false;
    ++w->resizes;
    w->lastResize = edge;
    return true;
}

SHeadlessBackend::Window* SHeadlessBackend::TakePress(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->visible || !w->leftDown)
        return nullptr;
    // The press is the window manager's now.
    w->leftDown = false;
    // pressTaken makes the next LButtonUp answer true without delivering anything.
    w->pressTaken = true;
    return w;
}

void SHeadlessBackend::SetCursor(HWND hwnd, const std::wstring& name) {
    if (Window* w = Find(hwnd))
        w->cursor = name;
}

ResizeEdge SHeadlessBackend::GetLastResizeEdge(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->lastResize : ResizeEdge::None;
}

int SHeadlessBackend::GetResizeCount(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->resizes : 0;
}

std::wstring SHeadlessBackend::GetCursor(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->cursor : std::wstring();
}

bool SHeadlessBackend::PresentNative(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return false;
    // Presenting un-minimizes and shows the window, and activates it unless it is noActivate;
    // presents counts every call.
    w->minimized = false;
    w->visible = true;
    ++w->presents;
    if (!w->noActivate)
        m_active = hwnd;
    return true;
}

std::vector<CRect> SHeadlessBackend::GetMonitorWorkAreas() const {
    // With no monitors configured, the single work area stands for one monitor.
    return m_monitorWorkAreas.empty() ? std::vector<CRect>{m_workArea} : m_monitorWorkAreas;
}

bool SHeadlessBackend::IsNoActivate(HWND hwnd) const { return m_windows.Get(hwnd, &SNativeWindowRecord::noActivate); }

// Nothing is painted here, so the message is posted at once with both params 0.
void SHeadlessBackend::PostWhenPainted(HWND hwnd, UINT msg) { ::PostMessageW(hwnd, msg, 0, 0); }

HWND SHeadlessBackend::GetNativeOwner(HWND hwnd) const { return m_windows.Get(hwnd, &SNativeWindowRecord::owner); }

bool SHeadlessBackend::SetNativeOwner(HWND hwnd, HWND owner) { return m_windows.SetOwner(hwnd, owner); }

bool SHeadlessBackend::HasNativeTaskbarButton(HWND hwnd) const {
    // An unknown handle answers false.
    return m_windows.Get(hwnd, &SNativeWindowRecord::taskbarButton, false);
}

bool SHeadlessBackend::SetNativeTaskbarButton(HWND hwnd, bool shown) { return m_windows.SetTaskbarButton(hwnd, shown); }

bool SHeadlessBackend::IsTopMost(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w && w->topMost;
}

CSize SHeadlessBackend::GetMinSize(HWND hwnd) const { return m_windows.Get(hwnd, &SNativeWindowRecord::minSize); }

int SHeadlessBackend::GetMoveCount(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->moves : 0;
}

int SHeadlessBackend::GetPresentCount(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->presents : 0;
}

bool SHeadlessBackend::IsVisible(HWND hwnd) const { return m_windows.Get(hwnd, &SNativeWindowRecord::visible); }

bool SHeadlessBackend::IsEnabled(HWND hwnd) const { return m_windows.Get(hwnd, &SNativeWindowRecord::enabled); }

CRect SHeadlessBackend::GetRect(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->rect : CRect();
}

std::wstring SHeadlessBackend::GetTitle(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w ? w->title : std::wstring();
}

std::vector<HWND> SHeadlessBackend::GetWindows() const { return m_windows.GetWindows(); }

// ---- input ----

bool SHeadlessBackend::Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Unknown, hidden or disabled windows get nothing and the answer is false. If the loop's
    // PreTranslateMessage consumes the message, the answer is true and the window never sees it.
    // Otherwise the answer is TrySendMessageW's.
    const Window* w = Find(hwnd);
    if (!w || !w->visible || !w->enabled)
        return false;
    MSG m{hwnd, msg, wParam, lParam};
    if (SMessageLoop* loop = SMessageLoop::GetCurrent())
        if (loop->PreTranslateMessage(&m))
            return true;
    return ::TrySendMessageW(hwnd, msg, wParam, lParam);
}

bool SHeadlessBackend::MouseMove(HWND hwnd, int x, int y) {
    return Deliver(hwnd, WM_MOUSEMOVE, 0, MakePointParam(x, y));
}

bool SHeadlessBackend::LButtonDown(HWND hwnd, int x, int y) {
    // The press is recorded before delivery, so a WM_LBUTTONDOWN handler that calls
    // BeginNativeMove or BeginNativeResize finds it.
    if (Window* w = Find(hwnd); w && w->visible && w->enabled)
        w->leftDown = true;
    return Deliver(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
}

bool SHeadlessBackend::LButtonUp(HWND hwnd, int x, int y) {
    Window* w = Find(hwnd);
    if (w) {
        // Cleared even for a hidden or disabled window, so a press never outlives its release.
        w->leftDown = false;
        if (std::exchange(w->pressTaken, false))
            return true;  // the window manager took the press: no release for the kit
    }
    return Deliver(hwnd, WM_LBUTTONUP, 0, MakePointParam(x, y));
}

bool SHeadlessBackend::Click(HWND hwnd, int x, int y) {
    // The steps short-circuit: if the move is refused, for example on a hidden window, no button
    // message is sent.
    return MouseMove(hwnd, x, y) && LButtonDown(hwnd, x, y) && LButtonUp(hwnd, x, y);
}

bool SHeadlessBackend::DoubleClick(HWND hwnd, int x, int y) {
    if (!Click(hwnd, x, y))
        return false;
    // Click's release cleared the press, so it is set again for the double-click message, and a
    // handler there can still take it.
    if (Window* w = Find(hwnd))
        w->leftDown = true;
    return Deliver(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MakePointParam(x, y)) && LButtonUp(hwnd, x, y);
}

bool SHeadlessBackend::RightClick(HWND hwnd, int x, int y) {
    // The left press state is not touched, so a right click can never start a native move or
    // resize.
    return MouseMove(hwnd, x, y) && Deliver(hwnd, WM_RBUTTONDOWN, 2, MakePointParam(x, y)) &&
           Deliver(hwnd, WM_RBUTTONUP, 0, MakePointParam(x, y));
}

bool SHeadlessBackend::Wheel(HWND hwnd, int x, int y, int delta) {
    // The delta is narrowed to a signed 16-bit value and placed in the high word; for example,
    // -120 becomes 0xFF88. A delta outside the int16 range wraps.
    return Deliver(hwnd, WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(static_cast<int16_t>(delta))),
                   MakePointParam(x, y));
}

bool SHeadlessBackend::MouseLeave(HWND hwnd) { return Deliver(hwnd, WM_MOUSELEAVE, 0, 0); }

bool SHeadlessBackend::KeyDown(HWND hwnd, UINT vk, UINT modifiers) {
    // While the input method composes, key messages are swallowed and reported handled.
    if (IsComposing(hwnd))
        return true;  // the input method's key
    return Deliver(hwnd, WM_KEYDOWN, vk, MakeKeyParam(modifiers));
}

bool SHeadlessBackend::KeyUp(HWND hwnd, UINT vk, UINT modifiers) {
    if (IsComposing(hwnd))
        return true;
    return Deliver(hwnd, WM_KEYUP, vk, MakeKeyParam(modifiers));
}

bool SHeadlessBackend::PressKey(HWND hwnd, UINT vk, UINT modifiers) {
    // Both halves always run, so a refused down still sends its up.
    const bool down = KeyDown(hwnd, vk, modifiers);
    const bool up = KeyUp(hwnd, vk, modifiers);
    return down && up;
}

bool SHeadlessBackend::TypeText(HWND hwnd, const std::wstring& text) {
    // One WM_CHAR per wchar_t, stopping at the first refused character. Empty text answers true.
    for (wchar_t c : text)
        if (!Deliver(hwnd, WM_CHAR, static_cast<WPARAM>(c), 0))
            return false;
    return true;
}

void SHeadlessBackend::RequestClipboardText(std::function<void(bool, const std::wstring&)> done) {
    // An empty callback is dropped. In deferred mode the request waits for
    // AnswerClipboardRequests; otherwise it is answered at once with the current text.
    if (!done)
        return;
    if (m_clipboardDeferred)
        m_clipboardRequests.push_back(std::move(done));
    else
        done(true, m_clipboard);
}

size_t SHeadlessBackend::AnswerClipboardRequests() {
    // The queue is swapped out before answering, so a callback that asks again is queued for the
    // next call instead of being answered in this loop.
    std::vector<std::function<void(bool, const std::wstring&)>> requests = std::exchange(m_clipboardRequests, {});
    for (auto& done : requests)
        done(true, m_clipboard);
    return requests.size();
}

bool SHeadlessBackend::ChooseFiles(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    std::vector<std::wstring> chosen;
    // Only a pick with at least one path counts; on any other outcome *paths is left untouched.
    if (!paths || RunFileChooser(request, &chosen) != FileChooserAnswer::Picked || chosen.empty())
        return false;
    *paths = std::move(chosen);
    return true;
}

FileChooserAnswer SHeadlessBackend::RunFileChooser(const FileChooserRequest& request,
                                                   std::vector<std::wstring>* paths) {
    // A request made while a chooser is already running is answered Cancelled at once, as is a
    // null output. No handler also means Cancelled.
    if (m_chooserOpen || !paths)
        return FileChooserAnswer::Cancelled;
    m_chooserOpen = true;
    m_chooserCancelled = false;
    std::vector<std::wstring> chosen;
    const bool picked = m_chooserHandler && m_chooserHandler(request, &chosen);
    m_chooserOpen = false;
    // The handler may call CancelFileChooser while it runs; its pick is then discarded.
    if (!picked || m_chooserCancelled)
        return FileChooserAnswer::Cancelled;
    *paths = std::move(chosen);
    return FileChooserAnswer::Picked;
}

bool SHeadlessBackend::CancelFileChooser() {
    // Has effect only while RunFileChooser is inside its handler.
    if (!m_chooserOpen)
        return false;
    m_chooserCancelled = true;
    return true;
}

bool SHeadlessBackend::ImeCompose(HWND hwnd, const std::wstring& text, int cursor) {
    Window* w = Find(hwnd);
    if (!w || !w->visible || !w->enabled)
        return false;
    if (!w->composing) {
        // The flag is set before the start message is delivered. If delivery fails and the handler
        // has destroyed the window, composing stops there.
        w->composing = true;
        if (!Deliver(hwnd, WM_IME_STARTCOMPOSITION, 0, 0) && !Find(hwnd))
            return false;
    }
    SImeComposition composition{text, cursor};
    // The composition lives on this frame, so the pointer in lParam is valid only while the
    // message is being sent.
    return Deliver(hwnd, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&composition));
}

bool SHeadlessBackend::ImeCancel(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->composing)
        return false;
    w->composing = false;
    // Cancelling first sends an empty composition, then the end message, whose answer is returned.
    SImeComposition cleared;
    Deliver(hwnd, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&cleared));
    return Deliver(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

bool SHeadlessBackend::ImeCommit(HWND hwnd, const std::wstring& text) {
    // Any running composition is ended first, so the committed text arrives as plain WM_CHAR after
    // the preedit is cleared.
    if (IsComposing(hwnd))
        ImeCancel(hwnd);
    return TypeText(hwnd, text);
}

bool SHeadlessBackend::IsComposing(HWND hwnd) const {
    const Window* w = Find(hwnd);
    return w && w->composing;
}

bool SHeadlessBackend::SetTrayIcon(UINT id, HWND callbackWnd, UINT callbackMsg, const std::wstring& tip,
                                   const BitmapPtr& icon) {
    // Refused when no tray is available; setting an id already present replaces its icon.
    if (!m_trayAvailable)
        return false;
    m_trayIcons[id] = TrayIcon{callbackWnd, callbackMsg, tip, icon};
    return true;
}

bool SHeadlessBackend::RemoveTrayIcon(UINT id) { return m_trayIcons.erase(id) > 0; }

std::wstring SHeadlessBackend::GetTrayTip(UINT id) const {
    auto it = m_trayIcons.find(id);
    return it == m_trayIcons.end() ? std::wstring() : it->second.tip;
}

BitmapPtr SHeadlessBackend::GetTrayImage(UINT id) const {
    auto it = m_trayIcons.find(id);
    return it == m_trayIcons.end() ? BitmapPtr() : it->second.icon;
}

bool SHeadlessBackend::ClickTrayIcon(UINT id, bool contextMenu) {
    auto it = m_trayIcons.find(id);
    if (it == m_trayIcons.end())
        return false;
    const TrayIcon& icon = it->second;
    const UINT down = contextMenu ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    const UINT up = contextMenu ? WM_RBUTTONUP : WM_LBUTTONUP;
    // The down and up are posted, not sent, with the id in wParam and the button message in
    // lParam. The callback window sees them only when the loop next pumps.
    return ::PostMessageW(icon.hwnd, icon.msg, id, static_cast<LPARAM>(down)) &&
           ::PostMessageW(icon.hwnd, icon.msg, id, static_cast<LPARAM>(up));
}

bool SHeadlessBackend::RegisterDropTarget(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w)
        return false;
    w->dropTarget = true;
    return true;
}

bool SHeadlessBackend::DropFiles(HWND hwnd, int x, int y, const std::vector<std::wstring>& paths) {
    const Window* w = Find(hwnd);
    // The drop goes straight to the host at the given client point; it needs a visible, enabled
    // window with a host.
    if (!w || !w->visible || !w->enabled || !w->host)
        return false;
    return w->host->DropFiles(paths, CPoint(x, y));
}

// ---- clock ----

bool SHeadlessBackend::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
    // Needs a live window. Intervals under 10 ms are raised to 10. Setting the same (window, id)
    // again restarts it from now; at m_now 0, an interval of 5 is due at 10.
    if (!::IsWindow(hwnd))
        return false;
    elapse = std::max<UINT>(elapse, 10);
    m_timers[{hwnd, id}] = Timer{m_now + elapse, elapse};
    return true;
}

void SHeadlessBackend::KillTimer(HWND hwnd, UINT_PTR id) { m_timers.erase({hwnd, id}); }

void SHeadlessBackend::Advance(int64_t ms) {
    // Each due timer fires on its own, with m_now set to its due time, so a timer can fire several
    // times in one call. With an interval of 10, Advance(35) from 0 fires at 10, 20 and 30 and
    // leaves m_now at 35.
    const int64_t end = m_now + ms;
    for (;;) {
        // The earliest due timer; ties in order of (window, id).
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        // The key is copied because the WM_TIMER handler may kill the timer and erase this entry.
        const auto key = next->first;
        m_now = next->second.due;
        // The next due time is set before sending, so a handler that resets the same timer has the
        // last word.
        next->second.due += next->second.elapse;
        // Timers of windows destroyed without DestroyNativeWindow are dropped here, when they come
        // due.
        if (!::IsWindow(key.first)) {
            m_timers.erase(key);
            continue;
        }
        ::SendMessageW(key.first, WM_TIMER, key.second, 0);
    }
    m_now = end;
}

// ---- pictures ----

BitmapPtr SHeadlessBackend::Capture(HWND hwnd) {
    const Window* w = Find(hwnd);
    // Needs a host, whose Snapshot makes the picture; otherwise an empty pointer.
    if (!w || !w->host)
        return {};
    return w->host->Snapshot();
}

bool SHeadlessBackend::SaveScreenshot(HWND hwnd, const std::string& utf8Path) {
    BitmapPtr bitmap = Capture(hwnd);
    // False when there is no picture or the PNG cannot be written.
    return bitmap && CPngWriter::WriteFile(*bitmap, utf8Path);
}

int SHeadlessBackend::TakeInvalidateCount(HWND hwnd) {
    Window* w = Find(hwnd);
    // Reads the count and zeroes it, so each call sees only the invalidations since the last one.
    return w ? std::exchange(w->invalidates, 0) : 0;
}

}  // namespace SOUI

namespace SOUI {

std::unique_ptr<IWebView> SHeadlessBackend::CreateWebView(HWND host, IWebViewEvents* events) {
    // Null when web views are turned off or there is no events sink. Each view gets a callback
    // that erases it from m_webViews, so the list tracks views by raw pointer only.
    if (!m_webViewsAvailable || !events)
        return nullptr;
    auto view = std::make_unique<SHeadlessWebView>(host, events, [this](SHeadlessWebView* gone) {
        m_webViews.erase(std::remove(m_webViews.begin(), m_webViews.end(), gone), m_webViews.end());
    });
    m_webViews.push_back(view.get());
    return view;
}

}  // namespace SOUI
