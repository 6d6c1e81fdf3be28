#pragma once

#include <atomic>

#include "engine/IEngineContext.h"

class CCloudCredentials;

// The engine context of the running program: credentials from the maker's application server,
// tokens from the speech vendor's token host (cached per account), the gateway from the
// service settings. The business object owns one and keeps doneCreatDir current.
// Threads: the credential record is borrowed and, like it, used by one conversion worker at a
// time; doneCreatDir may be set from the UI thread while a worker reads it.
class CCloudEngineContext : public IEngineContext {
public:
    explicit CCloudEngineContext(CCloudCredentials* credentials) : m_credentials(credentials) {}

    bool GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId, std::string* accessKeySecret,
                              std::string* appKey) override;
    bool RefetchSpeechCredentials() override;
    bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret,
                           std::string* token) override;
    CNlsGateway GetSynthesisGateway() override;
    bool GetBaiduCredentials(std::string* appId, std::string* secretKey, std::string* apiKey) override;
    bool RefetchBaiduCredentials() override;
    bool GetRecognitionCredentials(SpeechCredentialSet set, const std::wstring& language, std::string* accessKeyId,
                                   std::string* accessKeySecret, std::string* appKey) override;
    CNlsGateway GetRecognitionGateway() override;
    int GetDoneCreatDir() override { return m_doneCreatDir.load(); }

    void SetDoneCreatDir(int value) { m_doneCreatDir.store(value); }

private:
    CCloudCredentials* m_credentials;
    std::atomic<int> m_doneCreatDir{1};
};
