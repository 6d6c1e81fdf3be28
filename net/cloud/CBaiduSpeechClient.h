#pragma once

#include <string>

#include "net/cloud/CBaiduRestClient.h"

// The speech endpoints of the Baidu REST service: text to audio ("text2audio"). The endpoint
// comes from the service settings (HTTPS by default). One object per request.
// Single-threaded, except that another thread may set the stop flag of the HTTP client.
class CBaiduSpeechClient : public CBaiduRestClient {
public:
    CBaiduSpeechClient(std::string appId, std::string apiKey, std::string secretKey);

    // POSTs the options with "tex" (the UTF-8 text), "lan" "zh", "ctp" "1", "tok" (the access
    // token) and "cuid" (the API key) over same-named options, in key order. As RequestForm:
    // null when the transfer completed (the raw reply, audio or a JSON error, in *reply),
    // {"curl_error_code": code} when it failed.
    Json::Value Text2Audio(const CBaiduHttpClient::ParamMap& options, const std::string& text, std::string* reply);

private:
    std::string m_ttsUrl;
};
