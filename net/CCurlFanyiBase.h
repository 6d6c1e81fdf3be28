#pragma once

#include <string>

#include "net/CCurlHttpBase.h"

// The translation service's request: a CCurlHttpBase that sends its URL exactly as the caller
// built it (the query is already encoded and signed, so no normalisation may touch it), sends
// two browser headers instead of the default pair, and takes an empty reply as a completed
// request. Everything else (TLS checks, bounds, error texts) is CCurlHttpBase's.
// Single-threaded, except isBusy().
class CCurlFanyiBase : public CCurlHttpBase {
public:
    ~CCurlFanyiBase() override = default;

protected:
    CCurlFanyiBase() = default;
    CCurlFanyiBase(const std::string& url, const std::string& caFile, int connectTimeoutMs, int totalTimeoutMs,
                   bool verbose)
        : CCurlHttpBase(url, caFile, connectTimeoutMs, totalTimeoutMs, verbose) {}

    bool initCurl() override;
    bool curSetOptPre() override;
    bool curDefaultHeaders() override;
    size_t onWrite(const char* data, size_t size, size_t count) override;
};
