/*
 * Converts one listed long-text document on the task's thread. The job is read from the list by
 * key, given its output path, written back and announced with WM_TASK_STARTED. A long-text worker
 * then runs on a copy of that job; afterwards its text-source stamp goes back to the list and the
 * result record follows.
 */
#include "engine/CTaskLongConvert.h"

#include "engine/CLongTextToVoiceWorker.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"

CTaskLongConvert::CTaskLongConvert(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key)
    : CTaskLongBase(std::move(environment)),
      m_settings(settings),
      m_key(std::move(key)) {}

CTaskLongConvert::~CTaskLongConvert() = default;

std::unique_ptr<CTaskResult> CTaskLongConvert::NewRecord() const {
    auto record = std::make_unique<CTaskResult>();
    record->key = m_key;
    record->kind = CTaskResult::kKindLongText;
    return record;
}

bool CTaskLongConvert::Run() {
    // Without a job list the task sends no record at all.
    if (!m_longJobs)
        return true;
    CLongTextJob job = m_longJobs->Get(m_key);
    // The worker gets this copy, so the output path must be in it before the worker is made; Set
    // puts the same path in the listed job.
    job.outputFile = MakeOutputPath(job.path, m_settings.m_outputFolder, m_settings.m_audio.m_format);
    m_longJobs->Set(m_key, job);
    SendRecord(WM_TASK_STARTED, NewRecord());

    auto record = NewRecord();
    const bool made = CreateWorkerUnlessStopped(m_worker, [&] {
        auto worker = std::make_unique<CLongTextToVoiceWorker>(m_settings.m_audio, job,
                                                               CLongTextToVoiceWorker::Mode::Convert, GetContext());
        worker->SetProgressHandler(GetEnvironment().progress);
        return worker;
    });
    if (made) {
        record->success = m_worker->Run() ? 1 : 0;
        record->errorText = m_worker->GetErrorText();
        // Kept after a failure as well: a failed document conversion has reset the stamp to
        // unknown, so the list stops offering the old text file.
        KeepTextSource(m_key, job, m_worker->GetTextSource());
        // A stop leaves the error text empty and writes nothing to the log.
        if (!record->errorText.empty())
            WriteErrorLine(L"BaiduTextToVoice errorMessage:" + record->errorText + L"\n");
    } else {
        // No worker was made, so nothing else removes an empty output file reserved under the new
        // path.
        DropEmptyReservation(job.outputFile);
    }
    SendRunRecord(WM_TASK_DONE, std::move(record));
    return true;
}

bool CTaskLongConvert::Stop() {
    // True when a worker exists; that worker's Run then sends the record.
    if (StopWorker(m_worker, [](CLongTextToVoiceWorker& worker) { worker.Stop(); }))
        return true;
    if (!ClaimStopRecordOfUnstartedTask())
        return true;  // a started run reports the stop itself
    SendStopRecord(NewRecord());
    return true;
}
