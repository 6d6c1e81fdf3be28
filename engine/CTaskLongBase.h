#pragma once

#include "engine/CEngineTask.h"
#include "engine/CLockedTaskList.h"

// Base of the tasks of the long-text list: the long-text job list, borrowed from the task
// manager, which outlives its tasks; it locks itself. Null by default.
class CTaskLongBase : public CEngineTask {
public:
    explicit CTaskLongBase(CTaskEnvironment environment) : CEngineTask(std::move(environment)) {}

    void SetLongTextJobs(CLongTextJobList* jobs) { m_longJobs = jobs; }

protected:
    // Keeps what the worker learnt about the job's text work file in the listed job, unless the
    // job was replaced meanwhile (then its work files are other ones).
    void KeepTextSource(const std::wstring& key, const CLongTextJob& job, const CFileStamp& source) {
        if (m_longJobs)
            m_longJobs->Change(key, [&](CLongTextJob& listed) {
                if (listed.textFile == job.textFile)
                    listed.textSource = source;
            });
    }

    CLongTextJobList* m_longJobs = nullptr;
};
