/*
 * Plays a WebSocket speech-synthesis gateway over ws or wss on a loopback ephemeral port for
 * tests. Start prepares TLS from CTestCa when asked, binds and starts an accept thread; each
 * connection gets a thread that reads the upgrade request, accepts the WebSocket, checks the first
 * frame as a StartSynthesis message and admits it against accepted tokens, a trusted
 * CTokenHostStandIn and app-key rules. An admitted task gets generated 16 kHz PCM in blocks, then
 * a completion message and close frame, unless the fault taken through SetFault changes the
 * ending. Tasks, the audio sent, stalls and ended connections are recorded under one mutex, and
 * its condition variable lets tests wait for them. Stop shuts descriptors down and joins every
 * thread.
 */
#include "tests/support/CSynthesisGatewayStandIn.h"

#include <sys/socket.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <json/json.h>

#include "tests/support/CTestCa.h"
#include "tests/support/CTokenHostStandIn.h"
#include "tests/support/StandInCrypto.h"
#include "tests/support/StandInJson.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// Returns the decoded value of the first matching key; empty when the target has no '?' or lacks
// the key.
std::string QueryParam(const std::string& target, const std::string& key) {
    size_t q = target.find('?');
    if (q == std::string::npos)
        return {};
    for (const auto& [name, value] : standin::DecodeQuery(std::string_view(target).substr(q + 1))) {
        if (name == key)
            return value;
    }
    return {};
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). Example: "héllo" is 6 bytes
// and counts 5.
size_t CodePoints(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Exactly 32 characters, each 0-9, a-f or A-F.
bool IsHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The message_id is fixed; status and status_text are whatever the caller passes.
std::string Message(const std::string& name, const std::string& taskId, int status, const std::string& statusText) {
    Json::Value message;
    message["header"]["namespace"] = "SpeechSynthesizer";
    message["header"]["name"] = name;
    message["header"]["task_id"] = taskId;
    message["header"]["message_id"] = "0123456789abcdef0123456789abcdef";
    message["header"]["status"] = status;
    message["header"]["status_text"] = statusText;
    return standin::JsonText(message);
}

}  // namespace

class CSynthesisGatewayStandIn::Impl {
public:
    asio::io_context io;
    // A pointer so Start can build it inside its try block, after any TLS setup.
    std::unique_ptr<tcp::acceptor> acceptor;
    unsigned short port = 0;
    std::unique_ptr<asio::ssl::context> tls;  // set for wss
    std::thread acceptThread;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::thread> connections;             // guarded by mutex
    std::vector<int> openSockets;                     // guarded by mutex: descriptors to cut on Stop
    // Read by AcceptLoop and Trickle, set by Stop.
    bool stopping = false;                            // guarded by mutex
    // Empty means any non-empty token passes Admit's first test.
    std::set<std::string> acceptedTokens;             // guarded by mutex
    // When set, a token must also have an owner there, and that owner is compared with
    // appKeyOwners.
    const CTokenHostStandIn* tokenHost = nullptr;     // guarded by mutex
    std::map<std::string, std::string> appKeyOwners;  // guarded by mutex
    std::set<std::string> refusedAppKeys;             // guarded by mutex
    GatewayFault fault = GatewayFault::None;          // guarded by mutex
    // TakeFault spends one use of a positive count; a negative count never runs out and 0 turns
    // the fault off.
    int faultTimes = 0;                               // guarded by mutex
    int faultStatus = 40000000;                       // guarded by mutex
    std::string faultText;                            // guarded by mutex
    std::vector<CSynthesisGatewayTask> tasks;         // guarded by mutex
    // Counted by NoteStall and waited on by WaitForStalls.
    int stalled = 0;                                  // guarded by mutex
    size_t ended = 0;                                 // guarded by mutex: tasks whose connection ended

    // Any accept error ends the loop. stopping is checked under the lock, so once Stop has set it
    // no connection is added.
    void AcceptLoop() {
        for (;;) {
            beast::error_code ec;
            tcp::socket socket(io);
            acceptor->accept(socket, ec);
            std::lock_guard<std::mutex> lock(mutex);
            if (ec || stopping)
                return;
            int fd = socket.native_handle();
            openSockets.push_back(fd);
            // The descriptor is recorded for Stop to shut down; Forget removes it when serving
            // ends.
            connections.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
        }
    }

    void Forget(int fd) {
        std::lock_guard<std::mutex> lock(mutex);
        std::erase(openSockets, fd);
    }

    // Only admitted tasks reach this, so refused tasks spend no use. Example: SetFault(f, 2) gives
    // f to the next two admitted tasks, then None.
    GatewayFault TakeFault(int* status, std::string* text) {
        std::lock_guard<std::mutex> lock(mutex);
        if (fault == GatewayFault::None || faultTimes == 0)
            return GatewayFault::None;
        if (faultTimes > 0)
            --faultTimes;
        *status = faultStatus;
        *text = faultText;
        return fault;
    }

    // Any exception from the handshake or WebSocket calls ends serving. The descriptor is
    // forgotten before the socket closes, so Stop only shuts down live descriptors.
    void Serve(tcp::socket socket) {
        int fd = socket.native_handle();
        try {
            if (tls) {
                asio::ssl::stream<tcp::socket&> secure(socket, *tls);
                secure.handshake(asio::ssl::stream_base::server);
                ServeTask(secure);
            } else {
                ServeTask(socket);
            }
        } catch (const std::exception&) {
            // The client went away or Stop cut the connection.
        }
        Forget(fd);
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    // The token's and the app key's verdict: "ok" or why the task is refused; *status the code.
    std::string Admit(const CSynthesisGatewayTask& task, int* status) const {
        *status = kTokenRejected;
        // With no accepted set, any non-empty token passes; with a set, only its members do.
        bool tokenOk = acceptedTokens.empty() ? !task.token.empty() : acceptedTokens.count(task.token) > 0;
        // Called by ServeTask with the mutex held. The trusted host is only pointed to, so it has
        // to outlive any serving that reaches this call.
        const std::string owner = tokenHost ? tokenHost->OwnerOf(task.token) : std::string();
        if (tokenHost && owner.empty())
            tokenOk = false;
        if (!tokenOk)
            return "token refused";
        *status = kAppKeyRejected;
        if (refusedAppKeys.count(task.appKey))
            return "app key refused";
        auto it = appKeyOwners.find(task.appKey);
        // An app key with a recorded owner is refused only when a token host is trusted and the
        // token's owner differs; an app key with no recorded owner passes.
        if (tokenHost && it != appKeyOwners.end() && it->second != owner)
            return "app key of another account";
        return "ok";
    }

    template <class Stream>
    void ServeTask(Stream& stream) {
        // The order is: HTTP upgrade request, WebSocket accept, one StartSynthesis frame, verdict,
        // record, then either a TaskFailed reply or audio according to the fault taken.
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        http::read(stream, buffer, upgrade);
        websocket::stream<Stream&> ws(stream);
        ws.accept(upgrade);

        CSynthesisGatewayTask task;
        task.target = std::string(upgrade.target());
        task.token = QueryParam(task.target, "token");
        beast::flat_buffer frame;
        ws.read(frame);
        std::string start = beast::buffers_to_string(frame.data());
        // Check fills the task's fields as far as it gets before refusing, so a refused record
        // shows what was sent.
        task.verdict = Check(ws.got_text(), start, &task);

        int serial = 0;
        int status = 40000002;  // a malformed StartSynthesis
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Admit runs only after Check passes; when Check refused, status keeps its
            // malformed-message code.
            if (task.verdict == "ok")
                task.verdict = Admit(task, &status);
            // serial is the task's index in tasks, used to update its record and to pick the tone
            // in PcmFor.
            serial = static_cast<int>(tasks.size());
            tasks.push_back(task);
        }
        changed.notify_all();
        // Made after the task is recorded, so its destructor counts the task as ended on every
        // exit below, exceptions included.
        CEndOfTask end(*this);
        if (task.verdict != "ok") {
            ws.text(true);
            // The status text is "Gateway:" plus the verdict, e.g. "Gateway:token refused".
            ws.write(asio::buffer(Message("TaskFailed", task.taskId, status, "Gateway:" + task.verdict)));
            Close(ws, serial);
            return;
        }

        std::string statusText;
        GatewayFault fault = TakeFault(&status, &statusText);
        // Silent and Trickle send no audio and no completion. The stall is counted before reading,
        // so WaitForStall returns while the connection is still open.
        if (fault == GatewayFault::Silent || fault == GatewayFault::Trickle) {
            NoteStall();
            if (fault == GatewayFault::Trickle)
                Trickle(ws);
            ReadUntilTheEnd(ws, serial);
            return;
        }
        std::vector<unsigned char> pcm = PcmFor(task.text, serial);
        // Any fault cuts the audio to half its bytes, rounded down to an even count so no 16-bit
        // sample is split. Example: 1002 bytes gives 501, masked to 500.
        size_t limit = fault == GatewayFault::None ? pcm.size() : (pcm.size() / 2) & ~size_t(1);
        ws.binary(true);
        // Each block is added to the record only after its write succeeds, so tasks[serial].pcm
        // holds what was sent even when a write throws.
        for (size_t at = 0; at < limit; at += kBlockBytes) {
            size_t size = std::min<size_t>(kBlockBytes, limit - at);
            ws.write(asio::buffer(pcm.data() + at, size));
            std::lock_guard<std::mutex> lock(mutex);
            auto& sent = tasks[serial].pcm;
            sent.insert(sent.end(), pcm.begin() + at, pcm.begin() + at + size);
        }
        ws.text(true);
        switch (fault) {
        case GatewayFault::None:
            // The completion status and text are fixed; only FailTask uses the status and text
            // given to SetFault.
            ws.write(asio::buffer(Message("SynthesisCompleted", task.taskId, 20000000, "Gateway:SUCCESS:Success.")));
            Close(ws, serial);
            break;
        case GatewayFault::FailTask:
            ws.write(asio::buffer(Message("TaskFailed", task.taskId, status, statusText)));
            Close(ws, serial);
            break;
        case GatewayFault::CloseWithoutCompleting:
            Close(ws, serial);
            break;
        case GatewayFault::Stall:
            NoteStall();
            ReadUntilTheEnd(ws, serial);
            break;
        case GatewayFault::CloseMidStream:
            break;  // Serve drops the connection without a close frame
        case GatewayFault::Silent:
        case GatewayFault::Trickle:
            break;  // served above
        }
    }

    // Counts the task as ended when the serving of its connection ends, however it ends.
    class CEndOfTask {
    public:
        explicit CEndOfTask(Impl& impl) : m_impl(impl) {}
        // The count is raised under the lock and notified after, for WaitForEndedTasks.
        ~CEndOfTask() {
            {
                std::lock_guard<std::mutex> lock(m_impl.mutex);
                ++m_impl.ended;
            }
            m_impl.changed.notify_all();
        }
        CEndOfTask(const CEndOfTask&) = delete;
        CEndOfTask& operator=(const CEndOfTask&) = delete;

    private:
        Impl& m_impl;
    };

    // tasks only grows, so serial stays a valid index.
    void NoteClientClose(int serial, int code) {
        std::lock_guard<std::mutex> lock(mutex);
        tasks[serial].clientClosed = true;
        tasks[serial].clientCloseCode = code;
    }

    // The gateway's close frame, then the client's answer (throws when the client drops the
    // connection instead).
    template <class Ws>
    void Close(Ws& ws, int serial) {
        // close() sends the close frame and blocks until the client's close frame arrives, after
        // which reason() holds the client's code.
        ws.close(websocket::close_code::normal);
        NoteClientClose(serial, ws.reason().code);
    }

    // Reads and ignores frames until the client closes the WebSocket (its close frame is
    // answered), drops the connection or Stop cuts it.
    template <class Ws>
    void ReadUntilTheEnd(Ws& ws, int serial) {
        // Only a clean close by the client (error closed) records the close code; a dropped or cut
        // connection leaves the record as it is.
        beast::flat_buffer rest;
        beast::error_code ec;
        while (!ec) {
            ws.read(rest, ec);
            rest.clear();
        }
        if (ec == websocket::error::closed)
            NoteClientClose(serial, ws.reason().code);
    }

    void NoteStall() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++stalled;
        }
        changed.notify_all();
    }

    // Small blocks of silence, each well within any stall limit, until a write fails.
    template <class Ws>
    void Trickle(Ws& ws) {
        // 320 zero bytes are 160 silent 16-bit samples, 10 ms at 16000 Hz. The 20 ms wait is also
        // the stopping check, so Stop's notify ends the loop at once.
        const std::vector<unsigned char> block(320, 0);
        ws.binary(true);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping; }))
                    return;
            }
            beast::error_code ec;
            ws.write(asio::buffer(block), ec);
            if (ec)
                return;  // the client has gone
        }
    }

    static std::string Check(bool isText, const std::string& start, CSynthesisGatewayTask* task) {
        if (!isText)
            return "first frame is not text";
        // The first failing check, in this order, is the verdict: frame type, JSON object, field
        // types, ids, namespace and name, appkey, text, then format and rate.
        const Json::Value message = standin::ParseJson(start);
        if (!message.isObject())
            return "StartSynthesis is not JSON";
        // jsoncpp's asString and asInt throw on values they cannot convert, such as an object for
        // text. Missing members read as "" or 0, which the checks below refuse for the required
        // fields.
        try {
            const Json::Value& header = message["header"];
            const Json::Value& payload = message["payload"];
            task->messageId = header["message_id"].asString();
            task->taskId = header["task_id"].asString();
            task->nameSpace = header["namespace"].asString();
            task->name = header["name"].asString();
            task->appKey = header["appkey"].asString();
            task->text = payload["text"].asString();
            task->voice = payload["voice"].asString();
            task->format = payload["format"].asString();
            task->sampleRate = payload["sample_rate"].asInt();
            task->volume = payload["volume"].asInt();
            task->speechRate = payload["speech_rate"].asInt();
            task->pitchRate = payload["pitch_rate"].asInt();
        } catch (const std::exception& e) {
            return std::string("StartSynthesis has wrong types: ") + e.what();
        }
        if (!IsHex32(task->messageId) || !IsHex32(task->taskId))
            return "message_id and task_id must be 32 hexadecimal digits";
        if (task->nameSpace != "SpeechSynthesizer" || task->name != "StartSynthesis")
            return "not a StartSynthesis message";
        if (task->appKey.empty())
            return "appkey missing";
        if (task->text.empty())
            return "text missing";
        if (task->format != "pcm" || task->sampleRate != 16000)
            return "only 16000 Hz pcm is served";
        return "ok";
    }
};

// Any exception while loading the certificate or key or binding returns null with its message. The
// accept thread starts only once everything is ready and captures the raw Impl, which the returned
// object owns.
std::unique_ptr<CSynthesisGatewayStandIn> CSynthesisGatewayStandIn::Start(std::string* error, GatewayScheme scheme) {
    auto impl = std::make_unique<Impl>();
    try {
        if (scheme == GatewayScheme::Wss) {
            const CTestCa& ca = CTestCa::Get();
            if (!ca.Ok()) {
                if (error)
                    *error = "test CA: " + ca.Error();
                return nullptr;
            }
            impl->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            impl->tls->use_certificate_chain_file(ca.ServerCertFile());
            impl->tls->use_private_key_file(ca.ServerKeyFile(), asio::ssl::context::pem);
        }
        // Building the acceptor with an endpoint opens, binds and listens in one step; port 0
        // gives an ephemeral port.
        impl->acceptor =
            std::make_unique<tcp::acceptor>(impl->io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        impl->port = impl->acceptor->local_endpoint().port();
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return nullptr;
    }
    Impl* raw = impl.get();
    impl->acceptThread = std::thread([raw] { raw->AcceptLoop(); });
    return std::unique_ptr<CSynthesisGatewayStandIn>(new CSynthesisGatewayStandIn(std::move(impl)));
}

CSynthesisGatewayStandIn::CSynthesisGatewayStandIn(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CSynthesisGatewayStandIn::~CSynthesisGatewayStandIn() { Stop(); }

std::string CSynthesisGatewayStandIn::Url() const {
    return std::string(m_impl->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(m_impl->port) + "/ws/v1";
}

unsigned short CSynthesisGatewayStandIn::Port() const { return m_impl->port; }

void CSynthesisGatewayStandIn::TrustTokenHost(const CTokenHostStandIn* host) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->tokenHost = host;
}

// A later call for the same app key replaces its owner.
void CSynthesisGatewayStandIn::SetAppKeyOwner(std::string appKey, std::string accessKeyId) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->appKeyOwners[std::move(appKey)] = std::move(accessKeyId);
}

void CSynthesisGatewayStandIn::RefuseAppKey(std::string appKey) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->refusedAppKeys.insert(std::move(appKey));
}

// Replaces the whole set; an empty set brings back the any-non-empty-token rule.
void CSynthesisGatewayStandIn::SetAcceptedTokens(std::set<std::string> tokens) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->acceptedTokens = std::move(tokens);
}

// Replaces any earlier fault and its remaining count; tasks already past TakeFault keep theirs.
void CSynthesisGatewayStandIn::SetFault(GatewayFault fault, int times, int status, std::string statusText) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->fault = fault;
    m_impl->faultTimes = times;
    m_impl->faultStatus = status;
    m_impl->faultText = std::move(statusText);
}

// times 0 makes TakeFault answer None whatever fault is stored.
void CSynthesisGatewayStandIn::ClearFaults() { SetFault(GatewayFault::None, 0); }

std::vector<CSynthesisGatewayTask> CSynthesisGatewayStandIn::Tasks() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->tasks;
}

size_t CSynthesisGatewayStandIn::TaskCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->tasks.size();
}

bool CSynthesisGatewayStandIn::WaitForTasks(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->tasks.size() >= count; });
}

// ended counts recorded tasks whose serving finished, refused ones included.
bool CSynthesisGatewayStandIn::WaitForEndedTasks(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ended >= count; });
}

bool CSynthesisGatewayStandIn::WaitForStall(std::chrono::milliseconds timeout) const {
    return WaitForStalls(1, timeout);
}

bool CSynthesisGatewayStandIn::WaitForStalls(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, timeout, [&] { return static_cast<size_t>(m_impl->stalled) >= count; });
}

// kSamplesPerCharacter samples per code point of a sine of amplitude 6000 at 16000 Hz, 16-bit
// little-endian. The frequency steps 50 Hz per serial and repeats every 8 tasks (300 to 650 Hz),
// so neighbouring tasks differ; serial 9 gives 350 Hz.
std::vector<unsigned char> CSynthesisGatewayStandIn::PcmFor(const std::string& text, int serial) {
    size_t samples = CodePoints(text) * kSamplesPerCharacter;
    double frequency = 300.0 + 50.0 * (serial % 8);
    std::vector<unsigned char> pcm(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        auto value = static_cast<int16_t>(std::lround(6000.0 * std::sin(2.0 * M_PI * frequency * i / 16000.0)));
        // The cast to uint16_t keeps the two's-complement bits, which are stored low byte first.
        auto bits = static_cast<uint16_t>(value);
        pcm[2 * i] = static_cast<unsigned char>(bits & 0xFF);
        pcm[2 * i + 1] = static_cast<unsigned char>(bits >> 8);
    }
    return pcm;
}

void CSynthesisGatewayStandIn::Stop() {
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Returns early only when already stopped and the accept thread is joined, so a second
        // call does nothing. Setting stopping and notifying also ends any Trickle wait.
        if (m_impl->stopping && !m_impl->acceptThread.joinable())
            return;
        m_impl->stopping = true;
        m_impl->changed.notify_all();
        // Shutting the descriptors down (not closing them) wakes the blocked calls of the other
        // threads without touching their socket objects.
        ::shutdown(m_impl->acceptor->native_handle(), SHUT_RDWR);
        for (int fd : m_impl->openSockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Joined before the connection list is moved out, so no connection thread can be added
    // afterwards.
    if (m_impl->acceptThread.joinable())
        m_impl->acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        connections = std::move(m_impl->connections);
    }
    for (auto& thread : connections)
        thread.join();
}
