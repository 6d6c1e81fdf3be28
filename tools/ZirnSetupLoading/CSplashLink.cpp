/*
 * Turns the byte stream from the program's local socket into progress, state and exit callbacks.
 * ReadAvailable does one non-blocking read and passes the bytes to Feed. Feed joins them onto the
 * partial line left from the last call and splits out whole lines. m_ended is set by end of stream
 * or by "exit:", and from then on both calls return false.
 */
#include "tools/ZirnSetupLoading/CSplashLink.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/win/LocalSocket.h"
#include "platform/win/UnicodeCodec.h"

namespace {

// The two prefixes are matched at the line start with the value after them. Exit is compared with
// the whole line, so "exit:now" is ignored.
constexpr std::string_view kProgress = "progress:";
constexpr std::string_view kState = "state:";
constexpr std::string_view kExit = "exit:";

}  // namespace

bool CSplashLink::Connect(const std::string& pipeName) {
    const std::string path = RuntimeObjectPath("pipe", platform::Utf8ToWide(pipeName));
    if (path.empty())
        return false;
    m_fd = ConnectLocalSocket(path);
    // The greeting goes out only after a successful connect; a failed send also returns false.
    return m_fd.IsValid() && SendAll(m_fd.Get(), "hello");
}

bool CSplashLink::Adopt(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    // Only stream sockets are taken, because Feed assumes ordered bytes split anywhere, not
    // datagrams.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return false;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_fd.Reset(fd);
    return true;
}

bool CSplashLink::ReadAvailable() {
    if (m_ended || !m_fd.IsValid())
        return false;
    char buffer[4096];
    ssize_t n = 0;
    do {
        n = ::read(m_fd.Get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    // No data waiting on a non-blocking socket is not an end; the link stays open.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    // A read of 0 means the peer closed, and any other error ends the link too.
    if (n <= 0) {
        m_ended = true;
        return false;
    }
    return Feed(std::string_view(buffer, static_cast<size_t>(n)));
}

bool CSplashLink::Feed(std::string_view bytes) {
    m_pending.append(bytes);
    size_t start = 0;
    // Scanning stops at "exit:", so later lines in the same chunk are neither handled nor dropped;
    // they stay in m_pending.
    for (size_t end = m_pending.find('\n'); !m_ended && end != std::string::npos; end = m_pending.find('\n', start)) {
        const std::string_view line(m_pending.data() + start, end - start);
        start = end + 1;
        if (line.substr(0, kProgress.size()) == kProgress) {
            // Non-numeric text gives 0, and overflow saturates before the clamp. For example,
            // Feed("progress:4") then Feed("2\n") calls progress(42).
            const long value = std::strtol(std::string(line.substr(kProgress.size())).c_str(), nullptr, 10);
            if (m_handlers.progress)
                m_handlers.progress(static_cast<int>(std::clamp(value, 0L, 100L)));
        } else if (line.substr(0, kState.size()) == kState) {
            if (m_handlers.state)
                m_handlers.state(std::string(line.substr(kState.size())));
        } else if (line == kExit) {
            m_ended = true;
            if (m_handlers.exit)
                m_handlers.exit();
        }
    }
    // Only the consumed lines are dropped; a trailing partial line such as "state:x" waits for its
    // line feed.
    m_pending.erase(0, start);
    return !m_ended;
}
