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
    CLongTextJobList* m_longJobs = nullptr;
};
