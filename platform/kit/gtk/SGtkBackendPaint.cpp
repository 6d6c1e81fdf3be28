#include "platform/kit/gtk/SGtkBackend.h"

#include <utility>

#include <gtk/gtk.h>

#include "platform/kit/SHostWnd.h"
#include "platform/kit/gtk/SGtkBackendInternals.h"
#include "platform/kit/gtk/SGtkPlainShape.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// ---- drawing ----

gboolean SGtkBackend::Signals::OnDraw(GtkWidget* w, cairo_t* cr, gpointer data) {
    auto* n = static_cast<Native*>(data);
    ++n->draws;
    n->inDraw = true;
    n->host->Paint();
    n->inDraw = false;
    CRenderTarget* target = n->host->GetBackBuffer();
    if (!target)
        return TRUE;
    cairo_surface_t* surface = target->GetSurface();
    cairo_surface_flush(surface);
    GdkRectangle clip{};
    const bool clipped = gdk_cairo_get_clip_rectangle(cr, &clip);
    const CRect drawn(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
    cairo_save(cr);
    const int f = ScaleFactor(w);
    if (f > 1)
        cairo_scale(cr, 1.0 / f, 1.0 / f);
    if (n->alphaVisual) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else {
        // Without a compositor the same picture, over white and over the owners' pictures
        // that lie under it (a mask dims its owner's picture); the window is shaped to what
        // stays of it.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (n->translucent) {
            n->backend->PaintOwners(n, cr, 0);
            n->backend->UpdateShape(n, clipped ? &drawn : nullptr);
        }
    }
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // The frame goes to the X server at the end of this paint, before any message is served.
    for (UINT msg : std::exchange(n->afterPaint, {}))
        ::PostMessageW(n->hwnd, msg, 0, 0);
    n->backend->RepaintPlainDependents(n);
    // The web views over the host's picture.
    if (n->children)
        gtk_container_propagate_draw(GTK_CONTAINER(w), n->children, cr);
    return TRUE;
}

// ---- translucent windows without a compositor ----

void SGtkBackend::PaintOwners(Native* n, cairo_t* cr, int depth) {
    Native* owner = Find(n->owner);
    if (!owner || !owner->visible || depth > 8)
        return;
    CRenderTarget* picture = owner->host->GetBackBuffer();
    if (!picture)
        return;
    const CRect rect = n->host->GetNativeRect();
    const CRect ownerRect = owner->host->GetNativeRect();
    cairo_save(cr);
    cairo_translate(cr, ownerRect.left - rect.left, ownerRect.top - rect.top);
    if (owner->translucent && !owner->alphaVisual)
        PaintOwners(owner, cr, depth + 1);
    cairo_surface_t* surface = picture->GetSurface();
    cairo_surface_flush(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void SGtkBackend::UpdateShape(Native* n, const CRect* part) {
    CRenderTarget* picture = n->host->GetBackBuffer();
    GdkWindow* window = gtk_widget_get_window(n->window);
    if (!picture || !window)
        return;
    // Where its owners' windows show (GDK pixels, from its origin): it keeps those pixels and
    // paints the owners' pictures there itself.
    const int f = ScaleFactor(n->window);
    const CRect rect = n->host->GetNativeRect();
    CairoRegionPtr under(cairo_region_create());
    int depth = 0;
    for (const Native* owner = Find(n->owner); owner && owner->visible && depth <= 8;
         owner = Find(owner->owner), ++depth) {
        const CRect ownerRect = owner->host->GetNativeRect();
        const int dx = (ownerRect.left - rect.left) / f, dy = (ownerRect.top - rect.top) / f;
        if (owner->given) {
            const CairoRegionPtr shown(cairo_region_copy(owner->given.get()));
            cairo_region_translate(shown.get(), dx, dy);
            cairo_region_union(under.get(), shown.get());
        } else if (!owner->translucent || owner->alphaVisual) {
            const cairo_rectangle_int_t whole{dx, dy, ownerRect.Width() / f, ownerRect.Height() / f};
            cairo_region_union_rectangle(under.get(), &whole);
        }
    }
    const CSize size = picture->GetSize();
    const cairo_rectangle_int_t own{0, 0, (size.cx + f - 1) / f, (size.cy + f - 1) / f};
    cairo_region_intersect_rectangle(under.get(), &own);
    if (!n->shape || !n->shapeUnder || !cairo_region_equal(under.get(), n->shapeUnder.get()) || size != n->shapeSize)
        part = nullptr;
    CairoRegionPtr shape(PlainScreenShape(picture->GetSurface(), f, part));
    if (part) {
        // The rest of the window keeps the shape it had.
        CairoRegionPtr whole(cairo_region_copy(n->shape.get()));
        const cairo_rectangle_int_t area{part->left, part->top, part->Width(), part->Height()};
        cairo_region_subtract_rectangle(whole.get(), &area);
        cairo_region_union(whole.get(), shape.get());
        shape = std::move(whole);
    }
    n->shapeUnder = std::move(under);
    n->shapeSize = size;
    n->shape = std::move(shape);
    // The web views paint over the picture: their rectangles stay whole.
    CairoRegionPtr given(cairo_region_copy(n->shape.get()));
    cairo_region_union(given.get(), n->shapeUnder.get());
    if (n->children)
        gtk_container_foreach(
            GTK_CONTAINER(n->children),
            [](GtkWidget* child, gpointer region) {
                GtkAllocation a{};
                gtk_widget_get_allocation(child, &a);
                if (gtk_widget_get_visible(child))
                    cairo_region_union_rectangle(static_cast<cairo_region_t*>(region), &a);
            },
            given.get());
    if (n->given && cairo_region_equal(n->given.get(), given.get()))
        return;
    // What the shape gains is drawn anew: X keeps there whatever the screen showed before.
    const CairoRegionPtr gained(cairo_region_copy(given.get()));
    if (n->given)
        cairo_region_subtract(gained.get(), n->given.get());
    n->given = std::move(given);
    gdk_window_shape_combine_region(window, n->given.get(), 0, 0);
    if (!cairo_region_is_empty(gained.get()))
        gtk_widget_queue_draw_region(n->window, gained.get());
}

void SGtkBackend::RepaintPlainDependents(Native* n) {
    for (const auto& [hwnd, other] : m_natives)
        if (other->owner == n->hwnd && other->visible && other->translucent && !other->alphaVisual)
            gtk_widget_queue_draw(other->window);
}

}  // namespace SOUI
