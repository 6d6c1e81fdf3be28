/*
 * A POST request whose body is set by setPostData and handed to libcurl in curSetOptExtra.
 */
#pragma once

#include "net/CCurlHttpBase.h"

// A POST of a body sent unchanged (see CCurlHttpBase).
class CCurlHttpPost : public CCurlHttpBase {
public:
    CCurlHttpPost() = default;
    CCurlHttpPost(const std::string& url, const std::string& caFile, int connectTimeoutMs, int totalTimeoutMs,
                  bool verbose)
        : CCurlHttpBase(url, caFile, connectTimeoutMs, totalTimeoutMs, verbose) {}

    void setPostData(const std::string& body) { m_body = body; }

protected:
    bool curSetOptExtra() override;

private:
    // libcurl reads POSTFIELDS from this buffer without copying it, so the body must not change
    // during a request.
    std::string m_body;
};
