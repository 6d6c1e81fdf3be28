#pragma once

#include <string>
#include <string_view>

#include "platform/win/UniqueFd.h"

// Per-user runtime objects (named pipes, instance locks) and the Unix domain
// sockets behind the named pipes. Every descriptor made here is close-on-exec.
// Thread-safe: no state.

// The per-user runtime folder: $XDG_RUNTIME_DIR when it is an absolute folder
// owned by this user and closed to others, else "tvc-runtime-<uid>" in the
// temporary folder, made with mode 0700 and refused when someone else owns it
// or may write into it. Empty (and *error set) when neither can be had.
std::string GetUserRuntimeFolder(std::string* error = nullptr);

// A file name for a named object: the name with a leading "\\.\pipe\" dropped,
// letters, digits, '.', '_' and '-' kept and every other character written as
// '%' and its hexadecimal code, so different names never share a file.
std::string EscapeObjectName(std::wstring_view name);

// "<runtime folder>/<kind>-<escaped name>", empty when there is no runtime
// folder or the path is too long for a socket address.
std::string RuntimeObjectPath(std::string_view kind, std::wstring_view name, std::string* error = nullptr);

// A listening Unix domain socket bound to a path. Its socket file is removed
// when the listener closes, unless another listener has replaced it meanwhile.
// Single-threaded.
class CLocalListener {
public:
    CLocalListener() = default;
    CLocalListener(const CLocalListener&) = delete;
    CLocalListener& operator=(const CLocalListener&) = delete;
    ~CLocalListener() { Close(); }

    // Binds and listens. A socket file left by a process that is gone is
    // replaced; one with a live listener is not (false, *error EADDRINUSE).
    bool Listen(const std::string& path, int backlog, int* error = nullptr);
    // Waits up to timeoutMs (negative: without limit) for a client; the
    // connection, or invalid on time-out.
    CUniqueFd Accept(int timeoutMs);
    void Close();

    int GetFd() const { return m_fd.Get(); }
    bool IsListening() const { return m_fd.IsValid(); }

private:
    CUniqueFd m_fd;
    std::string m_path;
    unsigned long m_device = 0;
    unsigned long m_inode = 0;
};

// Connects to a listener; invalid when nobody listens there.
CUniqueFd ConnectLocalSocket(const std::string& path, int* error = nullptr);

// Waits up to timeoutMs (negative: without limit) until fd is readable; false on time-out.
bool WaitReadable(int fd, int timeoutMs);

// Writes everything (no SIGPIPE); false when the peer is gone.
bool SendAll(int fd, std::string_view data);
