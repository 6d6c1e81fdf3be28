#pragma once

#include <atomic>
#include <string>

// How the account library reaches its servers: the layer above gives it an HTTP client with
// the service bounds (connect, total and stall time-outs, certificate checks), so a silent
// server ends every request within its bound. Implementations are thread-safe.
class IAccountTransport {
public:
    virtual ~IAccountTransport() = default;
    // GET of url; true with the reply body when the transfer completed.
    virtual bool Get(const std::string& url, std::string* body) = 0;
    // POST of an HTML-form body; true with the reply body when the transfer completed. A set
    // *stop ends the transfer early (false).
    virtual bool PostForm(const std::string& url, const std::string& form, std::string* body,
                          const std::atomic<bool>* stop) = 0;
};
