#pragma once

#include <memory>
#include <string>

#include "engine/CTaskBase.h"

class CTranslateWorker;

// A translation of a text through the translation service; sends WM_TRANSLATE_DONE with the
// translated text (success 0 translated, -1 failed; 0 and no text when stopped before the work).
// A failure that no stop caused is written to the error log: the job's key, "   Translate
// errorMessage:" and the worker's reason.
// The service's key is used only inside the worker's signature. Threads as CEngineTask.
class CTaskTranslate : public CTaskBase {
public:
    struct Request {
        std::wstring keyText;     // the audio/video job's key, sent back as the record's key
        std::wstring secondText;  // sent back as the record's second text
        std::wstring sourceText;  // what is translated
        std::string targetLanguage;
        std::wstring appId;
        std::wstring appKey;
        int tries = 0;
    };

    CTaskTranslate(CTaskEnvironment environment, Request request);
    ~CTaskTranslate() override;

    bool Run() override;
    bool Stop() override;

private:
    const Request m_request;
    std::unique_ptr<CTranslateWorker> m_worker;  // guarded by the worker lock until made
};
