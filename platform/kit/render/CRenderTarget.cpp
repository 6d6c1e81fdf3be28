/*
 * Draws onto a cairo image surface: fills, outlines, lines, whole bitmaps, 9-patch images, Pango
 * text, clips and alpha layers. A target holds one cairo context over a surface it references; it
 * is made for a new bitmap (the one kind marked resizable), an existing bitmap, or an ARGB32 image
 * surface. Clips and layers share one stack, m_stack, and PopClip or PopLayer does nothing unless
 * the top entry is of its kind. The viewport origin lives in m_origin and is put back as a
 * translation after each cairo_restore or group pop. Text is laid out by CTextLayout with the
 * selected font and drawn in the text colour.
 */
#include "platform/kit/render/CRenderTarget.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/render/CairoFilter.h"
#include "platform/kit/render/CTextLayout.h"
#include "platform/kit/render/ShapePaths.h"

namespace SOUI {

namespace {

// Swaps reversed edges so that callers may give the corners in either order.
CRect Normalized(CRect r) {
    r.NormalizeRect();
    return r;
}

// Splits [from, to) of a source into corner, middle and corner lengths for a
// destination [dstFrom, dstTo): the corners keep their size unless the
// destination is too small for both, when they shrink in proportion.
void GridLines(int from, int to, int marginA, int marginB, int dstFrom, int dstTo, int src[4], int dst[4]) {
    const int length = to - from;
    // Clamping keeps the two margins from overlapping in the source: with length 8 and margins 6
    // and 6, marginA stays 6 and marginB becomes 2.
    marginA = std::clamp(marginA, 0, length);
    marginB = std::clamp(marginB, 0, length - marginA);
    const int dstLength = dstTo - dstFrom;
    int a = marginA;
    int b = marginB;
    // Example: margins 10 and 20 into a destination 15 long give 10 + 20 > 15, so a = round(10 *
    // 15 / 30) = 5 and b = 10. The divisor is positive here because it exceeds dstLength, which is
    // at least zero for the normalized rectangles passed in.
    if (a + b > dstLength) {
        a = int(std::lround(double(marginA) * dstLength / (marginA + marginB)));
        b = dstLength - a;
    }
    // Each array holds four cut positions that bound three spans: the first margin, the middle and
    // the second margin.
    src[0] = from;
    src[1] = from + marginA;
    src[2] = to - marginB;
    src[3] = to;
    dst[0] = dstFrom;
    dst[1] = dstFrom + a;
    dst[2] = dstTo - b;
    dst[3] = dstTo;
}

}  // namespace

// Takes over one surface reference that the caller has already added; bitmap keeps the pixels'
// owner alive, and ownSurface marks a target whose surface Resize may replace.
CRenderTarget::CRenderTarget(cairo_surface_t* surface, BitmapPtr bitmap, bool ownSurface)
    : m_surface(surface),
      m_bitmap(std::move(bitmap)),
      m_ownSurface(ownSurface),
      m_cr(cairo_create(surface)) {}

// The context goes before the surface reference is dropped; the flush makes drawing done through
// it visible to any other holder of the surface.
CRenderTarget::~CRenderTarget() {
    cairo_destroy(m_cr);
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
}

RenderTargetPtr CRenderTarget::Create(int width, int height) {
    BitmapPtr bitmap = CKitBitmap::Create(width, height);
    if (!bitmap)
        return nullptr;
    // The target holds its own surface reference beside the bitmap's, and is marked as owning its
    // surface so that it can be resized.
    return RenderTargetPtr(new CRenderTarget(cairo_surface_reference(bitmap->GetSurface()), bitmap, true));
}

RenderTargetPtr CRenderTarget::CreateForBitmap(const BitmapPtr& bitmap) {
    if (!bitmap)
        return nullptr;
    return RenderTargetPtr(new CRenderTarget(cairo_surface_reference(bitmap->GetSurface()), bitmap, false));
}

RenderTargetPtr CRenderTarget::CreateForSurface(cairo_surface_t* imageSurface) {
    // The target reads width, height, data and stride as an image surface and expects ARGB32
    // pixels, so anything else is refused.
    if (!imageSurface || cairo_surface_status(imageSurface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(imageSurface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(imageSurface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    return RenderTargetPtr(new CRenderTarget(cairo_surface_reference(imageSurface), nullptr, false));
}

CSize CRenderTarget::GetSize() const {
    return {cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}

BitmapPtr CRenderTarget::Snapshot() const {
    // Flushes first, so that drawing still queued in cairo is in the pixels handed to
    // CreateFromBits.
    cairo_surface_flush(m_surface);
    const CSize size = GetSize();
    return CKitBitmap::CreateFromBits(cairo_image_surface_get_data(m_surface), size.cx, size.cy,
                                      cairo_image_surface_get_stride(m_surface));
}

// Swaps in a fresh bitmap of the new size; the old content is not carried over, and all clips,
// layers and the origin are dropped while the font and text colour stay. If the bitmap cannot be
// made, the target is left as it was.
bool CRenderTarget::Resize(int width, int height) {
    if (!m_ownSurface)
        return false;
    BitmapPtr bitmap = CKitBitmap::Create(width, height);
    if (!bitmap)
        return false;
    // The old context is destroyed before the old surface reference is dropped, since a context
    // refers to its target.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
    m_bitmap = bitmap;
    m_surface = cairo_surface_reference(bitmap->GetSurface());
    m_cr = cairo_create(m_surface);
    m_stack.clear();
    m_origin = {};
    return true;
}

// ---- state ----

FontPtr CRenderTarget::SelectFont(FontPtr font) {
    // Hands back the previous font, so that a second call with it restores the old state.
    std::swap(font, m_font);
    return font;
}

CColor CRenderTarget::SetTextColor(CColor color) {
    std::swap(color, m_textColor);
    return color;
}

CPoint CRenderTarget::SetViewportOrg(CPoint origin) {
    // Returns the old origin; the matrix is rebuilt at once, so that the next drawing uses the new
    // one.
    std::swap(origin, m_origin);
    ApplyOrigin();
    return origin;
}

void CRenderTarget::OffsetViewportOrg(int dx, int dy) {
    m_origin.Offset(dx, dy);
    ApplyOrigin();
}

void CRenderTarget::ApplyOrigin() {
    // Resets to identity and then translates by the origin, so any other transform left on the
    // context is dropped.
    cairo_identity_matrix(m_cr);
    cairo_translate(m_cr, m_origin.x, m_origin.y);
}

// ---- clips and layers ----

template <class AppendPath>
void CRenderTarget::PushClipPath(int mode, AppendPath appendPath) {
    // Each clip saves cairo's state and records a Clip entry, so that PopClip's cairo_restore
    // brings back the clip in force before it.
    cairo_save(m_cr);
    m_stack.push_back({StackKind::Clip, 255});
    // RGN_COPY drops the clips below for as long as this entry lives; they return when it is
    // popped.
    if (mode == RGN_COPY)
        cairo_reset_clip(m_cr);
    cairo_new_path(m_cr);
    if (mode == RGN_DIFF) {
        // Everything that may be painted now, less the shape: the even-odd rule
        // leaves out what lies inside both outlines.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Example: with clip extents from 0,0 to 100,100 and a shape from 10,10 to 20,20, both
        // outlines enclose the shape's inside, so even-odd clips to the frame around it.
        cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
        cairo_rectangle(m_cr, x1, y1, x2 - x1, y2 - y1);
        appendPath();
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(m_cr);
        // Later fills on this entry share the state, so the default winding rule is put back.
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        return;
    }
    // RGN_OR and RGN_XOR cannot widen a clip that must stay inside the one
    // below it; they narrow it like RGN_AND.
    appendPath();
    cairo_clip(m_cr);
}

void CRenderTarget::PushClipRect(const CRect& rect, int mode) {
    const CRect r = Normalized(rect);
    PushClipPath(mode, [&] { cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height()); });
}

void CRenderTarget::PushClipRoundRect(const CRect& rect, CSize radius, int mode) {
    const CRect r = Normalized(rect);
    PushClipPath(mode, [&] { AppendRoundRectPath(m_cr, r, radius); });
}

void CRenderTarget::PushClipEllipse(const CRect& rect, int mode) {
    const CRect r = Normalized(rect);
    PushClipPath(mode, [&] { AppendEllipsePath(m_cr, r); });
}

void CRenderTarget::PushClipRegion(const CKitRegion& region, int mode) {
    // RGN_DIFF uses the region's outline with the even-odd frame; other modes let the region clip
    // cairo itself, which keeps its smooth shape edges, and RGN_OR or RGN_XOR also narrow the clip
    // here.
    if (mode == RGN_DIFF) {
        PushClipPath(mode, [&] { region.AppendPath(m_cr); });
        return;
    }
    cairo_save(m_cr);
    m_stack.push_back({StackKind::Clip, 255});
    if (mode == RGN_COPY)
        cairo_reset_clip(m_cr);
    region.ClipCairo(m_cr);
}

void CRenderTarget::PopClip() {
    // A pop that does not match the top entry, because the stack is empty or a layer is on top, is
    // ignored rather than unbalancing cairo's saved states.
    if (m_stack.empty() || m_stack.back().kind != StackKind::Clip)
        return;
    m_stack.pop_back();
    cairo_restore(m_cr);
    // The restore brings back the matrix saved at push time, which is stale if the origin has
    // moved since then.
    ApplyOrigin();
}

void CRenderTarget::PushLayer(uint8_t alpha) {
    // Drawing goes into a transparent group until PopLayer, and alpha is applied once to the whole
    // group, so overlapping strokes inside the layer fade as one.
    cairo_push_group_with_content(m_cr, CAIRO_CONTENT_COLOR_ALPHA);
    m_stack.push_back({StackKind::Layer, alpha});
}

void CRenderTarget::PopLayer() {
    if (m_stack.empty() || m_stack.back().kind != StackKind::Layer)
        return;
    const uint8_t alpha = m_stack.back().alpha;
    m_stack.pop_back();
    // The group becomes the source and is painted OVER what lies below it, scaled by the stored
    // alpha: 128 gives about half opacity.
    cairo_pop_group_to_source(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(m_cr, alpha / 255.0);
    ApplyOrigin();
}

CRect CRenderTarget::GetClipBox() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    // The extents are in user space, so the box is relative to the origin, and it is rounded
    // outward: an edge at 10.5 gives 10 on the left and 11 on the right.
    CRect box(int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2)));
    if (box.IsRectEmpty())
        return CRect();
    return box;
}

// Tests against the clip's bounding box, so a round clip may still hide all of a rectangle
// reported as visible.
bool CRenderTarget::IsRectVisible(const CRect& rect) const { return !(Normalized(rect) & GetClipBox()).IsRectEmpty(); }

// ---- fills and outlines ----

void CRenderTarget::SetSourceColor(CColor color, uint8_t alpha) {
    // The colour's own alpha and the extra alpha multiply: a colour of alpha 255 with extra alpha
    // 128 gives about 0.5.
    cairo_set_source_rgba(m_cr, color.Red() / 255.0, color.Green() / 255.0, color.Blue() / 255.0,
                          color.Alpha() / 255.0 * (alpha / 255.0));
}

void CRenderTarget::Clear(CColor color) {
    // The SOURCE operator replaces pixels instead of blending them, so even a transparent colour
    // clears; the whole clip area is painted, and the restore puts the operator back.
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColor(color);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void CRenderTarget::ClearRect(const CRect& rect, CColor color) {
    // Uses the same replacing fill as Clear, limited to the rectangle within the clip.
    const CRect r = Normalized(rect);
    if (r.IsRectEmpty())
        return;
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColor(color);
    cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void CRenderTarget::FillSolidRect(const CRect& rect, CColor color) {
    const CRect r = Normalized(rect);
    // Blending a fully transparent colour changes nothing, so it is skipped.
    if (r.IsRectEmpty() || color.Alpha() == 0)
        return;
    SetSourceColor(color);
    cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
    cairo_fill(m_cr);
}

void CRenderTarget::FillRoundRect(const CRect& rect, CSize radius, CColor color) {
    const CRect r = Normalized(rect);
    if (r.IsRectEmpty() || color.Alpha() == 0)
        return;
    SetSourceColor(color);
    cairo_new_path(m_cr);
    AppendRoundRectPath(m_cr, r, radius);
    cairo_fill(m_cr);
}

void CRenderTarget::FillEllipse(const CRect& rect, CColor color) {
    const CRect r = Normalized(rect);
    if (r.IsRectEmpty() || color.Alpha() == 0)
        return;
    SetSourceColor(color);
    cairo_new_path(m_cr);
    AppendEllipsePath(m_cr, r);
    cairo_fill(m_cr);
}

void CRenderTarget::FillRegion(const CKitRegion& region, CColor color) {
    if (color.Alpha() == 0)
        return;
    // The region becomes a temporary clip and the whole clip is painted, so a region cut by a
    // round shape keeps its smooth edge.
    cairo_save(m_cr);
    region.ClipCairo(m_cr);
    SetSourceColor(color);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void CRenderTarget::GradientFill(const CRect& rect, bool vertical, CColor from, CColor to) {
    const CRect r = Normalized(rect);
    if (r.IsRectEmpty())
        return;
    // The colour runs along one axis, from the near edge in from to the far edge in to; alpha 0 is
    // not skipped because either end may be visible.
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, r.top, 0, r.bottom)
                                        : cairo_pattern_create_linear(r.left, 0, r.right, 0);
    cairo_pattern_add_color_stop_rgba(pattern, 0, from.Red() / 255.0, from.Green() / 255.0, from.Blue() / 255.0,
                                      from.Alpha() / 255.0);
    cairo_pattern_add_color_stop_rgba(pattern, 1, to.Red() / 255.0, to.Green() / 255.0, to.Blue() / 255.0,
                                      to.Alpha() / 255.0);
    cairo_set_source(m_cr, pattern);
    cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
    cairo_fill(m_cr);
    // cairo_set_source holds its own reference to the pattern, so the local one is released once
    // the fill is done.
    cairo_pattern_destroy(pattern);
}

void CRenderTarget::Stroke(const CPen& pen) {
    // Strokes and consumes the current path, with widths below 1 raised to 1. The dashes scale
    // with the width: a 2-pixel Dash pen draws 6 on and 2 off, and Dot draws 2 on and 2 off. Solid
    // clears the dash explicitly, so that an earlier pen's pattern is not kept.
    const double width = std::max(1, pen.width);
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    const double dash[] = {3 * width, width};
    const double dot[] = {width, width};
    const double dashDot[] = {3 * width, width, width, width};
    switch (pen.style) {
    case PenStyle::Solid:
        cairo_set_dash(m_cr, nullptr, 0, 0);
        break;
    case PenStyle::Dash:
        cairo_set_dash(m_cr, dash, 2, 0);
        break;
    case PenStyle::Dot:
        cairo_set_dash(m_cr, dot, 2, 0);
        break;
    case PenStyle::DashDot:
        cairo_set_dash(m_cr, dashDot, 4, 0);
        break;
    }
    SetSourceColor(pen.color);
    cairo_stroke(m_cr);
}

void CRenderTarget::DrawRectangle(const CRect& rect, const CPen& pen) {
    const CRect r = Normalized(rect);
    const double w = std::max(1, pen.width);
    if (r.IsRectEmpty() || pen.color.Alpha() == 0)
        return;
    // When the borders would meet, as with width 3 on a rectangle 6 wide, the whole rectangle is
    // border and a fill draws it.
    if (r.Width() <= 2 * w || r.Height() <= 2 * w) {
        FillSolidRect(r, pen.color);  // all border, no inside
        return;
    }
    cairo_new_path(m_cr);
    // The path is inset by half the width so that the stroke stays inside rect: width 2 on 0,0 to
    // 10,10 strokes the path 1,1 to 9,9 and covers columns 0 to 1 and 8 to 9.
    cairo_rectangle(m_cr, r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w);
    Stroke(pen);
}

void CRenderTarget::DrawRoundRect(const CRect& rect, CSize radius, const CPen& pen) {
    const CRect r = Normalized(rect);
    const double w = std::max(1, pen.width);
    if (r.IsRectEmpty() || pen.color.Alpha() == 0)
        return;
    cairo_new_path(m_cr);
    // Inset like DrawRectangle, with each radius shrunk by half the width and floored at 0, so
    // that the stroke's outer edge keeps the requested corner: radius 8 with width 2 gives 7.
    AppendRoundRectPath(m_cr, r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w,
                        std::max(0.0, radius.cx - w / 2), std::max(0.0, radius.cy - w / 2));
    Stroke(pen);
}

void CRenderTarget::DrawEllipse(const CRect& rect, const CPen& pen) {
    const CRect r = Normalized(rect);
    const double w = std::max(1, pen.width);
    if (r.IsRectEmpty() || pen.color.Alpha() == 0)
        return;
    cairo_new_path(m_cr);
    // Inset by half the width so that the stroke stays within rect.
    AppendEllipsePath(m_cr, r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w);
    Stroke(pen);
}

void CRenderTarget::DrawLine(CPoint from, CPoint to, const CPen& pen) { DrawPolyline({from, to}, pen); }

void CRenderTarget::DrawPolyline(const std::vector<CPoint>& points, const CPen& pen) {
    if (points.size() < 2 || pen.color.Alpha() == 0)
        return;
    // Odd widths sit on pixel centres across the line, so a 1-pixel line covers
    // exactly one row or column; along the line, butt caps end it at the end
    // point, which is not drawn.
    const double half = (std::max(1, pen.width) % 2) ? 0.5 : 0.0;
    cairo_new_path(m_cr);
    for (size_t i = 0; i < points.size(); ++i) {
        const CPoint& p = points[i];
        double x = p.x, y = p.y;
        // A point takes its half-pixel shift from the segment it starts, and the last point from
        // the segment it ends; horizontal shifts y, vertical shifts x and slanted shifts both.
        // Example: width 1 from 0,5 to 10,5 is drawn at y 5.5 and fills row 5 for x from 0 to 9.
        const CPoint& neighbour = i + 1 < points.size() ? points[i + 1] : points[i - 1];
        if (neighbour.y == p.y)
            y += half;  // horizontal segment
        else if (neighbour.x == p.x)
            x += half;  // vertical segment
        else {
            x += half;
            y += half;
        }
        if (i == 0)
            cairo_move_to(m_cr, x, y);
        else
            cairo_line_to(m_cr, x, y);
    }
    Stroke(pen);
}

// ---- bitmaps ----

void CRenderTarget::DrawSurface(cairo_surface_t* surface, CSize surfaceSize, const CRect& dst, const CRect& src,
                                uint32_t expandMode, uint8_t alpha) {
    const CRect d = Normalized(dst);
    const CRect full(0, 0, surfaceSize.cx, surfaceSize.cy);
    // An empty src means the whole surface; otherwise src is cut down to the surface, and nothing
    // is drawn if nothing is left, if the destination is empty or if alpha is 0.
    const CRect s = src.IsRectEmpty() ? full : (Normalized(src) & full);
    if (d.IsRectEmpty() || s.IsRectEmpty() || alpha == 0)
        return;
    // A part of the surface is drawn through a sub-surface, so that filtering
    // and padding see only that part's pixels (no bleeding from a neighbouring
    // state of the same image).
    cairo_surface_t* part = s == full
                                ? cairo_surface_reference(surface)
                                : cairo_surface_create_for_rectangle(surface, s.left, s.top, s.Width(), s.Height());
    const uint32_t mode = ExpandModeOf(expandMode);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    // The clip to d keeps tiling, padding and the paint of the whole clip inside the destination.
    cairo_rectangle(m_cr, d.left, d.top, d.Width(), d.Height());
    cairo_clip(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_filter_t filter = CairoFilterFor(FilterLevelOf(expandMode));
    if (mode == kExpandStretch) {
        const bool sameSize = d.Width() == s.Width() && d.Height() == s.Height();
        // Stretch maps the part onto d, so a 10 by 10 part drawn 20 by 40 scales by 2 and 4. PAD
        // repeats the edge pixels so that filtering at the border does not fade into transparency.
        cairo_translate(m_cr, d.left, d.top);
        cairo_scale(m_cr, double(d.Width()) / s.Width(), double(d.Height()) / s.Height());
        cairo_set_source_surface(m_cr, part, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
        if (sameSize)
            filter = CAIRO_FILTER_NEAREST;  // a plain copy whatever the level
    } else {
        // Other modes draw at natural size from d's top-left: tile repeats the part across d, and
        // any other mode draws it once and leaves the rest of d untouched. These are pixel copies,
        // hence the nearest filter.
        cairo_set_source_surface(m_cr, part, d.left, d.top);
        cairo_pattern_set_extend(cairo_get_source(m_cr), mode == kExpandTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        filter = CAIRO_FILTER_NEAREST;
    }
    cairo_pattern_set_filter(cairo_get_source(m_cr), filter);
    if (alpha == 255)
        cairo_paint(m_cr);
    else
        cairo_paint_with_alpha(m_cr, alpha / 255.0);
    cairo_restore(m_cr);
    ApplyOrigin();
    // The part is released only after the restore has dropped the source pattern that used it.
    cairo_surface_destroy(part);
}

void CRenderTarget::DrawBitmapEx(const CRect& dst, const CKitBitmap* bitmap, const CRect& src, uint32_t expandMode,
                                 uint8_t alpha) {
    if (!bitmap)
        return;
    DrawSurface(bitmap->GetSurface(), bitmap->GetSize(), dst, src, expandMode, alpha);
}

void CRenderTarget::DrawBitmap(CPoint pt, const CKitBitmap* bitmap, uint8_t alpha) {
    if (!bitmap)
        return;
    // Draws the whole bitmap at its own size, with its top-left at pt.
    DrawSurface(bitmap->GetSurface(), bitmap->GetSize(), CRect(pt, bitmap->GetSize()), CRect(), kExpandUnscaled, alpha);
}

void CRenderTarget::DrawBitmap9Patch(const CRect& dst, const CKitBitmap* bitmap, const CRect& src, const CRect& margins,
                                     uint32_t expandMode, uint8_t alpha) {
    if (!bitmap)
        return;
    const CRect full(CPoint(), bitmap->GetSize());
    const CRect s = src.IsRectEmpty() ? full : (Normalized(src) & full);
    const CRect d = Normalized(dst);
    if (s.IsRectEmpty() || d.IsRectEmpty())
        return;
    int sx[4], dx[4], sy[4], dy[4];
    // Example: a source 30 wide with margins 10 and 10, drawn 100 wide, gives source cuts 0, 10,
    // 20, 30 and destination cuts 0, 10, 90, 100, so the middle column grows from 10 to 80 pixels.
    GridLines(s.left, s.right, margins.left, margins.right, d.left, d.right, sx, dx);
    GridLines(s.top, s.bottom, margins.top, margins.bottom, d.top, d.bottom, sy, dy);
    const uint32_t filter = FilterLevelOf(expandMode);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const CRect srcCell(sx[col], sy[row], sx[col + 1], sy[row + 1]);
            const CRect dstCell(dx[col], dy[row], dx[col + 1], dy[row + 1]);
            if (srcCell.IsRectEmpty() || dstCell.IsRectEmpty())
                continue;
            // Corners are stretched (kept at their size unless the destination is
            // too small); edges and the centre follow the expand mode.
            const bool corner = row != 1 && col != 1;
            // Because they use stretch, corners shrunk by GridLines are scaled down instead of
            // being cropped or tiled.
            const uint32_t mode = corner ? MakeExpandMode(kExpandStretch, filter) : expandMode;
            DrawSurface(bitmap->GetSurface(), bitmap->GetSize(), dstCell, srcCell, mode, alpha);
        }
    }
}

void CRenderTarget::AlphaBlend(const CRect& dst, const CRenderTarget& source, const CRect& src, uint8_t alpha) {
    if (&source == this) {
        // cairo cannot read the surface it writes: draw from a copy.
        BitmapPtr copy = Snapshot();
        if (copy)
            DrawBitmapEx(dst, copy.get(), src, MakeExpandMode(kExpandStretch, kFilterLow), alpha);
        return;
    }
    // Flushed so that drawing still pending on the other target is read; stretching with the low
    // filter maps src onto dst.
    cairo_surface_flush(source.m_surface);
    DrawSurface(source.m_surface, source.GetSize(), dst, src, MakeExpandMode(kExpandStretch, kFilterLow), alpha);
}

void CRenderTarget::KeepWhereCovered(const CRenderTarget& cover, CPoint at) {
    if (&cover == this)
        return;  // every pixel covers itself
    cairo_surface_flush(cover.m_surface);
    cairo_save(m_cr);
    // DEST_IN keeps each pixel scaled by the cover's alpha at the same place, with the cover's
    // top-left at at: opaque keeps the pixel, alpha 128 keeps about half and transparent clears
    // it, all within the current clip.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_DEST_IN);
    // Beyond the other surface its pattern is transparent (no extend): nothing stays there.
    cairo_set_source_surface(m_cr, cover.m_surface, at.x, at.y);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

// ---- text ----

int CRenderTarget::DrawText(const std::wstring& text, CRect& rect, uint32_t format, uint8_t alpha) {
    // The layout is built from the text, the selected font, the format and rect, and it gives both
    // the text's size and where drawing starts.
    const CTextLayout layout(text, m_font.get(), format, rect);
    const CSize size = layout.GetSize();
    // DT_CALCRECT only measures: rect is resized to the text from its top-left and nothing is
    // drawn. Every path returns the text height.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + size.cx;
        rect.bottom = rect.top + size.cy;
        return size.cy;
    }
    if (text.empty() || alpha == 0)
        return size.cy;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    // Without DT_NOCLIP the text is clipped to the rectangle, so that long lines do not spill over
    // neighbouring content.
    if (!(format & DT_NOCLIP)) {
        const CRect r = Normalized(rect);
        cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(m_cr);
    }
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    SetSourceColor(m_textColor, alpha);
    // Pango draws from the current point, so the layout's origin places the text inside rect as
    // the format asks.
    cairo_move_to(m_cr, layout.GetOrigin().x, layout.GetOrigin().y);
    pango_cairo_show_layout(m_cr, layout.Get());
    cairo_restore(m_cr);
    ApplyOrigin();
    return size.cy;
}

int CRenderTarget::DrawText(const std::wstring& text, const CRect& rect, uint32_t format, uint8_t alpha) {
    // Only a copy changes, so with DT_CALCRECT the measured rectangle is lost and only the height
    // comes back.
    CRect copy = rect;
    return DrawText(text, copy, format, alpha);
}

void CRenderTarget::TextOut(int x, int y, const std::wstring& text, uint8_t alpha) {
    // A zero-size rectangle at x, y with DT_NOCLIP draws one unclipped line anchored there.
    DrawText(text, CRect(x, y, x, y), DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, alpha);
}

CSize CRenderTarget::MeasureText(const std::wstring& text) const {
    return CTextLayout(text, m_font.get(), DT_SINGLELINE | DT_NOPREFIX, CRect()).GetSize();
}

// Measures an empty single line, giving one line's height in the selected font.
int CRenderTarget::GetLineHeight() const { return MeasureText(L"").cy; }

std::vector<int> CRenderTarget::GetTextOffsets(const std::wstring& text) const {
    const CTextLayout layout(text, m_font.get(), DT_SINGLELINE | DT_NOPREFIX, CRect());
    std::vector<int> offsets;
    // The result holds text.size() + 1 x positions: the leading edge of each character, then the
    // end. For L"ab" these are the start of a, the start of b and the end.
    offsets.reserve(text.size() + 1);
    // Pango counts in UTF-8 bytes; a wide character is one code point.
    const char* utf8 = pango_layout_get_text(layout.Get());
    int byteIndex = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout.Get(), byteIndex, &pos);
        offsets.push_back(PANGO_PIXELS(pos.x));
        if (i < text.size())
            byteIndex = int(g_utf8_next_char(utf8 + byteIndex) - utf8);
    }
    // The final offset is raised to the layout's width, so it never falls short of the full text
    // width.
    offsets.back() = std::max(offsets.back(), layout.GetSize().cx);
    return offsets;
}

}  // namespace SOUI
