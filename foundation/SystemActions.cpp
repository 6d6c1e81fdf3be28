/*
 * Routes three desktop actions (opening a folder, the power action and the online test) through
 * replaceable hooks, falling back to built-in defaults when a hook is empty. Each public entry
 * copies its hook under the mutex and calls the copy after the lock is released, so a slow hook
 * never blocks a setter, and a hook may itself call a setter. The default opener and power action
 * start a child process and drop its handle without waiting. The default probe walks the system's
 * interface list, and GetConnectionFlags derives its flags from CheckNetworkState.
 */
#include "foundation/SystemActions.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/CChildProcess.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

namespace {

std::mutex s_hookMutex;  // guards the three hooks below
FolderOpener s_folderOpener;
ShutdownAction s_shutdownAction;
NetworkProbe s_networkProbe;

// Returns a copy taken under the lock; calling the shared function object in place would race a
// concurrent setter replacing it.
template <typename Hook>
Hook CopyHook(const Hook& hook) {
    std::lock_guard lock(s_hookMutex);
    return hook;
}

// Starts the program and leaves it running on its own: the caller never waits
// for a file manager that stays open (the child is reaped later).
bool StartDetached(CChildProcess& child, int result) {
    // The handle is dropped on failure as well; only a kStarted result counts as success.
    child.CloseProcessHandle();
    return result == CChildProcess::kStarted;
}

bool DefaultOpenFolder(const std::wstring& folder) {
    CChildProcess child;
    return StartDetached(child, child.ShellOpen(folder, {}));
}

bool DefaultShutdown(int mode, bool force) {
    std::vector<std::wstring> args;
    std::wstring program = L"systemctl";
    // Mode 0 ends the current login session, named by XDG_SESSION_ID; without that variable there
    // is nothing to name, so no process starts. Any other mode here is 1 (poweroff) or 2 (reboot),
    // since ShutdownWindows has already refused the rest.
    if (mode == 0) {
        const char* session = std::getenv("XDG_SESSION_ID");
        if (session == nullptr || *session == '\0')
            return false;
        program = L"loginctl";
        args = {L"terminate-session", Utf82Unicode(session)};
    } else {
        args = {mode == 1 ? L"poweroff" : L"reboot"};
        if (force)
            args.push_back(L"--ignore-inhibitors");
    }
    CChildProcess child;
    return StartDetached(child, child.Create(program, args));
}

// Online when an interface other than loopback is up and running with an IPv4
// or a routable IPv6 address.
bool DefaultNetworkProbe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool online = false;
    // The loop ends at the first qualifying entry; entries without an address, loopback ones, and
    // ones not both up and running are skipped.
    for (const ifaddrs* entry = list; entry != nullptr && !online; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) ||
            (entry->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING)) {
            continue;
        }
        if (entry->ifa_addr->sa_family == AF_INET) {
            online = true;
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            // A link-local IPv6 address (fe80::/10) does not count, since it is not routable; any
            // other IPv6 address does.
            online = !IN6_IS_ADDR_LINKLOCAL(&address->sin6_addr);
        }
    }
    // Reached on every path after getifaddrs succeeds, so the list is always released.
    freeifaddrs(list);
    return online;
}

}  // namespace

void SetFolderOpener(FolderOpener opener) {
    std::lock_guard lock(s_hookMutex);
    s_folderOpener = std::move(opener);
}

void SetShutdownAction(ShutdownAction action) {
    std::lock_guard lock(s_hookMutex);
    s_shutdownAction = std::move(action);
}

void SetNetworkProbe(NetworkProbe probe) {
    std::lock_guard lock(s_hookMutex);
    s_networkProbe = std::move(probe);
}

bool OpenFolderInExplorer(ITipBox& tipBox, HWND owner, const std::wstring& folder) {
    // An existing folder, or one CreateFolderPath manages to make, goes on to the opener; the tip
    // shows only when both fail.
    if (!PathIsDir(folder) && !CreateFolderPath(folder)) {
        tipBox.ShowTip(owner, L"提示", L"该目录不存在", folder, L"", L"确认", L"取消");
        return false;
    }
    const FolderOpener opener = CopyHook(s_folderOpener);
    if (opener ? opener(folder) : DefaultOpenFolder(folder))
        return true;
    // No file manager could be started (the desktop's opener is missing): the user learns where
    // the folder is instead of waiting for a window that never comes.
    tipBox.ShowTip(owner, L"提示", L"无法打开该目录", folder, L"", L"确定", L"");
    return false;
}

bool OpenExplorerSelect(const std::wstring& path) {
    if (!PathIsExist(path))
        return false;
    // The choice rests on the extension alone: "/out/report.txt" opens the folder that holds it,
    // "/out/run" opens itself.
    const std::wstring folder = PathGetExtension(path).empty() ? path : GetFileDir(path, true);
    const FolderOpener opener = CopyHook(s_folderOpener);
    return opener ? opener(folder) : DefaultOpenFolder(folder);
}

bool ShutdownWindows(int mode, bool force) {
    // The range is checked before any hook, so a hook only ever sees 0, 1 or 2.
    if (mode < 0 || mode > 2)
        return false;
    const ShutdownAction action = CopyHook(s_shutdownAction);
    return action ? action(mode, force) : DefaultShutdown(mode, force);
}

bool CheckNetworkState() {
    const NetworkProbe probe = CopyHook(s_networkProbe);
    return probe ? probe() : DefaultNetworkProbe();
}

bool GetConnectionFlags(DWORD* flags) {
    const bool online = CheckNetworkState();
    // flags may be null; the answer is returned either way.
    if (flags)
        *flags = online ? kConnectionLan : kConnectionOffline;
    return online;
}
