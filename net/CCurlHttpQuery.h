/*
 * A GET request: it adds no options of its own to the base class's and takes the same constructor
 * arguments.
 */
#pragma once

#include "net/CCurlHttpBase.h"

// A GET request (see CCurlHttpBase).
class CCurlHttpQuery : public CCurlHttpBase {
public:
    CCurlHttpQuery() = default;
    CCurlHttpQuery(const std::string& url, const std::string& caFile, int connectTimeoutMs, int totalTimeoutMs,
                   bool verbose)
        : CCurlHttpBase(url, caFile, connectTimeoutMs, totalTimeoutMs, verbose) {}
};
