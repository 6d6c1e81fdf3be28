/*
 * Runs one text run on the task's thread: makes a text-to-speech worker over the borrowed speech
 * script unless a stop came first, runs it, logs a failure text and sends the run record to the
 * main window.
 */
#include "engine/CTaskConvert.h"

#include "engine/CTaskResult.h"
#include "engine/CTextToVoiceWorker.h"
#include "engine/EngineMessages.h"

namespace {

// The speech service's texts of a finished synthesis: they are no failure.
bool IsSuccessText(const std::wstring& text) { return text == L"0" || text == L"20000000"; }

}  // namespace

CTaskConvert::CTaskConvert(CTaskEnvironment environment, const CConvertSettings& settings)
    : CTaskBase(std::move(environment)),
      m_settings(settings) {}

CTaskConvert::~CTaskConvert() = default;

bool CTaskConvert::Run() {
    int result = 0;
    std::wstring error;
    // No script, or a stop before the worker is made, leaves made false, result 0 and the error
    // text empty.
    const bool made = m_script && CreateWorkerUnlessStopped(m_worker, [this] {
                          auto worker = std::make_unique<CTextToVoiceWorker>(
                              m_script, m_settings.m_mode, CTextToVoiceWorker::kConvertTrialKind, GetContext());
                          worker->SetProgressHandler(GetEnvironment().progress);
                          return worker;
                      });
    if (made) {
        result = m_worker->Run();
        error = m_worker->GetErrorText();
    }
    // An empty text is not a success code either, so a run that made no worker still writes the
    // prefix line to the log.
    if (!IsSuccessText(error))
        WriteErrorLine(L"TextToVoice errorMessage:" + error + L"\n");
    auto record = std::make_unique<CTaskResult>();
    record->success = result;
    // "0" and "20000000" end up as an empty error text in the record.
    record->errorText = IsSuccessText(error) ? std::wstring() : error;
    record->kind = CTaskResult::kKindText;
    SendRunRecord(WM_TASK_DONE, std::move(record));
    return true;
}

bool CTaskConvert::Stop() {
    StopWorker(m_worker, [](CTextToVoiceWorker& worker) { worker.Abort(); });
    return true;
}
