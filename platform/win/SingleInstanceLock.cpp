/*
 * Keeps one instance per name by holding an exclusive, non-blocking flock on a lock file, and lets
 * a later instance reach the holder over a local socket. Acquire takes the lock and remembers the
 * name. StartActivationListener, only while the lock is held, binds the socket and starts a thread
 * that answers each well-formed request by calling the handler and then replying. Release wakes
 * that thread through an eventfd, joins it, and then drops the lock. RequestActivation is the
 * other side: it connects, sends the request line and waits for the reply, retrying until its
 * deadline.
 */
#include "platform/win/SingleInstanceLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>

namespace {

// Request and reply both end in '\n', where ReadLine stops; a peer's line must match these
// exactly, newline included.
constexpr char kRequest[] = "activate\n";
constexpr char kReply[] = "ok\n";
constexpr int kRequestReadMs = 2000;
constexpr int kRetryMs = 100;

// Reads one short message ending in '\n'; false when none came within timeoutMs.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    line.clear();
    // The 64-byte cap keeps a peer that never sends '\n' from growing the line without end; such a
    // peer gets false.
    while (line.size() < 64) {
        if (!WaitReadable(fd, timeoutMs))
            return false;
        char c = 0;
        const ssize_t n = recv(fd, &c, 1, 0);
        if (n <= 0)
            return false;
        line += c;
        if (c == '\n')
            return true;
    }
    return false;
}

}  // namespace

struct CSingleInstanceLock::Listener {
    CLocalListener socket;
    CUniqueFd stopFd;
    std::function<void()> handler;
    std::thread thread;

    void Run() {
        pthread_setname_np(pthread_self(), "tvc-activate");
        for (;;) {
            pollfd fds[2] = {{socket.GetFd(), POLLIN, 0}, {stopFd.Get(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The stop descriptor is tested before the socket, so Release ends the thread even
            // when a connection is waiting.
            if (fds[1].revents != 0)
                return;
            CUniqueFd client = socket.Accept(0);
            if (!client.IsValid())
                continue;
            std::string line;
            // A client that stays silent for kRequestReadMs or sends anything else is dropped
            // without the handler being called, and the loop returns to poll.
            if (!ReadLine(client.Get(), line, kRequestReadMs) || line != kRequest)
                continue;
            handler();
            SendAll(client.Get(), kReply);
        }
    }
};

CSingleInstanceLock::CSingleInstanceLock() = default;

CSingleInstanceLock::~CSingleInstanceLock() { Release(); }

CSingleInstanceLock::Result CSingleInstanceLock::Acquire(std::wstring_view name, std::string* error) {
    // Any lock already held is given up first, so a second Acquire does not keep the earlier
    // descriptor open.
    Release();
    const std::string path = RuntimeObjectPath("lock", name, error);
    if (path.empty())
        return Result::Failed;
    CUniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsValid()) {
        if (error != nullptr)
            *error = "open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    // LOCK_NB makes a lock held by another process fail at once with EWOULDBLOCK instead of
    // blocking.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Result::HeldElsewhere;
        if (error != nullptr)
            *error = "flock " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    m_lockFd = std::move(fd);
    m_name = name;
    return Result::Acquired;
}

bool CSingleInstanceLock::StartActivationListener(std::function<void()> handler, std::string* error) {
    if (!IsHeld() || m_listener || !handler)
        return false;
    const std::string path = RuntimeObjectPath("activate", m_name, error);
    if (path.empty())
        return false;
    auto listener = std::make_unique<Listener>();
    int socketError = 0;
    // Only the lock holder listens here, so a file left behind is a dead holder's.
    if (!listener->socket.Listen(path, 8, &socketError)) {
        if (error != nullptr)
            *error = "listen " + path + ": " + std::strerror(socketError);
        return false;
    }
    listener->stopFd.Reset(eventfd(0, EFD_CLOEXEC));
    if (!listener->stopFd.IsValid()) {
        if (error != nullptr)
            *error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    listener->handler = std::move(handler);
    // The thread gets a raw pointer: moving the unique_ptr into m_listener leaves the object where
    // it is, and Release joins the thread before freeing it.
    Listener* raw = listener.get();
    listener->thread = std::thread([raw] { raw->Run(); });
    m_listener = std::move(listener);
    return true;
}

void CSingleInstanceLock::Release() {
    if (m_listener) {
        const uint64_t one = 1;
        // An eventfd write fails only on overflow, which one write cannot reach.
        [[maybe_unused]] const ssize_t n = write(m_listener->stopFd.Get(), &one, sizeof(one));
        m_listener->thread.join();
        m_listener.reset();
    }
    m_lockFd.Reset();  // closing the only descriptor drops the flock
    m_name.clear();
}

bool CSingleInstanceLock::IsHeld() const { return m_lockFd.IsValid(); }

bool RequestActivation(std::wstring_view name, unsigned int waitMs) {
    const std::string path = RuntimeObjectPath("activate", name);
    if (path.empty())
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        CUniqueFd fd = ConnectLocalSocket(path);
        if (fd.IsValid() && SendAll(fd.Get(), kRequest)) {
            std::string reply;
            if (ReadLine(fd.Get(), reply, kRequestReadMs) && reply == kReply)
                return true;
        }
        // The deadline is checked only after an attempt, so a waitMs of 0 still makes one try.
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
}
