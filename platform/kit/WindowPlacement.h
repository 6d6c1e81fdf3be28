#pragma once

#include "platform/kit/render/CRect.h"
#include "platform/kit/render/CSize.h"

namespace SOUI {

// Whether the user may size the window (and so the placement may shrink it).
enum class Sizing { Fixed, Resizable };

// Where a top-level window of `size` goes when it is centred over `area` (its owner's
// rectangle, or the work area itself) on a monitor whose work area is `workArea`, all in screen
// pixels. A window the user may size that is larger than the work area shrinks to it, but never
// below `minSize`; whatever it then measures, its top-left corner stays inside the work area
// (never left of it or above it), so that its caption can be reached. An empty work area
// leaves the centred rectangle as it is.
CRect CenteredPlacement(const CSize& size, const CRect& area, const CRect& workArea, const CSize& minSize,
                        Sizing sizing);

}  // namespace SOUI
