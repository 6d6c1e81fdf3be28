#pragma once

#include "platform/kit/render/CSize.h"

namespace SOUI {

class SWindow;

// Places children by their "pos", "size" and "offset" (SLayoutParam.h)
// inside the parent's client rectangle, in child order, so that "[" and "{"
// can refer to the previous sibling's place. Hidden children keep no place.
class SAnchorLayout {
public:
    static void Layout(SWindow* parent);
    // The room the children take from the client's top-left corner; wid and
    // hei are the client's width and height when known (else -1).
    static CSize Measure(SWindow* parent, int wid, int hei);
};

}  // namespace SOUI
