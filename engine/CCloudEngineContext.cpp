#include "engine/CCloudEngineContext.h"

#include "net/CCloudCredentials.h"
#include "net/CServiceSettings.h"
#include "net/SpeechToken.h"

bool CCloudEngineContext::GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId,
                                               std::string* accessKeySecret, std::string* appKey) {
    const CAliAccountSet& values = set == SpeechCredentialSet::First ? m_credentials->first : m_credentials->second;
    *accessKeyId = values.AccessKeyID;
    *accessKeySecret = values.AccessKeySecret;
    *appKey = values.Appkey;
    return !values.AccessKeyID.empty();
}

bool CCloudEngineContext::RefetchSpeechCredentials() { return m_credentials->FetchAli() == 1; }

bool CCloudEngineContext::EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret,
                                            std::string* token) {
    if (accessKeyId.empty() || !::EnsureSpeechToken(accessKeyId, accessKeySecret))
        return false;
    *token = SpeechTokenCache::Instance().Token(accessKeyId);
    return !token->empty();
}

CNlsGateway CCloudEngineContext::GetSynthesisGateway() {
    const auto settings = CServiceSettings::Current();
    CNlsGateway gateway;
    gateway.url = settings->synthesisUrl;
    gateway.caFile = settings->caFile;
    gateway.connectTimeoutMs = settings->connectTimeoutMs;
    gateway.stallLimitMs = settings->gatewayReplyMs;
    gateway.taskLimitMs = settings->synthesisTaskLimitMs;
    return gateway;
}
