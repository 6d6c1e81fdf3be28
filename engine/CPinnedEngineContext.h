#pragma once

#include "engine/IEngineContext.h"

// An engine context whose "doneCreatDir" value is the one a task copied when it was queued; every
// other question goes to the engine's own context. Lives in the task; the same threads as the
// context it forwards to.
class CPinnedEngineContext : public IEngineContext {
public:
    CPinnedEngineContext(IEngineContext* context, int doneCreatDir)
        : m_context(context),
          m_doneCreatDir(doneCreatDir) {}

    bool GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId, std::string* accessKeySecret,
                              std::string* appKey) override {
        return m_context && m_context->GetSpeechCredentials(set, accessKeyId, accessKeySecret, appKey);
    }
    bool RefetchSpeechCredentials() override { return m_context && m_context->RefetchSpeechCredentials(); }
    bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret,
                           std::string* token) override {
        return m_context && m_context->EnsureSpeechToken(accessKeyId, accessKeySecret, token);
    }
    CNlsGateway GetSynthesisGateway() override { return m_context ? m_context->GetSynthesisGateway() : CNlsGateway(); }
    bool GetBaiduCredentials(std::string* appId, std::string* secretKey, std::string* apiKey) override {
        return m_context && m_context->GetBaiduCredentials(appId, secretKey, apiKey);
    }
    bool RefetchBaiduCredentials() override { return m_context && m_context->RefetchBaiduCredentials(); }
    bool GetRecognitionCredentials(SpeechCredentialSet set, const std::wstring& language, std::string* accessKeyId,
                                   std::string* accessKeySecret, std::string* appKey) override {
        return m_context && m_context->GetRecognitionCredentials(set, language, accessKeyId, accessKeySecret, appKey);
    }
    CNlsGateway GetRecognitionGateway() override {
        return m_context ? m_context->GetRecognitionGateway() : CNlsGateway();
    }
    int GetDoneCreatDir() override { return m_doneCreatDir; }

private:
    IEngineContext* m_context;  // borrowed; null answers every question with "unknown"
    const int m_doneCreatDir;
};
