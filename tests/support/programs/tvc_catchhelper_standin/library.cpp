// Faulty stand-ins for the crash library "catchhelper.so": one without the
// export (STANDIN_WITHOUT_EXPORT) and one whose export returns null.
#include "platform/catchhelper/IDumpCatchMgr.h"

#ifdef STANDIN_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) int catchHelperStandInPresent() { return 1; }
#else
extern "C" __attribute__((visibility("default"))) IDumpCatchMgrExportInterface* getBLLDumpCatchMgrExportInterface() {
    return nullptr;
}
#endif
