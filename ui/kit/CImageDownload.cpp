/*
 * Specializes the HTTP query's transfer in three places. The extra options cap the body size and,
 * on the stream road, turn off proxies. The perform step drives the easy handle through a multi
 * handle, so the stop flag is checked between polls. The write hook counts bytes and fails the
 * transfer past the limit before it hands data to the base.
 */
#include "ui/kit/CImageDownload.h"

#include <curl/curl.h>

#include <memory>

namespace SOUI {
namespace {

constexpr int kStopPollMs = 50;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMultiPtr = std::unique_ptr<CURLM, CurlMultiDeleter>;

}  // namespace

// The stop flag is kept here for the poll loop and is also handed to the base.
CImageDownload::CImageDownload(Road road, size_t maxBytes, const std::atomic<bool>* stop)
    : m_road(road),
      m_maxBytes(maxBytes),
      m_stopFlag(stop) {
    setStopFlag(stop);
}

bool CImageDownload::curSetOptExtra() {
    // Refuses bodies the server declares larger than the limit; onWrite catches bodies sent
    // without a declared size.
    CURLcode code = curl_easy_setopt(handle(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBytes));
    if (code == CURLE_OK && m_road == Road::Stream)
        code = curl_easy_setopt(handle(), CURLOPT_NOPROXY, "*");
    return code == CURLE_OK || Fail(code);
}

bool CImageDownload::curPerform() {
    // Reset so that a repeated perform counts from zero.
    m_received = 0;
    if (!curPrepare() || !curSetOptPre() || !curSetOptExtra())
        return false;
    CurlMultiPtr multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle()) != CURLM_OK)
        return Fail(CURLE_OUT_OF_MEMORY);
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        int queued = 0;
        // Drains every queued message; a DONE message carries the transfer's own result.
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                done = true;
            }
        if (done || running == 0)
            break;
        if (m_stopFlag && m_stopFlag->load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits at most 50 ms for activity, which bounds how long a set stop flag goes unnoticed.
        curl_multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
    }
    // The easy handle is detached before the multi handle is cleaned up when multi goes out of
    // scope.
    curl_multi_remove_handle(multi.get(), handle());
    if (result != CURLE_OK)
        return Fail(result);
    setFinished(true);
    return true;
}

size_t CImageDownload::onWrite(const char* data, size_t size, size_t count) {
    m_received += size * count;
    // Returning CURL_WRITEFUNC_ERROR makes libcurl fail the transfer.
    if (m_received > m_maxBytes)
        return CURL_WRITEFUNC_ERROR;
    return CCurlHttpQuery::onWrite(data, size, count);
}

}  // namespace SOUI
