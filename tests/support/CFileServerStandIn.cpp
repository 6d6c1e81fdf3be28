/*
 * Serves stored files over HTTP/1.1 on a loopback port using its own sockets, with one request per
 * connection. Start builds the Impl, which binds the port and runs an accept thread. That thread
 * gives each connection its own thread, which reads the request head and parses the method, path
 * and Range; Answer then replies from m_files under any fault rule set for the path. m_mutex
 * guards the files, rules, request log and thread list, and m_changed wakes waiters on new
 * requests, held connections, Release and Stop.
 */
#include "tests/support/CFileServerStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <strings.h>
#include <thread>

namespace {

// Copied out under the lock, so the reply is sent without holding the mutex.
struct StoredFile {
    std::string bytes;
    std::string contentDisposition;
};

struct FaultRule {
    FileServerFault fault = FileServerFault::None;
    int times = -1;  // -1: until cleared
};

// Faults of the body: a HEAD request neither meets nor uses them up.
bool OnlyForGet(FileServerFault fault) {
    // Every other fault, such as NotFound, ServerError or NoLength, also applies to HEAD and is
    // used up by it.
    switch (fault) {
    case FileServerFault::NotFoundOnGet:
    case FileServerFault::CutShort:
    case FileServerFault::Stall:
    case FileServerFault::HoldMidway:
    case FileServerFault::IgnoreRange:
        return true;
    default:
        return false;
    }
}

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error instead of raising
// SIGPIPE. Returns false on an error or a zero-byte send.
bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until the end of the request head; false when the peer closed first.
bool ReadHead(int fd, std::string& head) {
    char buffer[1024];
    // Any bytes after the blank line stay in head unread; request bodies are never consumed.
    while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// Keeps only the method, the path without its query and the Range value. Example: "GET /a.bin?x=1
// HTTP/1.1" gives method GET and path /a.bin.
CFileServerRequest ParseHead(const std::string& head) {
    CFileServerRequest request;
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t first = line.find(' ');
    const size_t second = line.find(' ', first + 1);
    request.method = line.substr(0, first);
    const std::string target = line.substr(first + 1, second - first - 1);
    request.path = target.substr(0, target.find('?'));
    size_t pos = lineEnd + 2;
    // The head ends in an empty line, which has no colon and is skipped.
    while (pos < head.size()) {
        const size_t end = head.find("\r\n", pos);
        const std::string field = head.substr(pos, end - pos);
        pos = end + 2;
        const size_t colon = field.find(':');
        if (colon == std::string::npos)
            continue;
        // Header names match case-insensitively, and spaces after the colon are stripped; a later
        // Range field overwrites an earlier one.
        if (strcasecmp(field.substr(0, colon).c_str(), "Range") == 0)
            request.range = field.substr(field.find_first_not_of(' ', colon + 1));
    }
    return request;
}

// "bytes=N-" or "bytes=N-M" within size; false for anything else.
bool ParseRange(const std::string& range, size_t size, size_t& first, size_t& last) {
    // Examples for a 100-byte file: "bytes=10-19" gives 10..19, and "bytes=10-" gives 10..99. A
    // suffix form "bytes=-5" (dash at 0), a list with commas, or "bytes=100-" returns false, which
    // leads to a 416 reply.
    if (range.rfind("bytes=", 0) != 0)
        return false;
    const std::string bounds = range.substr(6);
    const size_t dash = bounds.find('-');
    if (dash == std::string::npos || dash == 0 || bounds.find(',') != std::string::npos)
        return false;
    first = std::stoull(bounds.substr(0, dash));
    last = dash + 1 < bounds.size() ? std::stoull(bounds.substr(dash + 1)) : size - 1;
    return first < size && first <= last && last < size;
}

// Every reply announces Connection: close, since each connection serves one request and is then
// closed.
std::string Head(int status, const char* reason, const std::vector<std::string>& fields) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const std::string& field : fields)
        head += field + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

}  // namespace

class CFileServerStandIn::Impl {
public:
    // Binding port 0 lets the kernel pick a free port, which getsockname reads back. The accept
    // thread starts only after every step succeeds.
    bool Listen(std::string* error) {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listenFd, 64) != 0 || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            *error = std::string("listen: ") + std::strerror(errno);
            return false;
        }
        m_port = ntohs(addr.sin_port);
        m_acceptThread = std::thread([this] { AcceptLoop(); });
        return true;
    }

    void Stop() {
        // The exchange makes Stop run once, even when both a test and the destructor call it.
        if (m_stopping.exchange(true))
            return;
        ::shutdown(m_listenFd, SHUT_RDWR);
        if (m_acceptThread.joinable())
            m_acceptThread.join();
        // Once the accept thread is joined, no new threads appear. Open connections are shut down
        // to wake Serve threads blocked in recv or send, and they are joined outside the lock
        // because Serve takes m_mutex to erase its fd.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            for (int fd : m_openFds)
                ::shutdown(fd, SHUT_RDWR);
            threads.swap(m_threads);
        }
        // Wakes any connection waiting in WaitForRelease, which then gives up because m_stopping
        // is set.
        m_changed.notify_all();
        for (auto& t : threads)
            t.join();
        ::close(m_listenFd);
    }

    void AcceptLoop() {
        while (!m_stopping) {
            int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (m_stopping)
                    return;
                continue;
            }
            std::lock_guard lock(m_mutex);
            // The recheck under the lock closes a connection accepted during Stop instead of
            // adding a thread after Stop has taken the list.
            if (m_stopping) {
                ::close(fd);
                return;
            }
            m_openFds.insert(fd);
            m_threads.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // A peer that closes before a complete head gets no answer, and nothing is recorded.
    void Serve(int fd) {
        std::string head;
        if (ReadHead(fd, head))
            Answer(fd, ParseHead(head));
        {
            std::lock_guard lock(m_mutex);
            // The fd leaves m_openFds before it is closed, so Stop never shuts down a descriptor
            // number that has already been reused.
            m_openFds.erase(fd);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    // Every request is logged first, even one that ends in a 404. The file and the fault are
    // looked up under the same lock.
    void Answer(int fd, const CFileServerRequest& request) {
        StoredFile file;
        bool found = false;
        FileServerFault fault = FileServerFault::None;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            auto it = m_files.find(request.path);
            if (it != m_files.end()) {
                file = it->second;
                found = true;
            }
            auto rule = m_rules.find(request.path);
            // A rule with times -1 stays put, while a positive count drops per use. Example: with
            // times 2, the first GET leaves 1 and the second erases the rule.
            if (rule != m_rules.end() && (request.method == "GET" || !OnlyForGet(rule->second.fault))) {
                fault = rule->second.fault;
                if (rule->second.times > 0 && --rule->second.times == 0)
                    m_rules.erase(rule);
            }
        }
        // Wakes WaitForRequests now that the log has grown.
        m_changed.notify_all();

        const bool head = request.method == "HEAD";
        const bool get = request.method == "GET";
        // The Content-Length of 12 matches "server error"; HEAD gets only the head.
        if (fault == FileServerFault::ServerError) {
            SendAll(fd, Head(500, "Internal Server Error", {"Content-Length: 12"}) + (head ? "" : "server error"));
            return;
        }
        // An unknown path, NotFound, NotFoundOnGet on a GET, or any method other than GET or HEAD
        // gets a 404.
        if (!found || fault == FileServerFault::NotFound || (get && fault == FileServerFault::NotFoundOnGet) ||
            !(head || get)) {
            const std::string page = "<html>no such file</html>";
            SendAll(fd, Head(404, "Not Found",
                             {"Content-Type: text/html", "Content-Length: " + std::to_string(page.size())}) +
                            (head ? "" : page));
            return;
        }

        std::vector<std::string> fields = {"Content-Type: application/octet-stream", "Accept-Ranges: bytes"};
        if (!file.contentDisposition.empty())
            fields.push_back("Content-Disposition: " + file.contentDisposition);
        const size_t size = file.bytes.size();
        size_t first = 0;
        // For an empty file last is 0 and the body is left empty below; a Range on it fails
        // ParseRange and gets a 416.
        size_t last = size == 0 ? 0 : size - 1;
        int status = 200;
        const char* reason = "OK";
        // Only GET honours Range; under IgnoreRange the whole file goes out with 200.
        if (get && !request.range.empty() && fault != FileServerFault::IgnoreRange) {
            if (!ParseRange(request.range, size, first, last)) {
                SendAll(fd, Head(416, "Range Not Satisfiable",
                                 {"Content-Range: bytes */" + std::to_string(size), "Content-Length: 0"}));
                return;
            }
            status = 206;
            reason = "Partial Content";
            fields.push_back("Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                             std::to_string(size));
        }
        // Example: "bytes=10-19" takes substr(10, 10).
        const std::string body = size == 0 ? std::string() : file.bytes.substr(first, last - first + 1);
        // Under NoLength there is no Content-Length, so only the closing of the connection marks
        // the end of the body.
        if (fault != FileServerFault::NoLength)
            fields.push_back("Content-Length: " + std::to_string(body.size()));
        // A HEAD request stops after the head, and a failed head send sends no body.
        if (!SendAll(fd, Head(status, reason, fields)) || head)
            return;

        // Half of the body actually sent, ranged or not; a 7-byte body gives 3 bytes.
        const std::string half = body.substr(0, body.size() / 2);
        switch (fault) {
        // Serve then closes the connection, so the peer gets fewer bytes than the Content-Length
        // promised.
        case FileServerFault::CutShort:
            SendAll(fd, half);
            return;
        case FileServerFault::Stall:
            // Holds the connection open after the half until the peer closes it or Stop shuts it
            // down.
            if (SendAll(fd, half))
                WaitForClose(fd);
            return;
        case FileServerFault::HoldMidway:
            // The rest of the body is sent only after Release. m_released is never reset, so after
            // one Release every later HoldMidway connection goes straight through.
            if (SendAll(fd, half) && WaitForRelease())
                SendAll(fd, body.substr(half.size()));
            return;
        default:
            SendAll(fd, body);
            return;
        }
    }

    // Blocks until the peer closes or Stop cuts the connection.
    static void WaitForClose(int fd) {
        char sink[256];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
    }

    // True once released; false when the server stops first.
    bool WaitForRelease() {
        std::unique_lock lock(m_mutex);
        // m_held only grows, so WaitForHeld counts every connection that has reached the hold,
        // including ones since released.
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released || m_stopping; });
        // Stop wins even when Release came first, so the rest of the body is not sent during
        // shutdown.
        return m_released && !m_stopping;
    }

    int m_listenFd = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Guarded by m_mutex:
    std::set<int> m_openFds;
    std::vector<std::thread> m_threads;
    std::map<std::string, StoredFile> m_files;
    std::map<std::string, FaultRule> m_rules;
    std::vector<CFileServerRequest> m_requests;
    size_t m_held = 0;
    bool m_released = false;
};

// Returns null on failure and fills error only when one is given.
std::unique_ptr<CFileServerStandIn> CFileServerStandIn::Start(std::string* error) {
    auto impl = std::make_unique<Impl>();
    std::string reason;
    if (!impl->Listen(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return std::unique_ptr<CFileServerStandIn>(new CFileServerStandIn(std::move(impl)));
}

CFileServerStandIn::CFileServerStandIn(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Stops the server, joining the accept thread and all connection threads before Impl is freed.
CFileServerStandIn::~CFileServerStandIn() { Stop(); }

std::string CFileServerStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_impl->m_port); }

void CFileServerStandIn::AddFile(const std::string& path, const std::string& bytes,
                                 const std::string& contentDisposition) {
    std::lock_guard lock(m_impl->m_mutex);
    // Replaces any file already stored at the path; later requests get the new bytes.
    m_impl->m_files[path] = StoredFile{bytes, contentDisposition};
}

void CFileServerStandIn::SetFault(const std::string& path, FileServerFault fault, int times) {
    std::lock_guard lock(m_impl->m_mutex);
    // Passing None or times 0 removes the path's rule. Any other call replaces the rule and
    // restarts its count.
    if (fault == FileServerFault::None || times == 0)
        m_impl->m_rules.erase(path);
    else
        m_impl->m_rules[path] = FaultRule{fault, times};
}

// Clearing the rules does not wake connections already held midway; only Release or Stop does.
void CFileServerStandIn::ClearFaults() {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_rules.clear();
}

// The flag is set under the lock before the notify, so a waiter cannot miss it between checking
// and sleeping.
void CFileServerStandIn::Release() {
    {
        std::lock_guard lock(m_impl->m_mutex);
        m_impl->m_released = true;
    }
    m_impl->m_changed.notify_all();
}

std::vector<CFileServerRequest> CFileServerStandIn::Requests() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_requests;
}

// Counts over one snapshot by exact method and path; the query string is not part of the path.
size_t CFileServerStandIn::RequestCount(const std::string& method, const std::string& path) const {
    size_t count = 0;
    for (const CFileServerRequest& r : Requests())
        count += r.method == method && r.path == path;
    return count;
}

// Counts requests to every path, 404s included. Returns true once the log reaches the count, and
// false on timeout.
bool CFileServerStandIn::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->m_mutex);
    return m_impl->m_changed.wait_for(lock, timeout, [&] { return m_impl->m_requests.size() >= count; });
}

// Returns true once that many connections have reached the hold, counting ones already released.
bool CFileServerStandIn::WaitForHeld(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->m_mutex);
    return m_impl->m_changed.wait_for(lock, timeout, [&] { return m_impl->m_held >= count; });
}

void CFileServerStandIn::Stop() { m_impl->Stop(); }
