/*
 * Answers the work areas from an installed source function, otherwise from the thread's back end.
 * The source is a function-local static that SetMonitorWorkAreasSource swaps out.
 */
#include "ui/kit/MonitorWorkAreas.h"

#include <utility>

#include "platform/kit/IKitBackend.h"

namespace SOUI {
namespace {

MonitorWorkAreasSource& Source() {
    static MonitorWorkAreasSource source;
    return source;
}

}  // namespace

std::vector<CRect> GetMonitorWorkAreas() {
    if (Source())
        return Source()();
    if (IKitBackend* backend = GetThreadBackend())
        return backend->GetMonitorWorkAreas();
    // The list is empty when there is neither a source nor a back end.
    return {};
}

MonitorWorkAreasSource SetMonitorWorkAreasSource(MonitorWorkAreasSource source) {
    return std::exchange(Source(), std::move(source));
}

}  // namespace SOUI
