#pragma once

#include <string>

#include "net/CServiceSettings.h"

// Service settings for tests: every host unset, short bounds (connect and total time-outs, the
// stall limit, the token host's and the gateway's reply bounds of boundMs), no CA file. Tests point the hosts they need at their stand-ins.
// Header-only, so that only suites that link the net library see it.
inline CServiceSettings ShortBoundSettings(int boundMs = 1500) {
    CServiceSettings settings;
    settings.tokenUrl.clear();
    settings.synthesisUrl.clear();
    settings.recognitionUrl.clear();
    settings.baiduOAuthUrl.clear();
    settings.baiduTtsUrl.clear();
    settings.translateUrl.clear();
    settings.connectTimeoutMs = boundMs;
    settings.totalTimeoutMs = boundMs;
    settings.stallLimitMs = boundMs;
    settings.tokenTimeoutMs = boundMs;
    settings.gatewayReplyMs = boundMs;
    return settings;
}

// 32- and 28-character keys of the maker's servers, as tests use them.
inline const std::string kTestAppServerKey = "0123456789abcdefGHIJKLMNOPqrstuv";
inline const std::string kTestWebServiceKey = "WebServiceKey-28-characters!";
