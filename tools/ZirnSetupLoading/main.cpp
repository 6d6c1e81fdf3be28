// ZirnSetupLoading: the splash program the program starts while it loads.
//
//   ZirnSetupLoading --pipename NAME --pid PID --resoure_dir FOLDER
//
// Connects to the program's pipe NAME and greets it with "hello" at once: the
// program waits for the greeting before it goes on with its start, so this
// program links nothing that would make it slow to come up. It then becomes
// the splash window program beside it (ZirnSetupLoadingWindow, in the same
// process, which keeps its id), handing it the connection; the window program
// shows the splash window and follows the lines. Without the window program
// it follows the "progress:", "state:" and "exit:" lines itself and shows
// nothing.
//
// Ends with 0 on "exit:", when the connection closes or when process PID ends;
// with 1 when nobody listens on the pipe, 2 on wrong arguments.
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/Process.h"
#include "platform/win/UniqueFd.h"
#include "tools/ZirnSetupLoading/CSplashLink.h"
#include "tools/ZirnSetupLoading/SplashArguments.h"

namespace {

constexpr char kWindowProgram[] = "ZirnSetupLoadingWindow";
constexpr int kPidPollMs = 250;

// Runs the window program in this process with the connection; returns only when it could not.
void BecomeWindowProgram(CSplashLink& link, const SplashArguments& args) {
    const int fd = link.GetFd();
    if (::fcntl(fd, F_SETFD, 0) != 0)
        return;
    const std::string folder = GetProgramFolder();
    const std::string program = (folder.empty() ? std::string(".") : folder) + "/" + kWindowProgram;
    std::vector<std::string> words{
        program, "--fd", std::to_string(fd), "--pid", std::to_string(args.pid), "--resoure_dir", args.resourceFolder};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Follows the lines without a window until "exit:", the connection's end or the end of process pid.
void FollowWithoutWindow(CSplashLink& link, long pid) {
    const CUniqueFd pidfd(pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)) : -1);
    for (;;) {
        pollfd watched[2] = {{link.GetFd(), POLLIN, 0}, {pidfd.Get(), POLLIN, 0}};
        // Without a pidfd the process is looked at every kPidPollMs.
        const int ready = ::poll(watched, 2, pid > 0 && !pidfd.IsValid() ? kPidPollMs : -1);
        if (ready < 0 && errno != EINTR)
            return;
        if (watched[0].revents != 0 && !link.ReadAvailable())
            return;
        if (watched[1].revents != 0 || (pid > 0 && !pidfd.IsValid() && ProcessIsGone(pid)))
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    SplashArguments args;
    if (!ParseSplashArguments(argc, argv, args) || args.pipeName.empty()) {
        std::fprintf(stderr, "usage: %s --pipename NAME --pid PID --resoure_dir FOLDER\n", argv[0]);
        return 2;
    }
    CSplashLink link({nullptr, nullptr, nullptr});
    if (!link.Connect(args.pipeName))
        return 1;
    BecomeWindowProgram(link, args);
    FollowWithoutWindow(link, args.pid);
    return 0;
}
