#pragma once

#include "engine/CEngineTask.h"
#include "engine/CLockedTaskList.h"

class CSpeechScript;

// Base of the tasks of the text page and the audio/video list: the speech script of a text run
// or trial, and the audio/video job list. Both are borrowed from the task manager, which
// outlives its tasks; each locks itself. Null by default.
class CTaskBase : public CEngineTask {
public:
    explicit CTaskBase(CTaskEnvironment environment) : CEngineTask(std::move(environment)) {}

    void SetSpeechScript(CSpeechScript* script) { m_script = script; }
    void SetMediaJobs(CMediaTextJobList* jobs) { m_mediaJobs = jobs; }

protected:
    CSpeechScript* m_script = nullptr;
    CMediaTextJobList* m_mediaJobs = nullptr;
};
