/*
 * Pure rectangle arithmetic for placing top-level windows, with no state. SizeOnWorkArea is the
 * shared step: CenteredPlacement and FittedPlacement both size through it, then clamp the top-left
 * corner into the work area. MinSizeOnWorkArea gives callers a minimum that fits the work area.
 * ScaleFittingWorkArea picks a layout scale by asking the caller what size each step needs.
 */
#include "platform/kit/WindowPlacement.h"

#include <algorithm>

#include "platform/kit/SLayoutSize.h"

namespace SOUI {

namespace {

// For a window the user may size, `size` shrunk to the work area, but not below `minSize`.
CSize SizeOnWorkArea(const CSize& size, const CRect& workArea, const CSize& minSize, Sizing sizing) {
    CSize placed = size;
    // The minimum is applied after the shrink, so it wins: work area 800 wide, size 1000, minimum
    // 900 gives 900.
    if (!workArea.IsRectEmpty() && sizing == Sizing::Resizable) {
        placed.cx = std::max(std::min(placed.cx, workArea.Width()), minSize.cx);
        placed.cy = std::max(std::min(placed.cy, workArea.Height()), minSize.cy);
    }
    return placed;
}

}  // namespace

CSize MinSizeOnWorkArea(const CSize& minSize, const CRect& workArea) {
    if (workArea.IsRectEmpty())
        return minSize;
    return CSize(std::min(minSize.cx, workArea.Width()), std::min(minSize.cy, workArea.Height()));
}

int ScaleFittingWorkArea(int scale, const CRect& workArea, const std::function<CSize(int)>& neededAt) {
    // Steps drop by 25 while above 100. From 200 it tries 200, 175, 150 and 125; 100 is returned
    // without calling neededAt.
    int step = NormalizeScale(scale);
    if (workArea.IsRectEmpty())
        return step;
    for (; step > 100; step -= 25) {
        const CSize needed = neededAt(step);
        if (needed.cx <= workArea.Width() && needed.cy <= workArea.Height())
            break;
    }
    return step;
}

CRect CenteredPlacement(const CSize& size, const CRect& area, const CRect& workArea, const CSize& minSize,
                        Sizing sizing) {
    const CSize placed = SizeOnWorkArea(size, workArea, minSize, sizing);
    // Integer halving: an area from 0 to 1920 with a width of 1000 gives x = 460.
    int x = area.left + (area.Width() - placed.cx) / 2;
    int y = area.top + (area.Height() - placed.cy) / 2;
    if (!workArea.IsRectEmpty()) {
        // Only the left and top edges are held; a window wider than the work area runs past its
        // right edge.
        x = std::max(x, workArea.left);
        y = std::max(y, workArea.top);
    }
    return CRect(CPoint(x, y), placed);
}

CRect FittedPlacement(const CRect& wanted, const CRect& workArea, const CSize& minSize, Sizing sizing) {
    const CSize grown(std::max(wanted.Width(), minSize.cx), std::max(wanted.Height(), minSize.cy));
    const CSize placed = SizeOnWorkArea(grown, workArea, minSize, sizing);
    int x = wanted.left;
    int y = wanted.top;
    if (!workArea.IsRectEmpty()) {
        // First pulled left so its right edge ends inside the work area, then the max makes the
        // left edge win when the window is wider than the work area.
        x = std::max(std::min(x, workArea.right - placed.cx), workArea.left);
        y = std::max(std::min(y, workArea.bottom - placed.cy), workArea.top);
    }
    return CRect(CPoint(x, y), placed);
}

}  // namespace SOUI
