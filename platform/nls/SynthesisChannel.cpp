#include "platform/nls/SynthesisChannel.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <json/json.h>

#include "platform/win/PercentEncode.h"

namespace AlibabaNls {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

thread_local bool t_onWorkThread = false;

std::mutex s_stalledHostMutex;
std::string s_stalledHost;  // guarded by s_stalledHostMutex

bool IsStalledHost(const std::string& host) {
    std::lock_guard<std::mutex> lock(s_stalledHostMutex);
    return !s_stalledHost.empty() && host == s_stalledHost;
}

int StatusForError(const beast::error_code& ec) {
    return ec == beast::error::timeout ? kNlsStatusTimeout : kNlsStatusConnectionLost;
}

// How long a close handshake may take before the connection is cut (at most the connect bound).
constexpr int kCloseWaitMs = 2000;

// One connection: resolve, connect, (TLS), WebSocket handshake, StartSynthesis, then frames
// until the task ends and the close handshake is done. A cancel after the WebSocket handshake
// closes the WebSocket the same way (a close frame, then the gateway's, within kCloseWaitMs);
// before it, the connection is cut. Every step runs on the work thread.
template <class Ws>
class CSynthesisSession final : public CSynthesisChannel {
public:
    template <class... StreamArgs>
    CSynthesisSession(asio::io_context& io, SynthesisParams params, SynthesisCallbacks callbacks,
                      GatewayAddress address, StreamArgs&&... streamArgs)
        : CSynthesisChannel(io, std::move(params), std::move(callbacks)),
          m_address(std::move(address)),
          m_resolver(io),
          m_resolveTimer(io),
          m_closeTimer(io),
          m_ws(std::forward<StreamArgs>(streamArgs)...) {}

protected:
    void Run() override {
        if (Cancelled()) {
            Finish(0, {});
            return;
        }
        // The system's resolver runs on a helper thread and cannot be interrupted: the connect
        // bound ends the channel without it, and its late answer is dropped.
        m_resolveTimer.expires_after(std::chrono::milliseconds(m_params.connectTimeoutMs));
        m_resolveTimer.async_wait([self = Self()](const beast::error_code& ec) {
            if (ec || self->m_resolved || self->m_resolveAbandoned)
                return;
            self->m_resolveAbandoned = true;
            self->m_resolver.cancel();
            self->Finish(kNlsStatusConnectFailed,
                         "resolve: no answer within " + std::to_string(self->m_params.connectTimeoutMs) + " ms");
        });
        if (IsStalledHost(m_address.host))
            return;  // a resolver that never answers, for tests of the bound
        m_resolver.async_resolve(m_address.host, m_address.port,
                                 [self = Self()](const beast::error_code& ec, tcp::resolver::results_type results) {
                                     self->OnResolved(ec, results);
                                 });
    }

    void Abort() override {
        m_resolveTimer.cancel();
        m_resolver.cancel();
        if (!m_resolved && !m_resolveAbandoned) {
            // The resolver may take its time over the cancel: end the channel now.
            m_resolveAbandoned = true;
            Finish(0, {});
            return;
        }
        if (m_closing)
            return;  // the close handshake is under way, with its bound
        if (m_ws.is_open()) {
            // The gateway hears that the client ended the task: a close frame, not a dropped
            // connection. A read in flight ends with what arrives meanwhile and finishes the
            // channel; the handshake goes on without it.
            CloseGracefully();
            return;
        }
        // Still connecting or in a handshake: there is no WebSocket to close yet.
        CutConnection();
    }

private:
    std::shared_ptr<CSynthesisSession> Self() {
        return std::static_pointer_cast<CSynthesisSession>(shared_from_this());
    }

    void CutConnection() {
        beast::error_code ignored;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(m_ws).close();
    }

    // Sends a close frame and waits for the gateway's, within the close bound; then the channel
    // is finished (if nothing finished it before) and the connection is gone either way.
    void CloseGracefully() {
        m_closing = true;
        m_closeTimer.expires_after(std::chrono::milliseconds(std::min(kCloseWaitMs, m_params.connectTimeoutMs)));
        m_closeTimer.async_wait([self = Self()](const beast::error_code& ec) {
            if (!ec)
                self->CutConnection();  // the gateway did not answer in time
        });
        m_ws.async_close(websocket::close_code::normal, [self = Self()](const beast::error_code&) {
            self->m_closeTimer.cancel();
            self->Finish(0, {});
        });
    }

    bool Stopped(const beast::error_code& ec, const char* step) {
        if (!ec && !Cancelled())
            return false;
        Finish(kNlsStatusConnectFailed, std::string(step) + ": " + ec.message());
        return true;
    }

    void OnResolved(const beast::error_code& ec, const tcp::resolver::results_type& results) {
        if (m_resolveAbandoned)
            return;  // the channel ended at the connect bound or was cancelled
        m_resolved = true;
        m_resolveTimer.cancel();
        if (Stopped(ec, "resolve"))
            return;
        auto& layer = beast::get_lowest_layer(m_ws);
        layer.expires_after(std::chrono::milliseconds(m_params.connectTimeoutMs));
        layer.async_connect(
            results, [self = Self()](const beast::error_code& ec, const tcp::endpoint&) { self->OnConnected(ec); });
    }

    void OnConnected(const beast::error_code& ec) {
        if (Stopped(ec, "connect"))
            return;
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
            auto& tls = m_ws.next_layer();
            if (!SSL_set_tlsext_host_name(tls.native_handle(), m_address.host.c_str())) {
                Finish(kNlsStatusConnectFailed, "tls: cannot set the server name");
                return;
            }
            tls.set_verify_mode(asio::ssl::verify_peer);
            tls.set_verify_callback(asio::ssl::host_name_verification(m_address.host));
            tls.async_handshake(asio::ssl::stream_base::client,
                                [self = Self()](const beast::error_code& ec) { self->OnSecured(ec); });
        } else {
            OnSecured({});
        }
    }

    void OnSecured(const beast::error_code& ec) {
        if (Stopped(ec, "tls handshake"))
            return;
        beast::get_lowest_layer(m_ws).expires_never();
        websocket::stream_base::timeout limits{};
        limits.handshake_timeout = std::chrono::milliseconds(m_params.connectTimeoutMs);
        limits.idle_timeout = std::chrono::milliseconds(m_params.stallTimeoutMs);
        limits.keep_alive_pings = false;
        m_ws.set_option(limits);
        std::string host = m_address.host + ":" + m_address.port;
        m_ws.async_handshake(host, AppendTokenQuery(m_address.target, m_params.token),
                             [self = Self()](const beast::error_code& ec) { self->OnHandshake(ec); });
    }

    void OnHandshake(const beast::error_code& ec) {
        if (Stopped(ec, "websocket handshake"))
            return;
        m_start = BuildStartSynthesis(m_params, m_taskId);
        m_ws.text(true);
        m_ws.async_write(asio::buffer(m_start), [self = Self()](const beast::error_code& ec, size_t) {
            if (self->Stopped(ec, "send"))
                return;
            self->ReadNext();
        });
    }

    void ReadNext() {
        m_ws.async_read(m_buffer, [self = Self()](const beast::error_code& ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(const beast::error_code& ec) {
        if (ec) {
            // A close frame from the gateway ends the channel cleanly, whatever came before it;
            // anything else is a lost connection (or a cancel, which Finish does not report).
            if (ec == websocket::error::closed)
                Finish(0, {});
            else
                Finish(StatusForError(ec), "receive: " + ec.message());
            return;
        }
        if (Cancelled()) {
            Finish(0, {});
            return;
        }
        auto data = m_buffer.data();
        if (m_ws.got_text()) {
            HandleText(beast::buffers_to_string(data));
        } else {
            HandleBinary(static_cast<const unsigned char*>(data.data()), data.size());
        }
        m_buffer.consume(m_buffer.size());
        if (TaskEnded()) {
            CloseGracefully();
            return;
        }
        ReadNext();
    }

    GatewayAddress m_address;
    tcp::resolver m_resolver;
    asio::steady_timer m_resolveTimer;
    bool m_resolved = false;          // the resolver answered in time
    bool m_resolveAbandoned = false;  // the connect bound or a cancel came first
    asio::steady_timer m_closeTimer;  // bounds the close handshake
    bool m_closing = false;           // a close frame is sent or on its way
    Ws m_ws;
    beast::flat_buffer m_buffer;
    std::string m_start;
};

using PlainWs = websocket::stream<beast::tcp_stream>;
using SecureWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

bool ParseGatewayAddress(const std::string& url, GatewayAddress* out) {
    GatewayAddress address;
    std::string rest;
    if (url.rfind("wss://", 0) == 0) {
        address.secure = true;
        rest = url.substr(6);
    } else if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else {
        return false;
    }
    size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (address.target[0] == '?')
        address.target = "/" + address.target;
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
        if (address.port.empty() || address.port.find_first_not_of("0123456789") != std::string::npos ||
            address.port.size() > 5 || std::stoi(address.port) > 65535)
            return false;
    } else {
        address.host = authority;
        address.port = address.secure ? "443" : "80";
    }
    if (address.host.empty())
        return false;
    *out = address;
    return true;
}

std::string AppendTokenQuery(const std::string& target, const std::string& token) {
    char separator = target.find('?') == std::string::npos ? '?' : '&';
    return target + separator + "token=" + platform::PercentEncode(token);
}

std::string NewMessageId() {
    // Ids only need to be unlikely to repeat; random_device reads the kernel's random source.
    thread_local std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t bits = device();
        for (int j = 0; j < 8; ++j, bits >>= 4)
            id += kHex[bits & 15];
    }
    return id;
}

std::string BuildStartSynthesis(const SynthesisParams& params, const std::string& taskId) {
    Json::Value message;
    Json::Value& header = message["header"];
    header["message_id"] = NewMessageId();
    header["task_id"] = taskId;
    header["namespace"] = "SpeechSynthesizer";
    header["name"] = "StartSynthesis";
    header["appkey"] = params.appKey;
    Json::Value& payload = message["payload"];
    payload["text"] = params.text;
    payload["voice"] = params.voice;
    payload["format"] = params.format;
    payload["sample_rate"] = params.sampleRate;
    payload["volume"] = params.volume;
    payload["speech_rate"] = params.speechRate;
    payload["pitch_rate"] = params.pitchRate;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, message);
}

std::shared_ptr<CSynthesisChannel> CSynthesisChannel::Create(asio::io_context& io, SynthesisParams params,
                                                             SynthesisCallbacks callbacks, std::string* error) {
    GatewayAddress address;
    if (!ParseGatewayAddress(params.url, &address)) {
        if (error)
            *error = "not a ws or wss address";
        return nullptr;
    }
    if (!address.secure)
        return std::make_shared<CSynthesisSession<PlainWs>>(io, std::move(params), std::move(callbacks),
                                                            std::move(address), io);
    try {
        // Each wss channel gets its own context so that an extra CA of one setting never
        // widens the trust of another.
        auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
        context->set_default_verify_paths();
        if (!params.caFile.empty())
            context->load_verify_file(params.caFile);
        auto channel = std::make_shared<CSynthesisSession<SecureWs>>(io, std::move(params), std::move(callbacks),
                                                                     std::move(address), io, *context);
        // The stream keeps a reference to the context: keep the context as long as the channel.
        struct Holder {
            std::shared_ptr<asio::ssl::context> context;
            std::shared_ptr<CSynthesisChannel> channel;
        };
        auto holder = std::make_shared<Holder>(Holder{context, channel});
        return std::shared_ptr<CSynthesisChannel>(holder, holder->channel.get());
    } catch (const std::exception& e) {
        if (error)
            *error = std::string("tls setup: ") + e.what();
        return nullptr;
    }
}

CSynthesisChannel::CSynthesisChannel(asio::io_context& io, SynthesisParams params, SynthesisCallbacks callbacks)
    : m_params(std::move(params)),
      m_taskId(NewMessageId()),
      m_io(io),
      m_callbacks(std::move(callbacks)) {}

void CSynthesisChannel::MarkWorkThread() { t_onWorkThread = true; }

void CSynthesisChannel::SetStalledHostForTesting(const std::string& host) {
    std::lock_guard<std::mutex> lock(s_stalledHostMutex);
    s_stalledHost = host;
}

void CSynthesisChannel::Start() {
    asio::post(m_io, [self = shared_from_this()] { self->Run(); });
}

void CSynthesisChannel::Cancel() {
    m_cancelled = true;
    asio::post(m_io, [self = shared_from_this()] { self->Abort(); });
}

void CSynthesisChannel::Release() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released = true;
        if (!t_onWorkThread)
            m_idle.wait(lock, [this] { return !m_inCallback; });
    }
    Cancel();
}

void CSynthesisChannel::HandleText(const std::string& text) {
    Json::Value message;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    std::string name;
    int status = 0;
    std::string statusText;
    try {
        if (!Json::parseFromStream(builder, stream, &message, &errors) || !message.isObject())
            throw std::runtime_error("not a JSON object");
        const Json::Value& header = message["header"];
        name = header["name"].asString();
        status = header["status"].asInt();
        statusText = header["status_text"].asString();
    } catch (const std::exception& e) {
        m_taskEnded = true;
        NlsEvent event(NlsEvent::TaskFailed, kNlsStatusBadReply, std::string("bad reply: ") + e.what(), m_taskId);
        Deliver(m_callbacks.failed, event);
        return;
    }
    if (name == "SynthesisCompleted") {
        m_taskEnded = true;
        NlsEvent event(NlsEvent::SynthesisCompleted, status, statusText, m_taskId, {}, text);
        Deliver(m_callbacks.completed, event);
    } else if (name == "TaskFailed") {
        m_taskEnded = true;
        NlsEvent event(NlsEvent::TaskFailed, status, statusText, m_taskId, {}, text);
        Deliver(m_callbacks.failed, event);
    }
    // Other messages (for example sentence timing) carry nothing the client uses.
}

void CSynthesisChannel::HandleBinary(const unsigned char* data, size_t size) {
    NlsEvent event(NlsEvent::Binary, 0, {}, m_taskId, std::vector<unsigned char>(data, data + size));
    Deliver(m_callbacks.binary, event);
}

void CSynthesisChannel::Finish(int statusCode, const std::string& reason) {
    if (m_closedSent)
        return;
    m_closedSent = true;
    if (statusCode != 0 && !m_taskEnded && !Cancelled()) {
        NlsEvent failed(NlsEvent::TaskFailed, statusCode, reason, m_taskId);
        Deliver(m_callbacks.failed, failed);
    }
    NlsEvent closed(NlsEvent::Close, 0, {}, m_taskId);
    Deliver(m_callbacks.closed, closed);
}

void CSynthesisChannel::Deliver(const SynthesisCallback& callback, NlsEvent& event) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_released || !callback.method)
            return;
        m_inCallback = true;
    }
    callback.method(&event, callback.user);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inCallback = false;
    }
    m_idle.notify_all();
}

}  // namespace AlibabaNls
