/*
 * Appends rounded-rectangle and ellipse outlines to cairo's path by tracing unit-circle arcs under
 * a translated and scaled matrix; restoring the matrix afterwards leaves the placed points
 * unchanged.
 */
#include "platform/kit/render/ShapePaths.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

namespace SOUI {

void AppendRoundRectPath(cairo_t* cr, double x, double y, double width, double height, double rx, double ry) {
    if (width <= 0 || height <= 0)
        return;
    // Clamping keeps opposite corners from overlapping: width 10 and rx 8 give rx 5, so the two
    // top arcs meet mid-edge.
    rx = std::min(rx, width / 2);
    ry = std::min(ry, height / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, width, height);
        return;
    }
    // Each corner is a quarter of an ellipse: a unit arc under a scaled matrix.
    auto corner = [cr, rx, ry](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // A new sub-path keeps the first arc from being joined by a line to an earlier current point.
    cairo_new_sub_path(cr);
    corner(x + width - rx, y + ry, -M_PI / 2);
    corner(x + width - rx, y + height - ry, 0);
    corner(x + rx, y + height - ry, M_PI / 2);
    corner(x + rx, y + ry, M_PI);
    cairo_close_path(cr);
}

void AppendEllipsePath(cairo_t* cr, double x, double y, double width, double height) {
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, y + height / 2);
    cairo_scale(cr, width / 2, height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

}  // namespace SOUI
