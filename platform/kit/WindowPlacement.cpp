#include "platform/kit/WindowPlacement.h"

#include <algorithm>

namespace SOUI {

CRect CenteredPlacement(const CSize& size, const CRect& area, const CRect& workArea, const CSize& minSize,
                        Sizing sizing) {
    CSize placed = size;
    const bool bounded = !workArea.IsRectEmpty();
    if (bounded && sizing == Sizing::Resizable) {
        placed.cx = std::max(std::min(placed.cx, workArea.Width()), minSize.cx);
        placed.cy = std::max(std::min(placed.cy, workArea.Height()), minSize.cy);
    }
    int x = area.left + (area.Width() - placed.cx) / 2;
    int y = area.top + (area.Height() - placed.cy) / 2;
    if (bounded) {
        x = std::max(x, workArea.left);
        y = std::max(y, workArea.top);
    }
    return CRect(CPoint(x, y), placed);
}

}  // namespace SOUI
