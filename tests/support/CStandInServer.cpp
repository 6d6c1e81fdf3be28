/*
 * Serves HTTP or HTTPS on a loopback ephemeral port for tests. Start builds the Impl, whose Listen
 * loads the CTestCa certificate when needed, binds, and spawns an accept thread; each accepted
 * connection gets its own thread running ServeStream over a plain socket or a TLS stream. Each
 * request is parsed into a CStandInRequest and matched first against a per-path or any-path rule
 * set by SetFault or SetCannedReply, then against the routes, and recorded. One mutex guards the
 * routes, rules, records, open descriptors and connection threads, and the condition variable
 * signalled by Record lets tests wait. Stop shuts descriptors down to wake blocked calls, then
 * joins every thread.
 */
#include "tests/support/CStandInServer.h"

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <strings.h>
#include <thread>

#include "tests/support/CTestCa.h"
#include "tests/support/StandInCrypto.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// One rule taken from m_rules for one request. ServeStream checks canned before fault. A
// value-initialised rule, with fault None and canned false, is what TakeRule returns when no rule
// applies.
struct FaultRule {
    StandInFault fault = StandInFault::None;
    bool canned = false;
    CStandInResponse reply;
    // TakeRule counts down only positive values and erases the rule when it reaches zero, so a
    // negative count is never used up.
    int times = -1;  // -1: until cleared
};

}  // namespace

// An empty result cannot tell a missing key from one sent with an empty value; HasParam tells them
// apart.
std::string CStandInRequest::Param(const std::string& key) const {
    for (const auto& [k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

bool CStandInRequest::HasParam(const std::string& key) const {
    return std::any_of(query.begin(), query.end(), [&](const auto& p) { return p.first == key; });
}

// strcasecmp ignores ASCII case only, so "content-type" finds "Content-Type".
std::string CStandInRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (strcasecmp(k.c_str(), name.c_str()) == 0)
            return v;
    }
    return {};
}

class CStandInServer::Impl {
public:
    // The SSL context is built for both schemes but only loaded with a certificate and key for
    // Https. Every socket call here is synchronous, so m_io needs no run loop.
    Impl(StandInScheme scheme) : m_scheme(scheme), m_ssl(asio::ssl::context::tls_server), m_acceptor(m_io) {}

    // On failure the reason is written through error without a null check; Start always passes a
    // local. Each step runs only while ec is clear, so the first failure is the one reported.
    bool Listen(std::string* error) {
        if (m_scheme == StandInScheme::Https) {
            const CTestCa& ca = CTestCa::Get();
            if (!ca.Ok()) {
                *error = ca.Error();
                return false;
            }
            boost::system::error_code ec;
            m_ssl.use_certificate_chain_file(ca.ServerCertFile(), ec);
            if (!ec)
                m_ssl.use_private_key_file(ca.ServerKeyFile(), asio::ssl::context::pem, ec);
            if (ec) {
                *error = "server certificate: " + ec.message();
                return false;
            }
        }
        boost::system::error_code ec;
        // Port 0 lets the system pick a free port; it is read back after bind.
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        m_acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            m_acceptor.bind(endpoint, ec);
        if (!ec)
            m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            *error = "listen: " + ec.message();
            return false;
        }
        m_port = m_acceptor.local_endpoint().port();
        // The raw descriptor is kept so Stop can call shutdown() on it from another thread without
        // touching the acceptor object.
        m_listenFd = m_acceptor.native_handle();
        // The thread captures this; Stop, which the destructor also calls, joins it before the
        // Impl goes away.
        m_acceptThread = std::thread([this] { AcceptLoop(); });
        return true;
    }

    // exchange lets only the first caller continue, so the destructor's Stop after an explicit
    // Stop does nothing. The accept thread is joined before the connection threads are taken, so
    // none can be added after the swap.
    void Stop() {
        if (m_stopping.exchange(true))
            return;
        // shutdown() on the descriptor wakes the blocked accept() and read() calls; the
        // objects themselves are only touched by their own threads.
        ::shutdown(m_listenFd, SHUT_RDWR);
        if (m_acceptThread.joinable())
            m_acceptThread.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            // Shutting the open connections down wakes Serve threads blocked in reads, including
            // those waiting in WaitForClose.
            for (int fd : m_openFds)
                ::shutdown(fd, SHUT_RDWR);
            // The threads are swapped out under the lock and joined outside it, because each
            // exiting Serve thread takes m_mutex to erase its descriptor.
            threads.swap(m_connThreads);
        }
        for (auto& t : threads)
            t.join();
        boost::system::error_code ec;
        m_acceptor.close(ec);
    }

    // An accept error while running is retried; after Stop's shutdown() accept fails and
    // m_stopping ends the loop.
    void AcceptLoop() {
        while (!m_stopping) {
            tcp::socket socket(m_io);
            boost::system::error_code ec;
            m_acceptor.accept(socket, ec);
            if (ec) {
                if (m_stopping)
                    return;
                continue;
            }
            // A socket accepted once stopping has begun is closed when it leaves scope instead of
            // being served.
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            int fd = socket.native_handle();
            m_openFds.insert(fd);
            // fd is captured separately so Serve can erase it from m_openFds, under the lock,
            // before closing the socket; Stop therefore only shuts down descriptors that a live
            // connection still holds.
            m_connThreads.emplace_back([this, s = std::move(socket), fd]() mutable { Serve(std::move(s), fd); });
        }
    }

    // The TLS stream wraps the socket by reference, so the shutdown and close below end the
    // connection for both schemes. A failed handshake serves nothing.
    void Serve(tcp::socket socket, int fd) {
        if (m_scheme == StandInScheme::Https) {
            asio::ssl::stream<tcp::socket&> stream(socket, m_ssl);
            boost::system::error_code ec;
            stream.handshake(asio::ssl::stream_base::server, ec);
            if (!ec)
                ServeStream(stream);
        } else {
            ServeStream(socket);
        }
        {
            std::lock_guard lock(m_mutex);
            m_openFds.erase(fd);
        }
        boost::system::error_code ec;
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }

    template <class Stream>
    void ServeStream(Stream& stream) {
        // The buffer lives across requests because a read may already have pulled in bytes of the
        // next request on a kept-alive connection.
        beast::flat_buffer buffer;
        for (;;) {
            boost::system::error_code ec;
            http::request_parser<http::string_body> parser;
            // Raises Beast's default body limit so large uploads are read whole; a bigger body
            // makes the read fail and ends the connection.
            parser.body_limit(256u * 1024 * 1024);
            http::read_header(stream, buffer, parser, ec);
            if (ec)
                return;
            // A client that sends Expect: 100-continue waits for this interim answer before
            // sending its body, so without it the body read below would wait.
            if (beast::iequals(parser.get()[http::field::expect], "100-continue")) {
                http::response<http::empty_body> goOn{http::status::continue_, 11};
                http::write(stream, goOn, ec);
                if (ec)
                    return;
            }
            http::read(stream, buffer, parser, ec);
            if (ec)
                return;
            http::request<http::string_body> req = parser.release();

            CStandInRequest request;
            request.method = std::string(req.method_string());
            request.target = std::string(req.target());
            // Example: target "/v1/x?a=1&b" gives path "/v1/x" and rawQuery "a=1&b". With no '?',
            // substr(0, npos) takes the whole target and rawQuery stays empty.
            size_t q = request.target.find('?');
            request.path = request.target.substr(0, q);
            request.rawQuery = q == std::string::npos ? std::string() : request.target.substr(q + 1);
            request.query = standin::DecodeQuery(request.rawQuery);
            for (const auto& field : req)
                request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            request.body = req.body();

            // The rule is taken, and one of its uses spent, before routing, so a counted fault or
            // canned reply hits exactly that many requests.
            FaultRule rule = TakeRule(request.path);
            CStandInResponse reply;
            if (rule.canned) {
                request.verdict = "canned";
                reply = rule.reply;
            } else if (rule.fault != StandInFault::None) {
                // A faulted request is recorded before the misbehaviour, because the connection
                // may end without reaching the Record below.
                request.verdict = "fault";
                Record(request);
                if (!Misbehave(stream, rule.fault))
                    return;
                continue;
            } else {
                // The handler is copied under the lock and run outside it, so it may call Route or
                // other locked methods. It gets the request by reference and may set its verdict
                // before it is recorded.
                Handler handler;
                {
                    std::lock_guard lock(m_mutex);
                    auto it = m_routes.find(request.path);
                    if (it != m_routes.end())
                        handler = it->second;
                }
                if (handler) {
                    reply = handler(request);
                } else {
                    request.verdict = "no route";
                    reply = {404, "text/plain", "no route"};
                }
            }
            Record(request);

            // The reply uses the request's HTTP version; prepare_payload sets Content-Length from
            // the body.
            http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version()};
            res.set(http::field::server, "tvc-stand-in");
            res.set(http::field::content_type, reply.contentType);
            // Keep-alive follows the request, so an HTTP/1.0 request or one with Connection: close
            // ends the loop after one answer.
            res.keep_alive(req.keep_alive());
            res.body() = std::move(reply.body);
            res.prepare_payload();
            http::write(stream, res, ec);
            if (ec || !res.keep_alive())
                return;
        }
    }

    // Acts out a fault; true when the connection may serve another request.
    template <class Stream>
    bool Misbehave(Stream& stream, StandInFault fault) {
        boost::system::error_code ec;
        switch (fault) {
        case StandInFault::ErrorStatus:
        case StandInFault::Garbage: {
            // ErrorStatus and Garbage write a complete response, so the connection may go on
            // serving if the write succeeded.
            bool error = fault == StandInFault::ErrorStatus;
            http::response<http::string_body> res{error ? http::status::internal_server_error : http::status::ok, 11};
            res.set(http::field::content_type, error ? "application/json" : "application/octet-stream");
            res.body() =
                error ? std::string(R"({"error":"stand-in failure"})") : std::string("\x01\xff<html>{[\"garb", 16);
            res.prepare_payload();
            http::write(stream, res, ec);
            return !ec;
        }
        case StandInFault::CloseWithoutAnswer:
            // False makes ServeStream return and Serve close the socket with nothing written.
            return false;
        case StandInFault::Stall:
            WaitForClose(stream);
            return false;
        case StandInFault::StallMidway:
        case StandInFault::CloseMidway: {
            // The head declares a Content-Length larger than the bytes that follow it, so the
            // client holds a truncated body when the server goes silent or closes.
            static const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 64\r\n\r\n{\"partial\":\"";
            asio::write(stream, asio::buffer(head), ec);
            if (!ec && fault == StandInFault::StallMidway)
                WaitForClose(stream);
            return false;
        }
        case StandInFault::None:
            break;
        }
        return false;
    }

    // Blocks until the peer closes or Stop() cuts the connection.
    template <class Stream>
    void WaitForClose(Stream& stream) {
        // Ends on any read error, such as EOF from the peer or the error after Stop's shutdown();
        // bytes read are dropped.
        char sink[512];
        boost::system::error_code ec;
        while (!ec)
            stream.read_some(asio::buffer(sink), ec);
    }

    // Looks up the exact path first, then "" as the any-path rule, so a path rule shadows the
    // any-path one. The copy is made before counting down. Example: with times 2, the first
    // request leaves 1 and the second erases the rule.
    FaultRule TakeRule(const std::string& path) {
        std::lock_guard lock(m_mutex);
        for (const std::string& key : {path, std::string()}) {
            auto it = m_rules.find(key);
            if (it == m_rules.end())
                continue;
            FaultRule rule = it->second;
            if (it->second.times > 0 && --it->second.times == 0)
                m_rules.erase(it);
            return rule;
        }
        return {};
    }

    // notify_all comes after the unlock, so woken WaitForRequests callers can take the mutex at
    // once.
    void Record(const CStandInRequest& request) {
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        m_recorded.notify_all();
    }

    const StandInScheme m_scheme;
    asio::io_context m_io;
    asio::ssl::context m_ssl;
    tcp::acceptor m_acceptor;  // used by the accept thread only, after Listen
    unsigned short m_port = 0;
    int m_listenFd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;

    // mutable so the const query and wait methods can lock it.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_recorded;
    // Guarded by m_mutex:
    std::set<int> m_openFds;
    std::vector<std::thread> m_connThreads;
    std::map<std::string, Handler> m_routes;
    std::map<std::string, FaultRule> m_rules;
    std::vector<CStandInRequest> m_requests;
};

// When Listen fails the Impl is destroyed with no thread running, because Listen starts the accept
// thread only as its last step.
std::unique_ptr<CStandInServer> CStandInServer::Start(StandInScheme scheme, std::string* error) {
    auto impl = std::make_unique<Impl>(scheme);
    std::string reason;
    if (!impl->Listen(&reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    // Built with new because the constructor is private.
    return std::unique_ptr<CStandInServer>(new CStandInServer(std::move(impl)));
}

CStandInServer::CStandInServer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CStandInServer::~CStandInServer() { Stop(); }

std::string CStandInServer::BaseUrl() const {
    return std::string(m_impl->m_scheme == StandInScheme::Https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_impl->m_port);
}

unsigned short CStandInServer::Port() const { return m_impl->m_port; }

void CStandInServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_routes[path] = std::move(handler);
}

// Fault None or times 0 erases the path's entry. A canned reply for that path shares the entry, so
// it is erased too.
void CStandInServer::SetFault(const std::string& path, StandInFault fault, int times) {
    std::lock_guard lock(m_impl->m_mutex);
    if (fault == StandInFault::None || times == 0)
        m_impl->m_rules.erase(path);
    else
        m_impl->m_rules[path] = FaultRule{fault, false, {}, times};
}

void CStandInServer::SetCannedReply(const std::string& path, CStandInResponse reply, int times) {
    std::lock_guard lock(m_impl->m_mutex);
    // Replaces any fault set for the same path, since one path holds one rule.
    m_impl->m_rules[path] = FaultRule{StandInFault::None, true, std::move(reply), times};
}

void CStandInServer::ClearFaults() {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_rules.clear();
}

// Returns a copy, so the caller reads it while serving goes on.
std::vector<CStandInRequest> CStandInServer::Requests() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_requests;
}

std::vector<CStandInRequest> CStandInServer::RequestsTo(const std::string& path) const {
    std::lock_guard lock(m_impl->m_mutex);
    std::vector<CStandInRequest> out;
    for (const auto& r : m_impl->m_requests) {
        if (r.path == path)
            out.push_back(r);
    }
    return out;
}

// Copies the matching records only to count them.
size_t CStandInServer::RequestCount(const std::string& path) const { return RequestsTo(path).size(); }

// A later WaitForRequests counts only the records made after this.
void CStandInServer::ClearRequests() {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_requests.clear();
}

// The predicate is checked under the lock before the first wait and again on each Record
// notification, so requests already recorded count and spurious wakeups only recheck.
bool CStandInServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->m_mutex);
    return m_impl->m_recorded.wait_for(lock, timeout, [&] { return m_impl->m_requests.size() >= count; });
}

void CStandInServer::Stop() { m_impl->Stop(); }
