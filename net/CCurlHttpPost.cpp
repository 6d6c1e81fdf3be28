#include "net/CCurlHttpPost.h"

bool CCurlHttpPost::curSetOptExtra() {
    // The size is given explicitly, so a body may hold NUL bytes.
    CURLcode code = curl_easy_setopt(handle(), CURLOPT_POST, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle(), CURLOPT_POSTFIELDS, m_body.c_str());
    return code == CURLE_OK || Fail(code);
}
