#include "foundation/SystemActions.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"

extern char** environ;

namespace {

std::mutex s_hookMutex;  // guards the three hooks below
FolderOpener s_folderOpener;
ShutdownAction s_shutdownAction;
NetworkProbe s_networkProbe;

template <typename Hook>
Hook CopyHook(const Hook& hook) {
    std::lock_guard lock(s_hookMutex);
    return hook;
}

// Starts a program found in PATH with the arguments (no shell), standard
// streams on /dev/null. A short-lived thread reaps it, so the caller never
// waits for a program that stays open. False when it could not be started.
bool SpawnAndReap(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool DefaultOpenFolder(const std::wstring& folder) {
    return SpawnAndReap({"xdg-open", PathToSystem(folder)});
}

bool DefaultShutdown(int mode, bool force) {
    std::vector<std::string> argv;
    if (mode == 0) {
        const char* session = std::getenv("XDG_SESSION_ID");
        if (session == nullptr || *session == '\0') return false;
        argv = {"loginctl", "terminate-session", session};
    } else {
        argv = {"systemctl", mode == 1 ? "poweroff" : "reboot"};
        if (force) argv.push_back("--ignore-inhibitors");
    }
    return SpawnAndReap(argv);
}

// Online when an interface other than loopback is up and running with an IPv4
// or a routable IPv6 address.
bool DefaultNetworkProbe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool online = false;
    for (const ifaddrs* entry = list; entry != nullptr && !online; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) ||
            (entry->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING)) {
            continue;
        }
        if (entry->ifa_addr->sa_family == AF_INET) {
            online = true;
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            online = !IN6_IS_ADDR_LINKLOCAL(&address->sin6_addr);
        }
    }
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
    if (!PathIsDir(folder) && !CreateFolderPath(folder)) {
        tipBox.ShowTip(owner, L"提示", L"该目录不存在", folder, L"", L"确认", L"取消");
        return false;
    }
    const FolderOpener opener = CopyHook(s_folderOpener);
    return opener ? opener(folder) : DefaultOpenFolder(folder);
}

bool ShutdownWindows(int mode, bool force) {
    if (mode < 0 || mode > 2) return false;
    const ShutdownAction action = CopyHook(s_shutdownAction);
    return action ? action(mode, force) : DefaultShutdown(mode, force);
}

bool CheckNetworkState() {
    const NetworkProbe probe = CopyHook(s_networkProbe);
    return probe ? probe() : DefaultNetworkProbe();
}
