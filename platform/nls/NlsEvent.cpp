/*
 * Builds the event by moving each string and the audio block into its fields, so temporaries
 * passed in are not copied again.
 */
#include "platform/nls/NlsEvent.h"

#include <utility>

namespace AlibabaNls {

NlsEvent::NlsEvent(EventType type, int statusCode, std::string statusText, std::string taskId,
                   std::vector<unsigned char> data, std::string response)
    : m_type(type),
      m_statusCode(statusCode),
      m_statusText(std::move(statusText)),
      m_taskId(std::move(taskId)),
      m_data(std::move(data)),
      m_response(std::move(response)) {}

}  // namespace AlibabaNls
