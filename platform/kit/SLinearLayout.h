#pragma once

#include "platform/kit/render/CSize.h"

namespace SOUI {

class SWindow;

// Places children one after another along a line (horizontal or vertical)
// inside the parent's client rectangle, "interval" apart, each with its
// "extend" room around it. Sizes along the line: fixed, wrap content, or a
// share of the room left over by "weight" (a child that fills the parent
// along the line counts as weight 1). Across the line: fixed, wrap content or
// the whole line, aligned by the child's "layout_gravity" or else the
// parent's "gravity"; without weights the parent's "gravity" also places the
// group along the line. Hidden children and children of size 0 x 0 take no room.
class SLinearLayout {
public:
    static void Layout(SWindow* parent, bool vertical);
    static CSize Measure(SWindow* parent, bool vertical, int wid, int hei);
};

}  // namespace SOUI
