// The export of "catchhelper.so": one export interface for the process.
#include <type_traits>

#include "platform/catchhelper/CDumpCatchMgr.h"

namespace {

class CDumpCatchMgrExport final : public IDumpCatchMgrExportInterface {
public:
    IDumpCatchMgr* GetDumpCatchMgr() override { return &m_manager; }

private:
    CDumpCatchMgr m_manager;
};

static_assert(std::is_trivially_destructible_v<CDumpCatchMgrExport>);

}  // namespace

extern "C" __attribute__((visibility("default"))) IDumpCatchMgrExportInterface* getBLLDumpCatchMgrExportInterface() {
    // Trivially destructible, so a crash during the process's exit still finds it whole.
    static CDumpCatchMgrExport exported;
    return &exported;
}
