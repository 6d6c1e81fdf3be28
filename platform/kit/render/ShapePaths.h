#pragma once

#include "platform/kit/render/CRect.h"

typedef struct _cairo cairo_t;

// Outlines shared by the region and the render target, added to cairo's
// current path as closed sub-paths (the rectangle's edges, not pixel centres).
namespace SOUI {

// Radii larger than half the rectangle are cut to half; a radius of 0 on either
// axis gives the plain rectangle.
void AppendRoundRectPath(cairo_t* cr, double x, double y, double width, double height, double rx, double ry);
void AppendEllipsePath(cairo_t* cr, double x, double y, double width, double height);
inline void AppendRoundRectPath(cairo_t* cr, const CRect& r, CSize radius) {
    AppendRoundRectPath(cr, r.left, r.top, r.Width(), r.Height(), radius.cx, radius.cy);
}
inline void AppendEllipsePath(cairo_t* cr, const CRect& r) {
    AppendEllipsePath(cr, r.left, r.top, r.Width(), r.Height());
}

}  // namespace SOUI
