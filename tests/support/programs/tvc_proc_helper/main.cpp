// A small program the process tests start. Its first argument names what it does:
//   echo ARGS...     writes every further argument to standard output, each ended by a NUL byte
//   exit N           exits with code N
//   sleep MS         sleeps MS milliseconds, then exits 0
//   fds              writes the numbers of its open descriptors above 2, NUL-ended, to standard output
//   stdin            writes how many bytes standard input held (until end of file)
//   spawn-sleep MS   starts "sleep MS" of itself as a child, writes the child's pid and sleeps MS
//   single NAME ACTIVATE WAIT_MS
//                    runs the single-instance start-up with the lock NAME, the activate flag
//                    (0 or 1) and the wait time; exits 0 as the first instance, 3 otherwise
#include <chrono>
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

extern char** environ;


namespace {

void WriteAll(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(1, data.data() + done, data.size() - done);
        if (n <= 0) std::exit(90);
        done += static_cast<size_t>(n);
    }
}

int OpenDescriptors() {
    std::string out;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return 91;
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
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
    if (argc < 2) return 99;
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
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "sleep" && argc > 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
        return 0;
    }
    if (mode == "fds") return OpenDescriptors();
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
        while ((n = read(0, buf, sizeof(buf))) > 0) total += static_cast<size_t>(n);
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
        if (rc != 0) return 92;
        WriteAll(std::to_string(pid));
        close(1);
        int status = 0;
        waitpid(pid, &status, 0);
        return 0;
    }
    return 98;
}
