#pragma once

#include "platform/catchhelper/IDumpCatchMgr.h"

// The crash-dump manager of our own "catchhelper.so". Registering the first
// observer installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT
// and gives the registering thread an alternate signal stack, so that a stack
// overflow there can still be reported (other threads report on their own
// stacks). On a crash the handler builds the record from the signal and the
// machine context, tells the observer once per process and then re-raises the
// signal with its default action, so the process ends as it would have
// without the library. A crash inside the observer ends the process at once
// by its own signal.
// RegisterObserver may be called from any thread; the observer is read inside
// the handler without a lock.
class CDumpCatchMgr final : public IDumpCatchMgr {
public:
    void RegisterObserver(CDumpCatchObserverBase* observer) override;
};
