/*
 * Cuts a picture to its inscribed ellipse by filling an ellipse path on a new transparent bitmap,
 * with the picture as the fill's source.
 */
#include "platform/kit/render/EllipseCut.h"

#include <cairo.h>

namespace SOUI {

BitmapPtr CutToEllipse(const CKitBitmap* picture) {
    if (!picture)
        return nullptr;
    const int width = picture->GetWidth();
    const int height = picture->GetHeight();
    BitmapPtr cut = CKitBitmap::Create(width, height);
    if (!cut)
        return nullptr;
    cairo_surface_t* source = picture->GetSurface();
    cairo_surface_flush(source);
    cairo_t* cr = cairo_create(cut->GetSurface());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The path is traced under a scaled matrix, which is then restored so the source paints
    // unscaled at the origin.
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
    // Over a transparent surface, a pixel wholly inside the ellipse is the
    // source pixel itself.
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(cut->GetSurface());
    return cut;
}

}  // namespace SOUI
