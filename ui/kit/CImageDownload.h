#pragma once

#include <atomic>
#include <cstddef>

#include "net/CCurlHttpQuery.h"

namespace SOUI {

// One GET of a picture for the image control, on the program's HTTP client.
// The transfer runs on libcurl's multi interface and looks at the stop flag
// every 50 ms, so a stop ends even a silent server's transfer at once (an
// easy transfer would notice it only at libcurl's next progress call, up to a
// second later). Bodies above the byte limit fail the transfer.
//
// Two roads, as the control tries them: Road::Query bounds the request by
// its connect and total time-outs and lets libcurl use the environment's
// proxy; Road::Stream uses no proxy and bounds each stall (no byte moved) by
// the stall limit instead of the total. Single-threaded, like its base.
class CImageDownload : public CCurlHttpQuery {
public:
    enum class Road { Query, Stream };

    // stop: borrowed, outlives the download; setting it ends the transfer.
    CImageDownload(Road road, size_t maxBytes, const std::atomic<bool>* stop);

protected:
    bool curSetOptExtra() override;
    bool curPerform() override;
    size_t onWrite(const char* data, size_t size, size_t count) override;

private:
    Road m_road;
    size_t m_maxBytes;
    size_t m_received = 0;  // bytes
    const std::atomic<bool>* m_stopFlag = nullptr;
};

}  // namespace SOUI
