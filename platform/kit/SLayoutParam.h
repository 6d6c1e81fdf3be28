#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kit/SLayoutSize.h"

// Where a window sits in its parent, as its attributes say.
//
// "pos" has two or four items, x1,y1[,x2,y2]. An item is one of:
//   N     offset from the parent's client left (x) or top (y); "-N" (also
//         "-0") measures from the right or bottom edge instead
//   [N    from the previous sibling's right (x) or bottom (y) edge
//   {N    from the previous sibling's left (x) or top (y) edge
//   |N    from the parent's centre line
//   P%    P percent of the parent's client width or height
//   @N    (x2 and y2 only) the width or height itself
// With two items the size comes from "size", "width" and "height":
// -1 wraps the content, -2 fills the parent, 0 collapses the window.
// "offset" "fx,fy" then shifts the window by those fractions of its own
// size ("-0.5,-0.5" centres it on the point).
//
// In a linear layout: "weight" shares the space left over, "layout_gravity"
// aligns across the line, "extend" (or "margin") "l,t,r,b" keeps room around.
namespace SOUI {

struct SPosItem {
    enum class Kind { Normal, PrevFar, PrevNear, Center, Percent, Size };
    Kind kind = Kind::Normal;
    bool fromEnd = false;  // "-N": from the right or bottom edge
    SLayoutSize offset;
    float percent = 0.0f;
};

enum class Gravity { Default, Start, Center, End };

struct SLayoutParam {
    std::vector<SPosItem> pos;  // 0, 2 or 4 items
    SLayoutSize width{SLayoutSize::kWrapContent, LayoutUnit::Px};
    SLayoutSize height{SLayoutSize::kWrapContent, LayoutUnit::Px};
    bool widthSet = false;
    bool heightSet = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float weight = 0.0f;
    Gravity gravity = Gravity::Default;
    SLayoutSize extend[4];  // left, top, right, bottom

    // Each answers false for a malformed value and then changes nothing.
    bool ParsePos(const std::wstring& value);
    bool ParseSize(const std::wstring& value);
    bool ParseWidth(const std::wstring& value);
    bool ParseHeight(const std::wstring& value);
    bool ParseOffset(const std::wstring& value);
    bool ParseExtend(const std::wstring& value);
};

// "left", "top", "center", "right", "bottom" (and "start", "end").
std::optional<Gravity> ParseGravity(const std::wstring& value);

}  // namespace SOUI
