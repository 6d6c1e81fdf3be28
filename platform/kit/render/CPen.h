#pragma once

#include "platform/kit/render/CColor.h"
#include "platform/kit/render/DrawModes.h"

namespace SOUI {

// How outlines and lines are stroked: colour, width in pixels, style.
struct CPen {
    CColor color = CColor(0, 0, 0);
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

}  // namespace SOUI
