#pragma once

#include <functional>

#include "platform/kit/render/CRect.h"
#include "platform/kit/render/CSize.h"

namespace SOUI {

// Whether the user may size the window (and so the placement may shrink it).
enum class Sizing { Fixed, Resizable };

// A window's minimum size as it can be kept on a monitor whose work area is `workArea`: never
// wider or taller than the work area, so that a window laid out larger than its screen can be
// sized to fit on it. An empty work area leaves the minimum as it is.
CSize MinSizeOnWorkArea(const CSize& minSize, const CRect& workArea);

// The scale a window is laid out at on a monitor of `scale` percent whose work area is
// `workArea`: the largest of the kit's steps (NormalizeScale), from `scale` down to 100, at
// which what the window needs (`neededAt` of that step, in pixels) fits the work area; 100 when
// none does. An empty work area keeps `scale` (as a step).
int ScaleFittingWorkArea(int scale, const CRect& workArea, const std::function<CSize(int)>& neededAt);

// Where a top-level window of `size` goes when it is centred over `area` (its owner's
// rectangle, or the work area itself) on a monitor whose work area is `workArea`, all in screen
// pixels. A window the user may size that is larger than the work area shrinks to it, but never
// below `minSize`; whatever it then measures, its top-left corner stays inside the work area
// (never left of it or above it), so that its caption can be reached. An empty work area
// leaves the centred rectangle as it is.
CRect CenteredPlacement(const CSize& size, const CRect& area, const CRect& workArea, const CSize& minSize,
                        Sizing sizing);

// Where a window asked to take `wanted` goes on a monitor whose work area is `workArea` (after
// a change of scale, say): it is first grown to `minSize`; a window the user may size then
// shrinks to the work area, but never below `minSize`; it is moved left and up as far as it
// needs to end inside the work area, but its top-left corner never leaves it. An empty work
// area leaves the grown rectangle as it is.
CRect FittedPlacement(const CRect& wanted, const CRect& workArea, const CSize& minSize, Sizing sizing);

}  // namespace SOUI
