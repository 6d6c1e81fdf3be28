/*
 * Carries out GET and POST requests for the REST clients through the net library's libcurl request
 * classes. Perform is the one path: it resets the last status, content type and error, then builds
 * a CBaiduRequest over CCurlHttpPost or CCurlHttpQuery. It passes on the URL with the encoded
 * query, the CA file, both bounds, the verbose and stop flags and the caller's headers, and runs
 * the request. The request writes the reply's status and content type straight into the client's
 * members through pointers.
 */
#include "net/cloud/CBaiduHttpClient.h"

#include <curl/curl.h>

#include <memory>

#include "foundation/StrConvert.h"
#include "net/CCurlHttpPost.h"
#include "net/CCurlHttpQuery.h"

namespace {

// A request of the net library that sends only the caller's headers and keeps the reply's
// status and content type.
template <class Base>
class CBaiduRequest : public Base {
public:
    CBaiduRequest(long* status, std::string* contentType) : m_status(status), m_contentType(contentType) {}

protected:
    // Returns true without adding anything, so only the headers Perform appends are sent.
    bool curDefaultHeaders() override { return true; }

    // After a failed transfer nothing is read, so the status stays 0 and the content type empty,
    // as Perform left them; true is returned in both cases.
    bool curCheckResult(CURLcode code) override {
        if (code != CURLE_OK)
            return true;
        curl_easy_getinfo(this->handle(), CURLINFO_RESPONSE_CODE, m_status);
        const char* type = nullptr;
        if (curl_easy_getinfo(this->handle(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            *m_contentType = type;
        return true;
    }

private:
    long* m_status;
    std::string* m_contentType;
};

// The escaped buffer is released by curl_free through the unique_ptr; a null result gives an empty
// string.
std::string Escape(const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace

// {"b":"1","a":"x y"} gives "a=x%20y&b=1&".
std::string CBaiduHttpClient::EncodeParams(const ParamMap& params) {
    std::string encoded;
    for (const auto& [key, value] : params)
        encoded += Escape(key) + "=" + Escape(value) + "&";
    return encoded;
}

std::string CBaiduHttpClient::AppendQuery(const std::string& url, const ParamMap& query) {
    if (query.empty())
        return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + EncodeParams(query);
}

int CBaiduHttpClient::Get(const std::string& url, const ParamMap* query, const ParamMap* headers, std::string* reply) {
    return Perform(Method::Get, url, query, nullptr, headers, reply);
}

int CBaiduHttpClient::PostRaw(const std::string& url, const ParamMap* query, const std::string& body,
                              const ParamMap* headers, std::string* reply) {
    return Perform(Method::Post, url, query, &body, headers, reply);
}

int CBaiduHttpClient::PostForm(const std::string& url, const ParamMap* query, const ParamMap& form,
                               const ParamMap* headers, std::string* reply) {
    return PostRaw(url, query, EncodeParams(form), headers, reply);
}

int CBaiduHttpClient::Perform(Method method, const std::string& url, const ParamMap* query, const std::string* body,
                              const ParamMap* headers, std::string* reply) {
    // Cleared first so that a failure shows no value left over from an earlier call.
    m_lastStatus = 0;
    m_lastContentType.clear();
    m_lastError.clear();
    std::unique_ptr<CCurlHttpBase> request;
    if (method == Method::Post) {
        auto post = std::make_unique<CBaiduRequest<CCurlHttpPost>>(&m_lastStatus, &m_lastContentType);
        post->setPostData(*body);
        request = std::move(post);
    } else {
        request = std::make_unique<CBaiduRequest<CCurlHttpQuery>>(&m_lastStatus, &m_lastContentType);
    }
    request->setUrl(query ? AppendQuery(url, *query) : url);
    request->setCaFile(m_caFile);
    request->setConnectTimeout(m_connectTimeoutMs);
    request->setTimeout(m_totalTimeoutMs);
    request->setVerbose(m_verbose);
    request->setStopFlag(m_stop);
    if (headers) {
        for (const auto& [name, value] : *headers) {
            // A header that cannot be appended ends the call before any transfer, with m_lastError
            // left empty.
            if (!request->curAppendHeader(name + ":" + value))
                return CURLE_OUT_OF_MEMORY;
        }
    }
    if (!request->request()) {
        m_lastError = request->GetErrorText();
        // A setup that failed before libcurl ran leaves no code of its own.
        const int code = request->getCurlCode() != CURLE_OK ? request->getCurlCode() : CURLE_FAILED_INIT;
        if (m_lastError.empty())
            m_lastError = Utf82Unicode(curl_easy_strerror(static_cast<CURLcode>(code)));
        return code;
    }
    // Appended, not assigned: whatever the caller's buffer held stays in front.
    reply->append(request->copyResponse());
    return CURLE_OK;
}
