#pragma once

#include <functional>
#include <vector>

#include "platform/kit/render/CRect.h"

// The work areas of the display's monitors (screen pixels), the primary
// monitor first. The kit's back ends tell only the work area of one
// monitor, so that one stands for all unless a source of the whole list is
// installed (tests install fake monitors this way). UI thread only.
namespace SOUI {

using MonitorWorkAreasSource = std::function<std::vector<CRect>()>;

std::vector<CRect> GetMonitorWorkAreas();
// Installs the source (empty: the back end's one work area); answers the previous one.
MonitorWorkAreasSource SetMonitorWorkAreasSource(MonitorWorkAreasSource source);

}  // namespace SOUI
