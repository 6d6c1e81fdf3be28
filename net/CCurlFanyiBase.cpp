#include "net/CCurlFanyiBase.h"

bool CCurlFanyiBase::initCurl() {
    if (CCurlHttpBase::initCurl())
        return true;
    SetErrorText(L"Error:无法初始化curl,CCurlFanyiBase::initCurl");
    return false;
}

bool CCurlFanyiBase::curSetOptPre() {
    if (!CCurlHttpBase::curSetOptPre())
        return false;
    // The base normalised the URL; the signed query goes out byte for byte instead.
    CURLcode code = curl_easy_setopt(handle(), CURLOPT_URL, requestUrl().c_str());
    return code == CURLE_OK || Fail(code);
}

bool CCurlFanyiBase::curDefaultHeaders() {
    if (hasHeaders())
        return true;
    static const char* const kBrowserHeaders[] = {
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8",
        "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/69.0.3497.100 Safari/537.36",
    };
    for (const char* line : kBrowserHeaders) {
        if (!curAppendHeader(line))
            return false;
    }
    return true;
}

size_t CCurlFanyiBase::onWrite(const char* data, size_t size, size_t count) {
    if (!data)
        return CURL_WRITEFUNC_ERROR;
    // An empty reply is a completed request here; the worker judges the body.
    if (size == 0 || count == 0)
        return 0;
    return CCurlHttpBase::onWrite(data, size, count);
}
