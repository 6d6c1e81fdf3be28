/*
 * Holds a region as a cairo integer rectangle set (m_rects) intersected with a list of
 * round-rectangle and ellipse shapes (m_shapes). The shapes are kept exact, so clipping can follow
 * their curves. An AND only appends shapes. Other combinations first call Flatten, which turns the
 * shapes into one-pixel-high spans (ShapeToRows) and intersects those into m_rects. Queries that
 * need pixels flatten a clone, leaving the region's own shapes intact.
 */
#include "platform/kit/render/CKitRegion.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/kit/render/ShapePaths.h"

namespace SOUI {

namespace {

// cairo describes a rectangle as x, y, width, height, while CRect stores its right and bottom
// edges.
cairo_rectangle_int_t ToCairo(const CRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// Applies mode (not RGN_COPY) to target with operand.
void CombineRows(cairo_region_t* target, const cairo_region_t* operand, int mode) {
    // Any other mode, RGN_COPY included, leaves target unchanged.
    switch (mode) {
    case RGN_AND:
        cairo_region_intersect(target, operand);
        break;
    case RGN_OR:
        cairo_region_union(target, operand);
        break;
    case RGN_XOR:
        cairo_region_xor(target, operand);
        break;
    case RGN_DIFF:
        cairo_region_subtract(target, operand);
        break;
    default:
        break;
    }
}

}  // namespace

CKitRegion::CKitRegion() : m_rects(cairo_region_create()) {}

CKitRegion::~CKitRegion() { cairo_region_destroy(m_rects); }

RegionPtr CKitRegion::Create() { return RegionPtr(new CKitRegion()); }

RegionPtr CKitRegion::CreateRect(const CRect& rect) {
    RegionPtr region = Create();
    region->CombineRect(rect, RGN_COPY);
    return region;
}

// Uniting with the new, empty set copies the rectangles; the shapes are copied as values.
RegionPtr CKitRegion::Clone() const {
    RegionPtr copy = Create();
    cairo_region_union(copy->m_rects, m_rects);
    copy->m_shapes = m_shapes;
    return copy;
}

void CKitRegion::Clear() {
    cairo_region_destroy(m_rects);
    m_rects = cairo_region_create();
    m_shapes.clear();
}

void CKitRegion::CombineRect(const CRect& rect, int mode) {
    CRect r = rect;
    r.NormalizeRect();
    // COPY drops the old shapes as well. An empty rectangle leaves the region empty.
    if (mode == RGN_COPY) {
        Clear();
        if (!r.IsRectEmpty()) {
            const cairo_rectangle_int_t c = ToCairo(r);
            cairo_region_union_rectangle(m_rects, &c);
        }
        return;
    }
    // A rectangle ANDed in keeps the shapes; any other combination needs the
    // shapes as pixels first.
    if (mode != RGN_AND && !m_shapes.empty())
        Flatten();
    // An empty rectangle becomes an empty operand. AND then empties the region, while OR, XOR and
    // DIFF leave it as it was.
    cairo_region_t* operand = r.IsRectEmpty() ? cairo_region_create() : nullptr;
    if (!operand) {
        const cairo_rectangle_int_t c = ToCairo(r);
        operand = cairo_region_create_rectangle(&c);
    }
    CombineRows(m_rects, operand, mode);
    cairo_region_destroy(operand);
}

void CKitRegion::CombineRoundRect(const CRect& rect, CSize radius, int mode) {
    CRect r = rect;
    r.NormalizeRect();
    CombineShape({Shape::RoundRect, r, radius}, mode);
}

void CKitRegion::CombineEllipse(const CRect& rect, int mode) {
    CRect r = rect;
    r.NormalizeRect();
    CombineShape({Shape::Ellipse, r, {}}, mode);
}

void CKitRegion::CombineShape(const ShapePart& part, int mode) {
    // The region becomes the shape's bounding rectangle, kept only where the shape is.
    if (mode == RGN_COPY) {
        CombineRect(part.rect, RGN_COPY);
        if (!part.rect.IsRectEmpty())
            m_shapes.push_back(part);
        return;
    }
    // Each shape lies inside its own rectangle, so ANDing the rectangle and then keeping the shape
    // gives the exact intersection. A region already empty does not keep the shape.
    if (mode == RGN_AND) {
        CombineRect(part.rect, RGN_AND);
        if (!IsEmpty())
            m_shapes.push_back(part);
        return;
    }
    Flatten();
    cairo_region_t* rows = ShapeToRows(part);
    CombineRows(m_rects, rows, mode);
    cairo_region_destroy(rows);
}

void CKitRegion::CombineRegion(const CKitRegion& other, int mode) {
    // When other is this, flattening or clearing this would change the operand partway through; a
    // copy keeps the operand fixed.
    if (&other == this) {
        RegionPtr copy = Clone();
        CombineRegion(*copy, mode);
        return;
    }
    if (mode == RGN_COPY) {
        Clear();
        cairo_region_union(m_rects, other.m_rects);
        m_shapes = other.m_shapes;
        return;
    }
    // Intersecting the rectangles and concatenating the shape lists gives the intersection of both
    // regions.
    if (mode == RGN_AND) {
        cairo_region_intersect(m_rects, other.m_rects);
        m_shapes.insert(m_shapes.end(), other.m_shapes.begin(), other.m_shapes.end());
        return;
    }
    Flatten();
    RegionPtr flat = other.Clone();
    flat->Flatten();
    CombineRows(m_rects, flat->m_rects, mode);
}

// Builds one span per pixel row, covering the pixels whose centres lie in the shape. For an
// ellipse at (0,0,10,10), rx = ry = 5. Row 0 has dy = -4.5 and half = 5 x sqrt(0.19), about 2.18,
// giving x0 = 3 and x1 = 7. That row is pixels 3 to 6.
cairo_region_t* CKitRegion::ShapeToRows(const ShapePart& part) {
    cairo_region_t* rows = cairo_region_create();
    const CRect& r = part.rect;
    if (r.IsRectEmpty())
        return rows;
    const double width = r.Width();
    const double height = r.Height();
    // Radii are capped at half the width and height, so the corner ellipses never cross.
    double rx = part.shape == Shape::Ellipse ? width / 2 : std::min<double>(part.radius.cx, width / 2);
    double ry = part.shape == Shape::Ellipse ? height / 2 : std::min<double>(part.radius.cy, height / 2);
    // A zero or negative radius makes the shape a plain rectangle.
    if (rx <= 0 || ry <= 0)
        rx = ry = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        const double centreY = y + 0.5;
        int x0 = r.left;
        int x1 = r.right;
        if (rx > 0) {
            // Rows in the corner bands follow the corner ellipses; the rest is full width.
            double dy = 0;
            if (centreY < r.top + ry)
                dy = centreY - (r.top + ry);
            else if (centreY > r.bottom - ry)
                dy = centreY - (r.bottom - ry);
            if (dy != 0) {
                // Pixels whose centres lie inside the corner ellipses (half-axes
                // rx, ry) and the straight part between them. An ellipse is the
                // round rectangle whose radii are half its size.
                if (std::abs(dy) >= ry)
                    continue;
                const double half = rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
                // Pixel x is kept when its centre x + 0.5 lies between the two corner arcs; ceil
                // and floor pick the first and last such pixel.
                x0 = int(std::ceil(r.left + rx - half - 0.5));
                x1 = int(std::floor(r.right - rx + half - 0.5)) + 1;
            }
        }
        if (x1 > x0) {
            const cairo_rectangle_int_t row{x0, y, x1 - x0, 1};
            cairo_region_union_rectangle(rows, &row);
        }
    }
    return rows;
}

// Leaves m_rects holding exactly the pixels of the region.
void CKitRegion::Flatten() {
    for (const ShapePart& part : m_shapes) {
        cairo_region_t* rows = ShapeToRows(part);
        cairo_region_intersect(m_rects, rows);
        cairo_region_destroy(rows);
    }
    m_shapes.clear();
}

void CKitRegion::Offset(int dx, int dy) {
    cairo_region_translate(m_rects, dx, dy);
    for (ShapePart& part : m_shapes)
        part.rect.OffsetRect(dx, dy);
}

// When shapes exist, they may exclude every rectangle, so only flattened rectangles can tell.
bool CKitRegion::IsEmpty() const {
    if (cairo_region_is_empty(m_rects))
        return true;
    if (m_shapes.empty())
        return false;
    return GetRects().empty();
}

// Rebuilds each shape's spans on every call.
bool CKitRegion::PtInRegion(CPoint pt) const {
    if (!cairo_region_contains_point(m_rects, pt.x, pt.y))
        return false;
    for (const ShapePart& part : m_shapes) {
        cairo_region_t* rows = ShapeToRows(part);
        const bool inside = cairo_region_contains_point(rows, pt.x, pt.y);
        cairo_region_destroy(rows);
        if (!inside)
            return false;
    }
    return true;
}

// True for any overlap, not only full containment.
bool CKitRegion::RectInRegion(const CRect& rect) const {
    if (rect.IsRectEmpty())
        return false;
    RegionPtr flat = Clone();
    flat->Flatten();
    const cairo_rectangle_int_t c = ToCairo(rect);
    return cairo_region_contains_rectangle(flat->m_rects, &c) != CAIRO_REGION_OVERLAP_OUT;
}

// Flattens a clone only when shapes exist; an empty region gives an empty CRect.
CRect CKitRegion::GetRgnBox() const {
    cairo_region_t* rects = m_rects;
    RegionPtr flat;
    if (!m_shapes.empty()) {
        flat = Clone();
        flat->Flatten();
        rects = flat->m_rects;
    }
    if (cairo_region_is_empty(rects))
        return CRect();
    cairo_rectangle_int_t box;
    cairo_region_get_extents(rects, &box);
    return CRect(box.x, box.y, box.x + box.width, box.y + box.height);
}

std::vector<CRect> CKitRegion::GetRects() const {
    RegionPtr flat = Clone();
    flat->Flatten();
    std::vector<CRect> out;
    const int n = cairo_region_num_rectangles(flat->m_rects);
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(flat->m_rects, i, &c);
        out.emplace_back(c.x, c.y, c.x + c.width, c.y + c.height);
    }
    return out;
}

// Replaces the current path and narrows the existing clip. cairo_clip uses up each path, so each
// shape's path is clipped on its own, smooth edges included. Empty rectangles leave nothing
// drawable.
void CKitRegion::ClipCairo(cairo_t* cr) const {
    cairo_new_path(cr);
    const int n = cairo_region_num_rectangles(m_rects);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(m_rects, i, &c);
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
    }
    cairo_clip(cr);
    for (const ShapePart& part : m_shapes) {
        if (part.shape == Shape::Ellipse)
            AppendEllipsePath(cr, part.rect);
        else
            AppendRoundRectPath(cr, part.rect, part.radius);
        cairo_clip(cr);
    }
}

// Adds the flattened rectangles, with stepped pixel edges, to whatever path cr already holds.
void CKitRegion::AppendPath(cairo_t* cr) const {
    for (const CRect& r : GetRects())
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
}

}  // namespace SOUI
