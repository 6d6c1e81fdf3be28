#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/UniqueFd.h"

// The splash program's end of the program's pipe: connects, greets with the
// five bytes "hello" and turns what arrives into calls, one per whole line:
// "progress:<n>" (clamped to 0..100), "state:<UTF-8 text>" and "exit:".
// Unknown lines are ignored; a line waits until its line feed has come.
// Single-threaded.
class CSplashLink {
public:
    struct Handlers {
        std::function<void(int percent)> progress;
        std::function<void(const std::string& utf8Text)> state;
        std::function<void()> exit;
    };

    explicit CSplashLink(Handlers handlers) : m_handlers(std::move(handlers)) {}

    // Connects to the pipe of that name and greets; false when nobody listens.
    bool Connect(const std::string& pipeName);
    // Takes over a connection that has greeted already (made close-on-exec);
    // false when fd is no connected socket.
    bool Adopt(int fd);
    int GetFd() const { return m_fd.Get(); }
    // Gives the connection up to the caller (invalid afterwards).
    int Release() { return m_fd.Release(); }

    // Reads what is waiting and handles its whole lines; false once the
    // connection is closed or "exit:" came.
    bool ReadAvailable();
    // Handles bytes as if they had arrived; false once "exit:" came.
    bool Feed(std::string_view bytes);

private:
    Handlers m_handlers;
    CUniqueFd m_fd;
    std::string m_pending;  // bytes after the last line feed
    bool m_ended = false;
};
