#pragma once

#include "platform/catchhelper/DumpCatchTypes.h"

// What "catchhelper.so" calls on the program's crash observer. The slots of
// the table are the contract between the program and the library: the crash
// first, the destructor, then the preset of the report's form fields.
// Texts are NUL-terminated narrow texts that live for the call.
class CDumpCatchObserverBase {
public:
    // Called on the crashing thread, inside the library's signal handler.
    // pointers may be null; dumpText is the library's description of the crash.
    virtual int OnException(DUMP_EXCEPTION_POINTERS* pointers, const char* dumpText) = 0;
    virtual ~CDumpCatchObserverBase() = default;
    virtual void SetReportFields(const char* vform, const char* uid, const char* mcode) = 0;
};
