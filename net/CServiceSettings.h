#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Hosts, keys and bounds of the remote services, read from "service.ini" (first in the product
// data folder, then in the program folder). Base addresses carry their scheme, so every one of
// them can point at a local stand-in. The vendors' hosts default to their public HTTPS/WSS
// endpoints; the maker's servers and keys have no default. Key values are never logged,
// shown or written anywhere else.
//
// "service.ini":
//   [AppServer]   BaseUrl, Key (32 characters)
//   [WebService]  BaseUrl, Key (28 characters)
//   [SpeechVendor] TokenUrl, SynthesisUrl, RecognitionUrl
//   [Baidu]       OAuthUrl, TtsUrl, TranslateUrl
//   [Log]         BaseUrl, ReportKey
//   [Network]     ConnectTimeoutMs, TotalTimeoutMs, StallLimitMs, CaFile,
//                 TokenTimeoutMs, GatewayReplyMs, SynthesisTaskLimitMs
// The speech vendor's bounds are short on purpose: a healthy token host answers and a healthy
// gateway speaks within a second or two, and every synthesis request may be tried five times
// (the credential ladder), so a stalled service must fail each try within about ten seconds.
// A plain value type; Current() and Replace() are thread-safe.
class CServiceSettings {
public:
    std::string appServerUrl;
    std::string appServerKey;
    std::string webServiceUrl;
    std::string webServiceKey;
    std::string tokenUrl = "https://nls-meta.cn-shanghai.aliyuncs.com/";
    std::string synthesisUrl = "wss://nls-gateway.cn-shanghai.aliyuncs.com/ws/v1";
    std::string recognitionUrl = "https://nls-gateway.cn-shanghai.aliyuncs.com/stream/v1/FlashRecognizer";
    std::string baiduOAuthUrl = "https://aip.baidubce.com/oauth/2.0/token";
    std::string baiduTtsUrl = "https://tsn.baidu.com/text2audio";
    std::string translateUrl = "https://fanyi-api.baidu.com/api/trans/vip/translate";
    std::string logServerUrl;
    std::string reportKey;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    int stallLimitMs = 30000;
    int tokenTimeoutMs = 10000;         // the token host's whole reply
    int gatewayReplyMs = 10000;         // the gateway's first event, and its silence later on
    int synthesisTaskLimitMs = 120000;  // one synthesis task (at most 300 characters), end to end
    std::string caFile;                 // an extra CA file (PEM); empty: the system's store only

    // The settings read from the first "service.ini" found (defaults when there is none).
    static CServiceSettings Load();
    // Reads one ini file over the defaults; false when it cannot be read.
    static bool LoadFile(const std::string& path, CServiceSettings* out);
    // Every section and key LoadFile reads, in the order it reads them.
    static std::vector<std::pair<std::wstring, std::wstring>> KnownKeys();

    // The process-wide settings, loaded on first use. The pointer stays valid for its holder
    // even when Replace() installs new ones.
    static std::shared_ptr<const CServiceSettings> Current();
    // Installs settings for the whole process (tests point the hosts at stand-ins).
    static void Replace(const CServiceSettings& settings);

    // base with its trailing '/' removed, "/" and path without its leading '/'.
    static std::string JoinUrl(const std::string& base, const std::string& path);
};
