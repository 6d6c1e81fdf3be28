// A small program the process tests start. Its first argument names what it does:
//   echo ARGS...     writes every further argument to standard output, each ended by a NUL byte
//   exit N           exits with code N
//   sleep MS         sleeps MS milliseconds, then exits 0
//   fds              writes the numbers of its open descriptors above 2, NUL-ended, to standard output
//   stdin            writes how many bytes standard input held (until end of file)
//   spawn-sleep MS   starts "sleep MS" of itself as a child (plain posix_spawn), writes the
//                    child's pid and a line feed, and waits for it
//   spawn-child MS   starts "sleep MS" of itself through CProcess, writes the child's pid and a
//                    line feed, and sleeps MS
//   on-term FILE     writes "ready\n", waits for SIGTERM, then creates FILE and exits 0
//   ignore-term      ignores SIGTERM, writes "ready\n" and sleeps a minute
//   stderr TEXT N    writes TEXT to standard error and exits with code N
//   flood N          writes N bytes of progress lines ending in '\r' to standard error, then
//                    "the end\n", and exits with code 5
//   single NAME ACTIVATE WAIT_MS
//                    runs the single-instance start-up with the lock NAME, the activate flag
//                    (0 or 1) and the wait time; exits 0 as the first instance, 3 otherwise
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/CSingleExe.h"
#include "platform/win/Process.h"

extern char** environ;

namespace {

void WriteAll(const std::string& data, int fd = 1) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            std::exit(90);
        done += static_cast<size_t>(n);
    }
}

int OpenDescriptors() {
    std::string out;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return 91;
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const int fd = std::atoi(e->d_name);
        if (fd > 2 && fd != own) {
            out += e->d_name;
            out += '\0';
        }
    }
    closedir(dir);
    WriteAll(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 99;
    const std::string mode = argv[1];
    if (mode == "echo") {
        std::string out;
        for (int i = 2; i < argc; ++i) {
            out += argv[i];
            out += '\0';
        }
        WriteAll(out);
        return 0;
    }
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "sleep" && argc > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    if (mode == "fds")
        return OpenDescriptors();
    if (mode == "single" && argc > 4) {
        const std::string name = argv[2];
        CSingleExe single(std::wstring(name.begin(), name.end()), L"", L"");
        single.SetActivate(std::atoi(argv[3]) != 0);
        single.SetWaitTime(static_cast<uint32_t>(std::atol(argv[4])));
        return single.Create() ? 0 : 3;
    }
    if (mode == "stdin") {
        size_t total = 0;
        char buf[4096];
        ssize_t n = 0;
        while ((n = read(0, buf, sizeof(buf))) > 0)
            total += static_cast<size_t>(n);
        WriteAll(std::to_string(total));
        return 0;
    }
    if (mode == "spawn-sleep" && argc > 2) {
        // A plain spawn: the grandchild stays in this program's process group.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char name[] = "tvc_proc_helper";
        char sleepMode[] = "sleep";
        char* childArgv[] = {name, sleepMode, argv[2], nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, childArgv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return 92;
        WriteAll(std::to_string(pid) + "\n");
        close(1);
        int status = 0;
        waitpid(pid, &status, 0);
        return 0;
    }
    if (mode == "spawn-child" && argc > 2) {
        CProcess child;
        if (CProcess::Spawn("/proc/self/exe", {"tvc_proc_helper", "sleep", argv[2]}, SpawnOptions{}, child) !=
            SpawnResult::Started) {
            return 92;
        }
        WriteAll(std::to_string(child.GetPid()) + "\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    if (mode == "on-term" && argc > 2) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
        WriteAll("ready\n");
        int sig = 0;
        sigwait(&term, &sig);
        const int fd = open(argv[2], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        return fd >= 0 ? 0 : 93;
    }
    if (mode == "ignore-term") {
        signal(SIGTERM, SIG_IGN);
        WriteAll("ready\n");
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    if (mode == "stderr" && argc > 3) {
        WriteAll(argv[2], 2);
        return std::atoi(argv[3]);
    }
    if (mode == "flood" && argc > 2) {
        const long total = std::atol(argv[2]);
        std::string line = "frame=  100 size=    1024kB time=00:00:01.00\r";
        for (long written = 0; written < total; written += static_cast<long>(line.size()))
            WriteAll(line, 2);
        WriteAll("the end\n", 2);
        return 5;
    }
    return 98;
}
