#pragma once

#include <string>

#include "net/cloud/CNlsSynthesizer.h"

// Which of the two speech-service credential sets of the maker's reply.
enum class SpeechCredentialSet {
    First,   // the reply's "trial" set
    Second,  // the reply's "commercial" set
};

// What a conversion worker reads from the engine that runs it: credentials, the speech token,
// the gateway and the output settings. The business object implements it; tests pass a fake.
// Thread rule: called on the one active conversion worker; the implementation guards what it
// shares with the UI thread.
class IEngineContext {
public:
    virtual ~IEngineContext() = default;

    // The access key id, secret and app key of a set; false when the set is not known.
    virtual bool GetSpeechCredentials(SpeechCredentialSet set, std::string* accessKeyId, std::string* accessKeySecret,
                                      std::string* appKey) = 0;
    // Fetches the speech credentials again from the maker's server; false when that failed.
    virtual bool RefetchSpeechCredentials() = 0;
    // A token for the account, reused while it is fresh; false when none could be had.
    virtual bool EnsureSpeechToken(const std::string& accessKeyId, const std::string& accessKeySecret,
                                   std::string* token) = 0;
    // The synthesis gateway's address and bounds (from the service settings).
    virtual CNlsGateway GetSynthesisGateway() = 0;
    // The long-text service's account (Baidu AppID, SecretKey, APIKey); false when none is known.
    virtual bool GetBaiduCredentials(std::string* appId, std::string* secretKey, std::string* apiKey) = 0;
    // Fetches the long-text service's account again from the maker's server; false when that
    // failed.
    virtual bool RefetchBaiduCredentials() = 0;
    // As GetSpeechCredentials with the project key of a recognition language: the set's Appkey
    // for "zh", its EnAppkey for any other language.
    virtual bool GetRecognitionCredentials(SpeechCredentialSet set, const std::wstring& language,
                                           std::string* accessKeyId, std::string* accessKeySecret,
                                           std::string* appKey) = 0;
    // The flash-recognition service's full address and bounds (from the service settings).
    virtual CNlsGateway GetRecognitionGateway() = 0;
    // The "doneCreatDir" setting: non-zero puts outputs into the product-named subfolder.
    virtual int GetDoneCreatDir() = 0;
};
