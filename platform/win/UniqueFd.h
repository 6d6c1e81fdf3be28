/*
 * Holds a single descriptor and closes it on destruction, on Reset and when another is moved in;
 * moving leaves the source at -1.
 */
#pragma once

#include <unistd.h>
#include <utility>

// Owner of one file descriptor; closes it when it goes.
class CUniqueFd {
public:
    CUniqueFd() = default;
    explicit CUniqueFd(int fd) : m_fd(fd) {}
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept {
        // The self-check keeps a self-move from closing the descriptor it keeps.
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~CUniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    // The descriptor is handed out unclosed; the caller owns it from then on.
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};
