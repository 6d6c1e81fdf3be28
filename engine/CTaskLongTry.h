#pragma once

#include <memory>
#include <string>

#include "engine/CConvertSettings.h"
#include "engine/CTaskLongBase.h"

class CLongTextToVoiceWorker;

// A trial listening of a document of the long-text list: a long-text worker speaks the first
// characters into the job's PCM work files, the preview plays them (the mix when the settings
// add music) until it ends or the task is stopped, and WM_TRYLISTEN_STATE (wParam 2, lParam the
// button text, "停止播放" while playing) reports the state. A synthesis that fails or a preview
// that cannot play ends the task with its end message at once. Threads as CEngineTask.
class CTaskLongTry : public CTaskLongBase {
public:
    // key: the job's input path.
    CTaskLongTry(CTaskEnvironment environment, const CConvertSettings& settings, std::wstring key);
    ~CTaskLongTry() override;

    bool Run() override;
    bool Stop() override;

private:
    const CConvertSettings m_settings;
    const std::wstring m_key;
    std::unique_ptr<CLongTextToVoiceWorker> m_worker;  // guarded by the worker lock until made
};
