#pragma once

#include <string>
#include <vector>

namespace AlibabaNls {

// One event of a synthesis request, handed to a callback on the client's work thread. The
// event lives only for the duration of the callback; callers copy what they keep.
class NlsEvent {
public:
    enum EventType {
        TaskFailed = 0,
        SynthesisCompleted = 1,
        Binary = 2,
        Close = 3,
    };

    NlsEvent(EventType type, int statusCode, std::string statusText, std::string taskId,
             std::vector<unsigned char> data = {}, std::string response = {});

    EventType getMsgType() const { return m_type; }
    // The service's status code (20000000 on success) or one of the transport codes below.
    int getStatusCode() const { return m_statusCode; }
    // The service's status text or the transport's error message; empty when there is none.
    const char* getErrorMessage() const { return m_statusText.c_str(); }
    const char* getTaskId() const { return m_taskId.c_str(); }
    // The whole JSON text of a text frame; empty for audio and transport events.
    const char* getAllResponse() const { return m_response.c_str(); }
    // One block of audio in the requested format (Binary events only); valid as long as the event.
    const std::vector<unsigned char>& getBinaryData() const { return m_data; }

private:
    EventType m_type;
    int m_statusCode;
    std::string m_statusText;
    std::string m_taskId;
    std::vector<unsigned char> m_data;
    std::string m_response;
};

// Status codes of failures that happen below the service (the service's own codes are 8 digits
// starting with 2 for success and 4 or 5 for failures).
constexpr int kNlsStatusConnectFailed = 10000001;   // no connection, TLS or WebSocket handshake
constexpr int kNlsStatusConnectionLost = 10000002;  // the connection dropped before the task ended
constexpr int kNlsStatusTimeout = 10000003;         // nothing arrived within the stall limit
constexpr int kNlsStatusBadReply = 10000004;        // a text frame that is no JSON message

using NlsCallbackMethod = void (*)(NlsEvent* event, void* user);

}  // namespace AlibabaNls
