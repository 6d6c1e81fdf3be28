/*
 * Runs a trial preview of one long-text job, keyed by its input path. Run builds a trial-mode
 * worker for the job unless a stop came first, then keeps the worker's text source for the job. It
 * plays the mixed or plain PCM file only when synthesis succeeded and no stop came. Every path out
 * of Run puts the page's trial button back to idle.
 */
#include "engine/CTaskLongTry.h"

#include "engine/CLongTextToVoiceWorker.h"
#include "engine/CTaskTryListen.h"
#include "engine/TrialListenTexts.h"

CTaskLongTry::CTaskLongTry(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key)
    : CTaskLongBase(std::move(environment)),
      m_settings(settings),
      m_key(std::move(key)) {}

CTaskLongTry::~CTaskLongTry() = default;

bool CTaskLongTry::Run() {
    if (m_longJobs) {
        const CLongTextJob job = m_longJobs->Get(m_key);
        const bool made = CreateWorkerUnlessStopped(m_worker, [&] {
            return std::make_unique<CLongTextToVoiceWorker>(m_settings.m_audio, job,
                                                            CLongTextToVoiceWorker::Mode::Trial, GetContext());
        });
        const bool spoken = made && m_worker->Run();
        // The text source is kept whenever a worker was made, even when its Run failed.
        if (made)
            KeepTextSource(m_key, job, m_worker->GetTextSource());
        if (spoken && !GetStopFlag()) {
            SendTrialState(CTaskTryListen::kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonPlaying));
            // Music needs both the flag and a file name: with m_addMusic set and an empty
            // m_musicFile, srcPcmFile is played.
            const bool withMusic = m_settings.m_audio.m_addMusic && !m_settings.m_audio.m_musicFile.empty();
            PlayAndWait(withMusic ? job.mixPcmFile : job.srcPcmFile);
        }
    }
    SendTrialState(CTaskTryListen::kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonIdle));
    return true;
}

bool CTaskLongTry::Stop() {
    if (StopWorker(m_worker, [](CLongTextToVoiceWorker& worker) { worker.Stop(); }))
        return true;
    // Stopped while it waited for a worker: no Run will bring the button back from "加载中".
    if (ClaimStopRecordOfUnstartedTask())
        SendTrialState(CTaskTryListen::kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonIdle));
    return true;
}
