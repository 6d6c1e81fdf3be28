/*
 * In-memory IEngineContext for worker tests. Credential getters copy fixed values out of a map and
 * fields. Refetch calls only bump an atomic counter and run an optional hook. Gateways and
 * doneCreatDir are public fields that a test sets before a run. The speech sets and the long-text
 * account are read under one mutex. The refetch methods take no lock, so a refetch hook may call
 * SetBaiduAccount without deadlocking.
 */
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/IEngineContext.h"

// The engine as a conversion worker sees it, without a business object: two fixed credential
// sets ("id-1"/"secret-1"/"app-1" and "id-2"/...), tokens "token-of-<id>", a gateway address and
// the doneCreatDir value, the long-text account "baidu-app"/"baidu-secret"/"baidu-api-key".
// Counts refetches; a hook runs on each refetch (on the worker thread).
class CFakeEngineContext : public IEngineContext {
public:
    CFakeEngineContext() {
        m_sets[SpeechCredentialSet::First] = {"id-1", "secret-1", "app-1"};
        m_sets[SpeechCredentialSet::Second] = {"id-2", "secret-2", "app-2"};
    }

    // A set with no entry gets a default Set through operator[], so its empty id makes this return
    // false.
    bool GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId, std::string* accessKeySecret,
                              std::string* appKey) override {
        std::lock_guard lock(m_mutex);
        const Set& values = m_sets[set];
        *accessKeyId = values.id;
        *accessKeySecret = values.secret;
        *appKey = values.app;
        return !values.id.empty();
    }

    // The counter is atomic because the worker thread bumps it while the test thread reads it.
    // Nothing is reloaded, so a retry sees the same values unless the hook replaced them.
    bool RefetchSpeechCredentials() override {
        ++refetches;
        if (onRefetch)
            onRefetch();
        return true;
    }

    // Any non-empty id yields "token-of-" plus that id. The secret is ignored.
    bool EnsureSpeechToken(const std::string& accessKeyId, const std::string&, std::string* token) override {
        if (accessKeyId.empty())
            return false;
        *token = "token-of-" + accessKeyId;
        return true;
    }

    CNlsGateway GetSynthesisGateway() override { return gateway; }

    // Success depends on the API key alone: an empty app id or secret still returns true.
    bool GetBaiduCredentials(std::string* appId, std::string* secretKey, std::string* apiKey) override {
        std::lock_guard lock(m_mutex);
        *appId = baiduAppId;
        *secretKey = baiduSecretKey;
        *apiKey = baiduApiKey;
        return !baiduApiKey.empty();
    }

    bool RefetchBaiduCredentials() override {
        ++baiduRefetches;
        if (onBaiduRefetch)
            onBaiduRefetch();
        return true;
    }

    // Replaces the long-text account (any thread).
    void SetBaiduAccount(std::string appId, std::string secretKey, std::string apiKey) {
        std::lock_guard lock(m_mutex);
        baiduAppId = std::move(appId);
        baiduSecretKey = std::move(secretKey);
        baiduApiKey = std::move(apiKey);
    }

    // Appkey for "zh", "<Appkey>-en" otherwise.
    bool GetRecognitionCredentials(SpeechCredentialSet set, const std::wstring& language, std::string* accessKeyId,
                                   std::string* accessKeySecret, std::string* appKey) override {
        const bool known = GetSpeechCredentials(set, accessKeyId, accessKeySecret, appKey);
        // For example, set First with language "en" yields appKey "app-1-en", while "zh" leaves
        // "app-1".
        if (language != L"zh")
            *appKey += "-en";
        return known;
    }
    CNlsGateway GetRecognitionGateway() override { return recognitionGateway; }
    int GetDoneCreatDir() override { return doneCreatDir; }

    // These public fields are read without the mutex.
    CNlsGateway gateway;
    CNlsGateway recognitionGateway;
    int doneCreatDir = 0;
    std::atomic<int> refetches{0};
    std::function<void()> onRefetch;
    std::atomic<int> baiduRefetches{0};
    std::function<void()> onBaiduRefetch;

private:
    struct Set {
        std::string id, secret, app;
    };
    // Guards m_sets as well as the long-text account.
    std::mutex m_mutex;
    std::map<SpeechCredentialSet, Set> m_sets;
    // The long-text account; guarded by m_mutex.
    std::string baiduAppId = "baidu-app";
    std::string baiduSecretKey = "baidu-secret";
    std::string baiduApiKey = "baidu-api-key";
};
