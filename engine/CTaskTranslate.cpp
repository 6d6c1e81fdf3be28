/*
 * Translates one text for an audio/video row and answers with exactly one WM_TRANSLATE_DONE
 * record, which carries the row's key and second text back. When a worker was made, a nonzero Run
 * counts as translated and success is 0 with the result text. Otherwise success is -1 and the
 * error text is filled in.
 */
#include "engine/CTaskTranslate.h"

#include "engine/CTaskResult.h"
#include "engine/CTranslateWorker.h"
#include "engine/EngineMessages.h"

CTaskTranslate::CTaskTranslate(CTaskEnvironment environment, Request request)
    : CTaskBase(std::move(environment)),
      m_request(std::move(request)) {}

CTaskTranslate::~CTaskTranslate() = default;

bool CTaskTranslate::Run() {
    auto record = std::make_unique<CTaskResult>();
    record->key = m_request.keyText;
    record->secondText = m_request.secondText;
    const bool made = CreateWorkerUnlessStopped(m_worker, [this] {
        return std::make_unique<CTranslateWorker>(m_request.sourceText, m_request.appId, m_request.appKey,
                                                  m_request.targetLanguage, m_request.tries);
    });
    if (made) {
        const bool translated = m_worker->Run() != 0;
        record->success = translated ? 0 : -1;
        // A failed run has no result to apply, only its reason.
        if (translated)
            record->resultText = m_worker->GetResult();
        record->errorText = m_worker->GetErrorText();
        // The job's path first, as a failed transcription of the same row writes its line.
        if (!translated && !GetStopFlag())
            WriteErrorLine(record->key + L"   Translate errorMessage:" + record->errorText + L"\n");
    }
    // Set on every path, so a task stopped before its worker was made still sends a media record
    // with success 0.
    record->kind = CTaskResult::kKindMedia;
    SendRunRecord(WM_TRANSLATE_DONE, std::move(record));
    return true;
}

bool CTaskTranslate::Stop() {
    StopWorker(m_worker, [](CTranslateWorker& worker) { worker.Stop(); });
    return true;
}
