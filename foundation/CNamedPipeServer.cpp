/*
 * Serves one client over a local socket that stands in for a named pipe. The constructor turns the
 * name into a socket path and listens, WaitConnect accepts one client, and Read, Peek and Write
 * then use that client's descriptor.
 */
#include "foundation/CNamedPipeServer.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/socket.h>

namespace {

// A wait in milliseconds as the socket layer takes it.
int WaitLimit(unsigned int milliseconds) {
    // Waits above INT_MAX, such as 0xFFFFFFFF, become INT_MAX, so the cast to int never turns
    // negative.
    return milliseconds > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(milliseconds);
}

}  // namespace

CNamedPipeServer::CNamedPipeServer(const std::wstring& name, uint32_t /*openMode*/, uint32_t /*pipeMode*/,
                                   uint32_t maxInstances, uint32_t /*outBufferSize*/, uint32_t /*inBufferSize*/,
                                   uint32_t /*defaultTimeoutMs*/, const void* /*securityAttributes*/) {
    // An empty path leaves the listener closed, so IsValid answers false.
    const std::string path = RuntimeObjectPath("pipe", name, &m_error);
    if (path.empty())
        return;
    int error = 0;
    // A maxInstances of 0 or above 255 gives a backlog of 255; the default 1 stays 1.
    const int backlog = maxInstances == 0 || maxInstances > 255 ? 255 : static_cast<int>(maxInstances);
    if (!m_listener.Listen(path, backlog, &error)) {
        m_error = "listen " + path + ": " + std::strerror(error);
    }
}

CNamedPipeServer::~CNamedPipeServer() { Close(); }

std::string CNamedPipeServer::GetPipePath(std::wstring_view name) { return RuntimeObjectPath("pipe", name); }

int CNamedPipeServer::GetHandle() const { return m_client.IsValid() ? m_client.Get() : m_listener.GetFd(); }

void CNamedPipeServer::Close() {
    m_client.Reset();
    m_listener.Close();
}

int CNamedPipeServer::WaitConnect(unsigned int milliseconds) {
    if (!m_listener.IsListening())
        return -1;
    // A client that is already connected is returned again without waiting.
    if (!m_client.IsValid()) {
        m_client = m_listener.Accept(WaitLimit(milliseconds));
    }
    return m_client.Get();
}

int CNamedPipeServer::Read(char* buffer, size_t size, unsigned int timeoutMs) {
    if (!m_client.IsValid() || size == 0)
        return -1;
    if (!WaitReadable(m_client.Get(), WaitLimit(timeoutMs)))
        return -1;
    ssize_t n = 0;
    // A recv cut short by a signal is retried, so the signal is not reported as a failure.
    do {
        n = recv(m_client.Get(), buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int>(n);
}

int CNamedPipeServer::Peek(char* buffer, size_t size) {
    if (!m_client.IsValid() || size == 0)
        return -1;
    const ssize_t n = recv(m_client.Get(), buffer, size, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return static_cast<int>(n);
}

bool CNamedPipeServer::Write(std::string_view data) { return m_client.IsValid() && SendAll(m_client.Get(), data); }
