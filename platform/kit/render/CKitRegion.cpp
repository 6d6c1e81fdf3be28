#include "platform/kit/render/CKitRegion.h"

#include <cairo.h>

namespace SOUI {

// FIXME: shapes follow; rectangles work.
CKitRegion::CKitRegion() : m_rects(cairo_region_create()) {}
CKitRegion::~CKitRegion() { cairo_region_destroy(m_rects); }
RegionPtr CKitRegion::Create() { return RegionPtr(new CKitRegion()); }
RegionPtr CKitRegion::CreateRect(const CRect& rect) {
    RegionPtr r = Create();
    r->CombineRect(rect, RGN_OR);
    return r;
}
RegionPtr CKitRegion::Clone() const {
    RegionPtr r = Create();
    cairo_region_union(r->m_rects, m_rects);
    r->m_shapes = m_shapes;
    return r;
}
void CKitRegion::CombineRect(const CRect& rect, int mode) {
    if (rect.IsRectEmpty()) return;
    cairo_rectangle_int_t r{rect.left, rect.top, rect.Width(), rect.Height()};
    cairo_region_union_rectangle(m_rects, &r);
}
void CKitRegion::CombineRoundRect(const CRect& rect, CSize radius, int mode) {}
void CKitRegion::CombineEllipse(const CRect& rect, int mode) {}
void CKitRegion::CombineRegion(const CKitRegion& other, int mode) {}
void CKitRegion::Clear() {
    cairo_region_destroy(m_rects);
    m_rects = cairo_region_create();
    m_shapes.clear();
}
void CKitRegion::Offset(int dx, int dy) { cairo_region_translate(m_rects, dx, dy); }
bool CKitRegion::IsEmpty() const { return cairo_region_is_empty(m_rects); }
bool CKitRegion::PtInRegion(CPoint pt) const { return cairo_region_contains_point(m_rects, pt.x, pt.y); }
bool CKitRegion::RectInRegion(const CRect& rect) const { return false; }
CRect CKitRegion::GetRgnBox() const {
    cairo_rectangle_int_t r;
    cairo_region_get_extents(m_rects, &r);
    return CRect(r.x, r.y, r.x + r.width, r.y + r.height);
}
std::vector<CRect> CKitRegion::GetRects() const { return {}; }
void CKitRegion::ClipCairo(cairo_t* cr) const {}
void CKitRegion::AppendPath(cairo_t* cr) const {}
void CKitRegion::Flatten() {}
cairo_region_t* CKitRegion::ShapeToRows(const ShapePart& part) { return cairo_region_create(); }
void CKitRegion::CombineShape(const ShapePart& part, int mode) {}

}  // namespace SOUI
