#pragma once

#include <memory>
#include <string>

#include "engine/CConvertSettings.h"
#include "engine/CTaskBase.h"

class CTaskResult;
class CVoiceToTextWorker;

// One audio or video file of the audio/video list to a transcript: picks the output path (stored
// in the job), sends WM_TASK_STARTED, runs a speech-to-text worker, writes a failure to the error
// log (the input path, "   VoiceToText errorMessage:" and the worker's text) and sends
// WM_TASK_DONE (kind 2) with the recognised text. A task stopped before it started sends only
// its stop record. Threads as CEngineTask.
class CTaskVoice : public CTaskBase {
public:
    // key: the job's input path.
    CTaskVoice(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key);
    ~CTaskVoice() override;

    bool Run() override;
    bool Stop() override;

private:
    std::unique_ptr<CTaskResult> NewRecord(const CMediaTextJob& job) const;

    const CConvertSettings m_settings;
    const std::wstring m_key;
    std::unique_ptr<CVoiceToTextWorker> m_worker;  // guarded by the worker lock until made
};
