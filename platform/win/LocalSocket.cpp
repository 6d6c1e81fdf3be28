/*
 * Provides Unix-domain stream sockets at per-user paths. GetUserRuntimeFolder picks a private
 * folder, EscapeObjectName turns a pipe-style wide name into a file name, and RuntimeObjectPath
 * joins the two and checks that the result fits in a sockaddr_un. CLocalListener binds and listens
 * there, replacing a stale socket file whose listener is gone, and on Close unlinks the path only
 * while it is still its own file. ConnectLocalSocket, WaitReadable and SendAll are the client and
 * transfer helpers, reporting errors as errno values.
 */
#include "platform/win/LocalSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Uses lstat, so a symbolic link never passes; the target must be a directory owned by the
// effective user with no group or other permission bits.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero from the memset, so a path of exactly sizeof(sun_path)
    // bytes is refused.
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

void SetError(int* error, int value) {
    if (error != nullptr)
        *error = value;
}

}  // namespace

std::string GetUserRuntimeFolder(std::string* error) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is absolute and private; otherwise a per-uid folder
    // under TMPDIR or /tmp is made.
    if (xdg != nullptr && xdg[0] == '/' && IsPrivateFolder(xdg))
        return xdg;

    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    // Trailing slashes are trimmed, so a base of /tmp/ with uid 1000 gives /tmp/tvc-runtime-1000.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/tvc-runtime-" + std::to_string(geteuid());
    // EEXIST is accepted because the folder can already exist; the privacy check below then
    // rejects one owned by another user or with wider permissions.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error != nullptr)
            *error = "mkdir " + folder + ": " + std::strerror(errno);
        return {};
    }
    if (!IsPrivateFolder(folder)) {
        if (error != nullptr)
            *error = folder + " is not a private folder of this user";
        return {};
    }
    return folder;
}

std::string EscapeObjectName(std::wstring_view name) {
    constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\";
    // Strips a leading pipe prefix, compared without ASCII case, so a pipe-style name and the bare
    // name map to the same file.
    if (name.size() >= kPipePrefix.size()) {
        bool prefixed = true;
        for (size_t i = 0; i < kPipePrefix.size() && prefixed; ++i) {
            wchar_t c = name[i];
            if (c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c - L'A' + L'a');
            prefixed = c == kPipePrefix[i];
        }
        if (prefixed)
            name.remove_prefix(kPipePrefix.size());
    }
    std::string out;
    for (wchar_t c : name) {
        const bool keep = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                          c == L'.' || c == L'_' || c == L'-';
        // Letters, digits, '.', '_' and '-' pass through, except a leading '.', which would make a
        // hidden file or "..". Every other character becomes its hex code between percent signs,
        // so L"a b" gives "a%20%b".
        if (keep && !(out.empty() && c == L'.')) {
            out += static_cast<char>(c);
        } else {
            char buf[16];
            std::snprintf(buf, sizeof(buf), "%%%X%%", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

std::string RuntimeObjectPath(std::string_view kind, std::wstring_view name, std::string* error) {
    const std::string folder = GetUserRuntimeFolder(error);
    if (folder.empty())
        return {};
    std::string path = folder + "/" + std::string(kind) + "-" + EscapeObjectName(name);
    // Only MakeAddress's length check matters here; the address itself is discarded.
    if (sockaddr_un addr{}; !MakeAddress(path, addr)) {
        if (error != nullptr)
            *error = "path too long for a socket: " + path;
        return {};
    }
    return path;
}

bool CLocalListener::Listen(const std::string& path, int backlog, int* error) {
    Close();
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) {
        SetError(error, ENAMETOOLONG);
        return false;
    }
    CUniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid()) {
        SetError(error, errno);
        return false;
    }
    if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        if (errno != EADDRINUSE) {
            SetError(error, errno);
            return false;
        }
        // Somebody's socket file: a live listener keeps it, a dead one's is replaced.
        int connectError = 0;
        // A successful connect means a live listener. Any error other than ECONNREFUSED is also
        // treated as in use, so only a refused connection lets the file be replaced.
        if (ConnectLocalSocket(path, &connectError).IsValid() || connectError != ECONNREFUSED) {
            SetError(error, EADDRINUSE);
            return false;
        }
        struct stat st {};
        // Unlinks the path only when it is a socket file, so a regular file there is never
        // removed, then binds once more; any failure reports EADDRINUSE.
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || unlink(path.c_str()) != 0 ||
            bind(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            SetError(error, EADDRINUSE);
            return false;
        }
    }
    // A nonpositive backlog becomes 1, and a failed listen unlinks the file that was just bound.
    if (listen(fd.Get(), backlog > 0 ? backlog : 1) != 0) {
        SetError(error, errno);
        unlink(path.c_str());
        return false;
    }
    struct stat st {};
    // Device and inode identify this socket file, so Close leaves alone a file that another
    // listener later put at the same path.
    if (stat(path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    m_fd = std::move(fd);
    m_path = path;
    return true;
}

CUniqueFd CLocalListener::Accept(int timeoutMs) {
    if (!m_fd.IsValid() || !WaitReadable(m_fd.Get(), timeoutMs))
        return {};
    // The poll can report a client that is gone before accept4 runs, in which case the invalid
    // descriptor is returned; without SOCK_NONBLOCK the accepted socket is blocking.
    return CUniqueFd(accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
}

void CLocalListener::Close() {
    if (!m_fd.IsValid())
        return;
    struct stat st {};
    if (stat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode) {
        unlink(m_path.c_str());
    }
    m_fd.Reset();
    m_path.clear();
}

CUniqueFd ConnectLocalSocket(const std::string& path, int* error) {
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) {
        SetError(error, ENAMETOOLONG);
        return {};
    }
    CUniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.IsValid()) {
        SetError(error, errno);
        return {};
    }
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        SetError(error, errno);
        return {};
    }
    return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        // A negative timeout waits without limit, and EINTR restarts the poll with the full
        // timeout. Any returned event, including hang-up or error, counts as readable.
        const int r = poll(&p, 1, timeoutMs);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a closed peer an EPIPE error rather than a SIGPIPE.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A peer that reads nothing for this long is given up.
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 5000) <= 0)
                return false;
            continue;
        }
        // A send that returns 0 is also taken as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
