/*
 * Runs one audio or video job, keyed by its input path, to a transcript. Run first writes the
 * chosen output path back into the shared job table and sends the start record, then builds a
 * voice-to-text worker and sends a done record with its text and error. When no worker is made, or
 * its run fails, the transcript's name is given back if nothing was written under it. Stop stops a
 * live worker; if none exists and the stop record can be claimed, it sends that record itself.
 */
#include "engine/CTaskVoice.h"

#include "engine/CTaskResult.h"
#include "engine/CVoiceToTextWorker.h"
#include "engine/EngineMessages.h"

CTaskVoice::CTaskVoice(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key)
    : CTaskBase(std::move(environment)),
      m_settings(settings),
      m_key(std::move(key)) {}

CTaskVoice::~CTaskVoice() = default;

// Each record carries the key, the job's text file as its first text and the media kind; Run
// builds a fresh one for the start record and another for the done record.
std::unique_ptr<CTaskResult> CTaskVoice::NewRecord(const CMediaTextJob& job) const {
    auto record = std::make_unique<CTaskResult>();
    record->key = m_key;
    record->firstText = job.textFile;
    record->kind = CTaskResult::kKindMedia;
    return record;
}

bool CTaskVoice::Run() {
    if (!m_mediaJobs)
        return true;
    CMediaTextJob job = m_mediaJobs->Get(m_key);
    // The job is stored back so later readers of the job table see the output path.
    job.outputFile = MakeOutputPath(job.path, m_settings.m_outputFolder, m_settings.m_transcriptFormat);
    m_mediaJobs->Set(m_key, job);
    SendRecord(WM_TASK_STARTED, NewRecord(job));

    auto record = NewRecord(job);
    record->secondText = job.outputFile;
    // When made is false no worker ran: only the reservation is handed back and the done record
    // goes out without result or error text.
    const bool made = CreateWorkerUnlessStopped(m_worker, [&] {
        auto worker = std::make_unique<CVoiceToTextWorker>(job, m_settings.m_recognitionLanguage, GetContext());
        worker->SetProgressHandler(GetEnvironment().progress);
        return worker;
    });
    if (made) {
        // A true run is stored as 1 and anything else as 0.
        record->success = m_worker->Run() ? 1 : 0;
        if (!record->success) {
            // Stopped, failed or ended with the program: the name reserved for the transcript
            // is given back unless something was written under it.
            DropEmptyReservation(job.outputFile);
            WriteErrorLine(m_key + L"   VoiceToText errorMessage:" + m_worker->GetError() + L"\n");
        }
        record->resultText = m_worker->GetText();
        record->errorText = m_worker->GetError();
    } else {
        DropEmptyReservation(job.outputFile);
    }
    SendRunRecord(WM_TASK_DONE, std::move(record));
    return true;
}

bool CTaskVoice::Stop() {
    if (StopWorker(m_worker, [](CVoiceToTextWorker& worker) { worker.Stop(); }))
        return true;
    // ClaimStopRecord decides which side reports the stop, so the stop is never reported twice.
    if (!ClaimStopRecordOfUnstartedTask())
        return true;  // a started run reports the stop itself
    SendStopRecord(NewRecord(m_mediaJobs ? m_mediaJobs->Get(m_key) : CMediaTextJob()));
    return true;
}
