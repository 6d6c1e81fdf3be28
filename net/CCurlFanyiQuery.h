#pragma once

#include "net/CCurlFanyiBase.h"

// A GET to the translation service (see CCurlFanyiBase).
class CCurlFanyiQuery : public CCurlFanyiBase {
public:
    CCurlFanyiQuery() = default;
    CCurlFanyiQuery(const std::string& url, const std::string& caFile, int connectTimeoutMs, int totalTimeoutMs,
                    bool verbose)
        : CCurlFanyiBase(url, caFile, connectTimeoutMs, totalTimeoutMs, verbose) {}
};
