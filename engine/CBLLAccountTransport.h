#pragma once

#include "platform/account/IAccountTransport.h"

// The account library's HTTP client: libcurl through the network layer, under the service
// settings' bounds (connect and total time-outs, stall limit, CA file) read anew for every
// request, so a silent server ends each request within its bound. Thread-safe: each request
// has its own handle.
class CBLLAccountTransport final : public IAccountTransport {
public:
    bool Get(const std::string& url, std::string* body) override;
    bool PostForm(const std::string& url, const std::string& form, std::string* body,
                  const std::atomic<bool>* stop) override;
};
