/*
 * Plays a short trial of the speech script for one source and reports its end to whoever asked.
 * Run synthesizes only when a script exists, plays the mix or the voice PCM, and then always sends
 * the end message. Stop aborts a running worker.
 */
#include "engine/CTaskTryListen.h"

#include "engine/CSpeechScript.h"
#include "engine/CTextToVoiceWorker.h"
#include "engine/TrialListenTexts.h"

CTaskTryListen::CTaskTryListen(CTaskEnvironment environment, const CConvertSettings& settings, int source, int request)
    : CTaskBase(std::move(environment)),
      m_settings(settings),
      m_source(source),
      m_request(request) {}

CTaskTryListen::~CTaskTryListen() = default;

bool CTaskTryListen::Synthesize() {
    const bool made = CreateWorkerUnlessStopped(m_worker, [this] {
        return std::make_unique<CTextToVoiceWorker>(m_script, m_settings.m_mode, m_source, GetContext());
    });
    // Synthesis counts as failed when a stop came during the worker's run, so nothing is played.
    return made && m_worker->Run() && !GetStopFlag();
}

void CTaskTryListen::SendEnd() const {
    // The text page gets the idle button text, while other sources get their own request value
    // back as lParam, with the source as wParam.
    if (m_source == kSourcePage)
        SendTrialState(kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonIdle));
    else
        SendTrialState(static_cast<WPARAM>(m_source), m_request);
}

bool CTaskTryListen::Run() {
    if (m_script && Synthesize()) {
        if (m_source == kSourcePage)
            SendTrialState(kSourcePage, reinterpret_cast<LPARAM>(kTrialButtonPlaying));
        // Only the text page mixes in music; a role row or voice sample always plays voicePcmFile.
        const bool withMusic = m_source == kSourcePage && m_script->addMusic && !m_script->musicFile.empty();
        PlayAndWait(withMusic ? m_script->mixPcmFile : m_script->voicePcmFile);
    }
    SendEnd();
    return true;
}

bool CTaskTryListen::Stop() {
    if (StopWorker(m_worker, [](CTextToVoiceWorker& worker) { worker.Abort(); }))
        return true;
    // Stopped while it waited for a worker: no Run will report the end, so the button that
    // reads "加载中" (or the tile or row that shows loading) comes back here.
    if (ClaimStopRecordOfUnstartedTask())
        SendEnd();
    return true;
}
