/*
 * Implements window helpers that act only on the kit's host windows of the calling thread, found
 * through the thread's back end. HostOf does the lookup, and every helper built on it answers 0,
 * false or an empty text when there is no back end, no handle or no host. The two waiting helpers
 * share ServeUntil, which runs the thread's modal loop and wakes it with a timer so that their
 * stop condition is checked again. Text getters clip to kTextLimit, and GetDpiScale keeps one
 * scale for the whole process behind a mutex. Centring math is handed to WindowPlacement.
 */
#include "platform/kit/SWindowHelpers.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageBox.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/WindowPlacement.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

// The WM_GETTEXT message number, sent only to windows that are not hosts of this thread.
constexpr UINT kWmGetText = 0x000D;
constexpr size_t kTextLimit = 259;  // characters of a window text, without the terminating zero
constexpr UINT kPollMs = 10;        // the shortest timer of the message layer

// The host of a handle of this thread, when the thread has a back end.
SHostWnd* HostOf(HWND hwnd, IKitBackend** backend) {
    *backend = GetThreadBackend();
    // *backend is written on every path, so a caller that gets a non-null host can use it at once.
    // A null handle or a missing back end skips the lookup.
    return hwnd && *backend ? SHostWnd::FromHwnd(hwnd) : nullptr;
}

// Clips to kTextLimit: a 300-character title comes back as its first 259 characters.
std::wstring Limited(std::wstring text) {
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    return text;
}

// Serves the thread's loop until done() holds or `ms` have passed; a timer
// wakes the loop so that the time and done() are looked at again.
void ServeUntil(const std::function<bool()>& done, UINT ms) {
    // The start is taken once, so the whole wait is bounded by `ms` however often the loop wakes.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start, ms] {
        return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms);
    };
    // With ms 0, elapsed() is already true, so this returns without creating a window or running
    // the loop.
    if (done() || elapsed())
        return;
    // The procedure does nothing; the window exists only to receive the timer that wakes the loop
    // every kPollMs. If it cannot be created, there is no wait at all.
    HWND waker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    if (!waker)
        return;
    SetTimer(waker, 1, kPollMs);
    RunModalLoop([&] { return done() || elapsed(); });
    // The timer is killed and the window destroyed only after the loop has ended.
    KillTimer(waker, 1);
    DestroyWindow(waker);
}

// Restores a minimised host and shows it; null when it is no host of this thread.
SHostWnd* RestoreAndShow(HWND hwnd, IKitBackend** backend) {
    SHostWnd* host = HostOf(hwnd, backend);
    if (!host)
        return nullptr;
    // The host is restored before it is shown, so a minimised host comes back at its normal size.
    if ((*backend)->IsNativeMinimized(hwnd))
        (*backend)->RestoreNative(hwnd);
    host->ShowWindow(SW_SHOW);
    return host;
}

bool RegisterWithHost(SWindow* window) {
    ISwndContainer* container = window->GetContainer();
    IKitBackend* backend = GetThreadBackend();
    return container && backend && container->GetHostHwnd() && backend->RegisterDropTarget(container->GetHostHwnd());
}

}  // namespace

BOOL ActivateWindow(HWND hwnd) {
    IKitBackend* backend = nullptr;
    if (!RestoreAndShow(hwnd, &backend))
        return 0;
    // Making it topmost and then clearing that at once lifts it above every window but leaves it
    // in the normal band.
    backend->SetNativeTopMost(hwnd, true);
    backend->SetNativeTopMost(hwnd, false);
    // The answer is PresentNative's own result.
    return backend->PresentNative(hwnd) ? 1 : 0;
}

BOOL ShowAndWaitForeground(HWND hwnd, ForegroundWait wait, UINT ms, const std::atomic<bool>* cancel) {
    IKitBackend* backend = nullptr;
    SHostWnd* host = RestoreAndShow(hwnd, &backend);
    if (!host)
        return 0;
    host->BringToFront();
    // The thread's back end is compared with the captured pointer, so a back end that changed
    // during the loop counts as not active.
    const auto isActive = [backend, hwnd] {
        return GetThreadBackend() == backend && backend->GetActiveNative() == hwnd;
    };
    if (wait == ForegroundWait::Poll)
        ServeUntil([&] { return isActive() || (cancel && cancel->load()) || !SHostWnd::FromHwnd(hwnd); }, ms);
    // The host is looked up again, so a window destroyed while waiting answers 0 even if it was
    // briefly active.
    return SHostWnd::FromHwnd(hwnd) && isActive() ? 1 : 0;
}

BOOL MinimizeAndHide(HWND hwnd) {
    IKitBackend* backend = nullptr;
    SHostWnd* host = HostOf(hwnd, &backend);
    if (!host)
        return 0;
    // Minimised natively first, then hidden through the host.
    backend->MinimizeNative(hwnd);
    host->ShowWindow(SW_HIDE);
    return 1;
}

HWND FindWindowByName(const std::wstring& className, const std::wstring& title) {
    IKitBackend* backend = GetThreadBackend();
    if (!backend)
        return nullptr;
    SApplication* app = SApplication::getSingletonPtr();
    // The only class is the application's host class: a non-empty class name that differs returns
    // null without walking any window.
    if (!className.empty() && (!app || app->GetHostClassName() != className))
        return nullptr;
    // The first match in the back end's GetWindows order wins; with an empty title, that is the
    // first host listed.
    for (HWND hwnd : backend->GetWindows()) {
        SHostWnd* host = SHostWnd::FromHwnd(hwnd);
        if (host && (title.empty() || host->GetTitle() == title))
            return hwnd;
    }
    return nullptr;
}

HWND WaitForWindow(const std::wstring& className, const std::wstring& title, UINT ms) {
    HWND found = FindWindowByName(className, title);
    ServeUntil(
        [&] {
            // Once found, the handle is kept and the search is not run again.
            found = found ? found : FindWindowByName(className, title);
            return found != nullptr;
        },
        ms);
    return found;
}

BOOL ForceForegroundWindow(HWND hwnd) {
    IKitBackend* backend = nullptr;
    SHostWnd* host = HostOf(hwnd, &backend);
    // Answers BringToFront's result; the back end itself is not used here.
    return host && host->BringToFront() ? 1 : 0;
}

// The second handle is ignored.
BOOL BringWindowToFront(HWND hwnd, HWND) { return ForceForegroundWindow(hwnd); }

BOOL ActivateWindowByName(const std::wstring& className, const std::wstring& title, UINT ms) {
    const HWND found = WaitForWindow(className, title, ms);
    if (!found)
        return 0;
    // ForceForegroundWindow's result is ignored: a found window answers 1.
    ForceForegroundWindow(found);
    return 1;
}

BOOL RegisterDropTargetTree(SWindow* window) {
    if (!window)
        return 0;
    // A child with children of its own recurses, and is registered at the end of that call. A leaf
    // registers directly. Neither result is kept.
    for (size_t i = 0; i < window->GetChildrenCount(); ++i) {
        SWindow* child = window->GetChild(i);
        if (child->GetChildrenCount() > 0)
            RegisterDropTargetTree(child);
        else
            RegisterWithHost(child);
    }
    // Each registration goes to the container's host window, so windows sharing one host register
    // that host once each.
    return RegisterWithHost(window) ? 1 : 0;
}

std::wstring GetWindowTitleText(HWND hwnd) {
    IKitBackend* backend = nullptr;
    SHostWnd* host = HostOf(hwnd, &backend);
    return host ? Limited(host->GetTitle()) : std::wstring();
}

std::wstring GetWindowClassText(HWND hwnd) {
    IKitBackend* backend = nullptr;
    SApplication* app = SApplication::getSingletonPtr();
    // The class text is the same for every host: the application's host class name.
    return HostOf(hwnd, &backend) && app ? Limited(app->GetHostClassName()) : std::wstring();
}

std::string GetWindowTitleTextA(HWND hwnd) { return platform::WideToUtf8(GetWindowTitleText(hwnd)); }
std::string GetWindowClassTextA(HWND hwnd) { return platform::WideToUtf8(GetWindowClassText(hwnd)); }

std::wstring GetWindowTextByMessage(HWND hwnd) {
    if (!hwnd)
        return L"";
    // A host of this thread is answered from its title, with no message sent.
    if (IsWindowOfCurrentThread(hwnd) && SHostWnd::FromHwnd(hwnd))
        return GetWindowTitleText(hwnd);
    // One slot more than the limit, for the terminating zero. wParam gives the whole size.
    wchar_t buffer[kTextLimit + 1] = {};
    LRESULT copied = 0;
    // A failed send, or a count of zero or less, gives an empty text.
    if (!TrySendMessageW(hwnd, kWmGetText, kTextLimit + 1, reinterpret_cast<LPARAM>(buffer), &copied) || copied <= 0)
        return L"";
    // The buffer is terminated even if the window filled every slot.
    buffer[kTextLimit] = L'\0';
    // Takes the smaller of the reported count and the real length: a reply claiming 300 with 259
    // characters in the buffer gives 259.
    return std::wstring(buffer, std::min<size_t>(static_cast<size_t>(copied), std::wcslen(buffer)));
}

bool CenterWindowOn(HWND hwnd, HWND over, bool force) {
    IKitBackend* backend = nullptr;
    SHostWnd* host = HostOf(hwnd, &backend);
    if (!host)
        return false;
    const CRect before = host->GetNativeRect();
    // `over` counts only when it is a host; otherwise the window is centred on its own monitor's
    // work area.
    SHostWnd* target = over ? SHostWnd::FromHwnd(over) : nullptr;
    // The work area comes from the owner's monitor when there is an owner, so the window lands on
    // that monitor.
    const CRect workArea = backend->GetWorkArea(target ? over : hwnd);
    const CRect area = target ? target->GetNativeRect() : workArea;
    const CRect placed =
        CenteredPlacement(before.Size(), area, workArea, MinSizeOnWorkArea(host->GetMinSize(), workArea),
                          host->IsResizable() ? Sizing::Resizable : Sizing::Fixed);
    // When the placement equals the current rectangle and `force` is off, nothing moves and the
    // answer is false.
    if (placed == before && !force)
        return false;
    host->MoveWindow(placed);
    return true;
}

bool SetParentWindow(HWND hwnd, HWND parent) {
    IKitBackend* backend = nullptr;
    if (!HostOf(hwnd, &backend))
        return false;
    // An owner that is already `parent` answers true without a native call.
    if (backend->GetNativeOwner(hwnd) == parent)
        return true;
    return backend->SetNativeOwner(hwnd, parent);
}

bool SetTaskbarButton(HWND hwnd, bool shown) {
    IKitBackend* backend = nullptr;
    return HostOf(hwnd, &backend) && backend->SetNativeTaskbarButton(hwnd, shown);
}

std::vector<MonitorInfo> GetMonitorList() {
    std::vector<MonitorInfo> monitors;
    IKitBackend* backend = GetThreadBackend();
    if (!backend)
        return monitors;
    for (const CRect& work : backend->GetMonitorWorkAreas())
        monitors.push_back({backend->GetMonitorRect(work.CenterPoint()), work, monitors.empty()});
    return monitors;
}

// Builds the whole list only to count it.
int GetMonitorCount() { return static_cast<int>(GetMonitorList().size()); }

void GetDpiScale(double* x, double* y) {
    static std::mutex mutex;
    static std::optional<double> kept;  // guarded by mutex
    double scale = 1.0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only a thread with a back end fills the cache. A call from a thread without one leaves
        // it empty, so a later call can still fill it.
        if (!kept)
            if (IKitBackend* backend = GetThreadBackend())
                kept = backend->GetScale(nullptr) / 100.0;
        if (kept)
            scale = *kept;
    }
    // Either pointer may be null.
    if (x)
        *x = scale;
    if (y)
        *y = scale;
}

int ShowErrorBox(const std::wstring& caption, UINT flags, const wchar_t* format, ...) {
    std::wstring text;
    if (format) {
        // Starts with 256 wide characters.
        std::vector<wchar_t> buffer(256);
        for (;;) {
            va_list args;
            // va_start is called again on each try, because a va_list is used up by one vswprintf
            // call.
            va_start(args, format);
            // The size argument counts wide characters, the terminator included.
            const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
            va_end(args);
            // `written` excludes the terminator.
            if (written >= 0) {
                text.assign(buffer.data(), static_cast<size_t>(written));
                break;
            }
            // glibc says -1 both for a text that does not fit and for a bad format: grow to a bound.
            if (buffer.size() >= (1u << 20))
                break;
            // Sizes go 256, 1024, 4096 and so on up to 1<<20. If even that fails, the box shows an
            // empty text.
            buffer.resize(buffer.size() * 4);
        }
    }
    // Always system-modal and with no owner window, whatever `flags` holds.
    return MessageBoxW(nullptr, text, caption, flags | MB_SYSTEMMODAL);
}

bool WriteResourceToFile(const std::wstring& type, const std::wstring& name, const std::string& path) {
    SApplication* app = SApplication::getSingletonPtr();
    // With no application or no resource, the answer is false and no file is created.
    const std::optional<std::string> bytes = app ? app->LoadRawBuffer(type, name) : std::nullopt;
    if (!bytes)
        return false;
    // trunc replaces any existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    // The stream is closed before it is checked, so a write that fails on the final flush still
    // answers false.
    return out.good();
}

}  // namespace SOUI
