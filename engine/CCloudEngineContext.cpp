/*
 * Answers the engine's requests for credentials, tokens and gateways. Credentials are read from
 * the borrowed credential record, and the record's Fetch calls refresh them on demand. Tokens come
 * from the shared token cache once the global EnsureSpeechToken succeeds. Gateways are built from
 * one snapshot of the current service settings. Each credential getter returns false when its key
 * is empty, so a caller can refetch and try again.
 */
#include "engine/CCloudEngineContext.h"

#include "net/CCloudCredentials.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"

namespace {

// The service's address with the bounds every gateway of the speech vendor shares.
CNlsGateway GatewayFromSettings(std::string CServiceSettings::*address) {
    const auto settings = CServiceSettings::Current();
    CNlsGateway gateway;
    gateway.url = (*settings).*address;
    gateway.caFile = settings->caFile;
    gateway.connectTimeoutMs = settings->connectTimeoutMs;
    gateway.stallLimitMs = settings->stallLimitMs;
    return gateway;
}

}  // namespace

bool CCloudEngineContext::GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId,
                                               std::string* accessKeySecret, std::string* appKey) {
    // Speech credentials are the recognition credentials for "zh", so appKey is the set's Chinese
    // app key.
    return GetRecognitionCredentials(set, L"zh", accessKeyId, accessKeySecret, appKey);
}

bool CCloudEngineContext::GetRecognitionCredentials(SpeechCredentialSet set, const std::wstring& language,
                                                    std::string* accessKeyId, std::string* accessKeySecret,
                                                    std::string* appKey) {
    // Any set other than First reads the second record.
    const CAliAccountSet& values = set == SpeechCredentialSet::First ? m_credentials->first : m_credentials->second;
    *accessKeyId = values.AccessKeyID;
    *accessKeySecret = values.AccessKeySecret;
    *appKey = language == L"zh" ? values.Appkey : values.EnAppkey;
    // Success depends only on the key id, so an empty app key still returns true.
    return !values.AccessKeyID.empty();
}

// Only a result of exactly 1 counts as success.
bool CCloudEngineContext::RefetchSpeechCredentials() { return m_credentials->FetchAli() == 1; }

bool CCloudEngineContext::EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret,
                                            std::string* token) {
    // An empty key id fails at once, without a token request.
    if (accessKeyId.empty() || !::EnsureSpeechToken(accessKeyId, accessKeySecret))
        return false;
    *token = SpeechTokenCache::Instance().Token(accessKeyId);
    // If the cache holds no token even after a successful ensure, the call still fails.
    return !token->empty();
}

bool CCloudEngineContext::GetBaiduCredentials(std::string* appId, std::string* secretKey, std::string* apiKey) {
    *appId = m_credentials->BaiduAppID;
    *secretKey = m_credentials->BaiduSecretKey;
    *apiKey = m_credentials->BaiduAPIKey;
    // Success depends only on the API key; an empty app id or secret still returns true.
    return !apiKey->empty();
}

bool CCloudEngineContext::RefetchBaiduCredentials() { return m_credentials->FetchBaidu() == 1; }

CNlsGateway CCloudEngineContext::GetSynthesisGateway() {
    // The synthesis channel waits for events, not bytes: its silence limit is the gateway's
    // reply bound, and the whole task has a limit of its own.
    const auto settings = CServiceSettings::Current();
    CNlsGateway gateway = GatewayFromSettings(&CServiceSettings::synthesisUrl);
    gateway.stallLimitMs = settings->gatewayReplyMs;
    gateway.taskLimitMs = settings->synthesisTaskLimitMs;
    return gateway;
}

CNlsGateway CCloudEngineContext::GetRecognitionGateway() {
    return GatewayFromSettings(&CServiceSettings::recognitionUrl);
}
