#pragma once

#include <memory>
#include <string>

#include "engine/CConvertSettings.h"
#include "engine/CTaskLongBase.h"

class CLongTextToVoiceWorker;
class CTaskResult;

// One document of the long-text list to an audio file: picks the output path (stored in the
// job), sends WM_TASK_STARTED, runs a long-text worker, writes a failure to the error log
// ("BaiduTextToVoice errorMessage:" and the worker's text) and sends WM_TASK_DONE (kind 1). A task
// stopped before it started sends only its stop record. Threads as CEngineTask.
class CTaskLongConvert : public CTaskLongBase {
public:
    // key: the job's input path.
    CTaskLongConvert(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key);
    ~CTaskLongConvert() override;

    bool Run() override;
    bool Stop() override;

private:
    std::unique_ptr<CTaskResult> NewRecord() const;

    const CConvertSettings m_settings;
    const std::wstring m_key;
    std::unique_ptr<CLongTextToVoiceWorker> m_worker;  // guarded by the worker lock until made
};
