#pragma once

// Small fixtures shared by the process, pipe and single-instance tests.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace proctest {

// Both ends of a pipe, closed on destruction.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseWrite();
        if (read >= 0)
            close(read);
    }
    void CloseWrite() {
        if (write >= 0)
            close(write);
        write = -1;
    }
};

// What fd gives until end of file, or with untilLineFeed up to (without) the
// first line feed, or what came within timeoutMs. A line ends the read as soon
// as it is there, whoever else still holds the pipe open.
inline std::string ReadFor(int fd, int timeoutMs, bool untilLineFeed) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, untilLineFeed ? 1 : sizeof(buf));
        if (n <= 0 || (untilLineFeed && buf[0] == '\n'))
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

inline std::string ReadAll(int fd, int timeoutMs = 10000) { return ReadFor(fd, timeoutMs, false); }
inline std::string ReadLine(int fd, int timeoutMs = 10000) { return ReadFor(fd, timeoutMs, true); }

// Runs read with a bound of ten seconds: a read that waits for a writer of the
// FIFO is released by one that opens and closes it, and the test fails.
template <typename Result>
Result BoundedFifoRead(const std::string& fifo, const std::function<Result()>& read) {
    auto pending = std::async(std::launch::async, read);
    if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the read waited for a writer of the FIFO";
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            close(writer);
    }
    return pending.get();
}

// Points XDG_RUNTIME_DIR at a private folder of the test for its lifetime, so
// pipes and instance locks of parallel tests never meet. Set before any thread starts.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir() : m_env("XDG_RUNTIME_DIR", m_dir.Path()) {}
    const std::string& Path() const { return m_dir.Path(); }

private:
    CTempFolder m_dir;
    CScopedEnv m_env;
};

inline std::string HelperPath() {
    const char* dir = std::getenv("TVC_TEST_BIN_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/tvc_proc_helper";
}

inline std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace proctest
