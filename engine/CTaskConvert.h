#pragma once

#include <memory>

#include "engine/CConvertSettings.h"
#include "engine/CTaskBase.h"

class CTextToVoiceWorker;

// One text run: speaks the speech script into the chosen audio format with a text-to-speech
// worker, writes a failure to the error log ("TextToVoice errorMessage:" and the worker's text)
// and sends WM_TASK_DONE (kind 0) to the main window. Threads as CEngineTask; the worker lives
// until the task goes.
class CTaskConvert : public CTaskBase {
public:
    CTaskConvert(CTaskEnvironment environment, const CConvertSettings& settings);
    ~CTaskConvert() override;

    bool Run() override;
    bool Stop() override;

private:
    const CConvertSettings m_settings;
    std::unique_ptr<CTextToVoiceWorker> m_worker;  // guarded by the worker lock until made
};
