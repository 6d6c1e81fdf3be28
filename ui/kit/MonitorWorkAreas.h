#pragma once

#include <functional>
#include <vector>

#include "platform/kit/render/CRect.h"

// The work areas of the display's monitors (screen pixels), the primary
// monitor first: the thread's back end's list, unless another source is
// installed (tests install fake monitors this way). UI thread only.
namespace SOUI {

using MonitorWorkAreasSource = std::function<std::vector<CRect>()>;

std::vector<CRect> GetMonitorWorkAreas();
// Installs the source (empty: the back end's list); answers the previous one.
MonitorWorkAreasSource SetMonitorWorkAreasSource(MonitorWorkAreasSource source);

}  // namespace SOUI
