#pragma once

#include <vector>

#include "platform/kit/render/CRect.h"
#include "platform/kit/render/CRefCounted.h"
#include "platform/kit/render/CRefPtr.h"
#include "platform/kit/render/DrawModes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_region cairo_region_t;

namespace SOUI {

class CKitRegion;
using RegionPtr = CRefPtr<CKitRegion>;

// An area of pixels, for clips and for what needs repainting: rectangles,
// rounded rectangles and ellipses combined with RGN_AND, RGN_OR, RGN_XOR,
// RGN_DIFF or RGN_COPY.
//
// Kept as a set of rectangles (exact, cheap for repaint areas) plus a list of
// shapes it is intersected with, so that a rectangle cut by a round rectangle or
// an ellipse clips with a smooth edge. When a shape is combined in any other way,
// the region turns into rows of whole pixels (a pixel belongs to a shape when
// its centre does). Single-threaded.
class CKitRegion final : public CRefCounted {
public:
    enum class Shape { RoundRect, Ellipse };

    static RegionPtr Create();
    static RegionPtr CreateRect(const CRect& rect);
    RegionPtr Clone() const;

    void CombineRect(const CRect& rect, int mode);
    // radius: the corner's horizontal and vertical radius in pixels.
    void CombineRoundRect(const CRect& rect, CSize radius, int mode);
    void CombineEllipse(const CRect& rect, int mode);
    void CombineRegion(const CKitRegion& other, int mode);

    void Clear();
    void Offset(int dx, int dy);
    bool IsEmpty() const;
    bool PtInRegion(CPoint pt) const;
    // Whether the region touches the rectangle.
    bool RectInRegion(const CRect& rect) const;
    // The smallest rectangle holding the region.
    CRect GetRgnBox() const;
    // The rectangles of the region in rows (whole-pixel form for shapes).
    std::vector<CRect> GetRects() const;

    // Narrows cairo's clip to the region (cairo coordinates = region coordinates).
    void ClipCairo(cairo_t* cr) const;
    // Adds the region's outline to cairo's current path.
    void AppendPath(cairo_t* cr) const;

private:
    struct ShapePart {
        Shape shape;
        CRect rect;
        CSize radius;
    };

    CKitRegion();
    ~CKitRegion() override;
    // Turns the intersected shapes into pixel rows, leaving rectangles only.
    void Flatten();
    static cairo_region_t* ShapeToRows(const ShapePart& part);
    void CombineShape(const ShapePart& part, int mode);

    cairo_region_t* m_rects;
    std::vector<ShapePart> m_shapes;  // intersected with m_rects
};

}  // namespace SOUI
