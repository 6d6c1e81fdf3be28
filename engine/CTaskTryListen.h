#pragma once

#include <memory>

#include "engine/CConvertSettings.h"
#include "engine/CTaskBase.h"

class CTextToVoiceWorker;

// A trial listening of the speech script: a text-to-speech worker speaks the first characters
// into the script's PCM work files, the preview plays them (the mix with the music for the text
// page's trial when it has music) until it ends or the task is stopped, and WM_TRYLISTEN_STATE
// reports the end. The source says what is heard and how the end is reported: 2 the text page
// (wParam 2, lParam the button text, "停止播放" while playing), 1 a role row, 0 and 4 a voice
// sample of the voice picker (wParam the source, lParam the request). A synthesis that fails or a
// preview that cannot play ends the task with its end message at once; a task stopped before
// it started sends its end message from Stop. Threads as CEngineTask; the player lives on the
// task's thread.
class CTaskTryListen : public CTaskBase {
public:
    static constexpr int kSourcePicker = 0;
    static constexpr int kSourceRole = 1;
    static constexpr int kSourcePage = 2;
    static constexpr int kSourcePickerEmotion = 4;

    CTaskTryListen(CTaskEnvironment environment, const CConvertSettings& settings, int source, int request);
    ~CTaskTryListen() override;

    bool Run() override;
    bool Stop() override;

private:
    bool Synthesize();
    // WM_TRYLISTEN_STATE that the trial has ended.
    void SendEnd() const;

    const CConvertSettings m_settings;
    const int m_source;
    const int m_request;
    std::unique_ptr<CTextToVoiceWorker> m_worker;  // guarded by the worker lock until made
};
