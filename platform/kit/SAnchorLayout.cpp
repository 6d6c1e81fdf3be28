/*
 * Lays out and measures a window's children from their layout parameters. Layout walks the visible
 * children in order, places each with PlaceChild and moves it there; Measure runs the same
 * placement against a client at the origin to find how far the children reach. PlaceChild either
 * resolves all four edges from a four-item pos, or takes a top-left corner from a two-item pos (or
 * the client's corner) and adds a width and height, asking the child for any wrap-content
 * dimension, then shifts by the offset fractions. The only state carried from child to child is
 * the previous placed rectangle, which the previous-sibling pos items read.
 */
#include "platform/kit/SAnchorLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/SWindow.h"

namespace SOUI {
namespace {

// Converts the magnitude and restores the sign, so a negative offset scales exactly like its
// positive counterpart: -10 converts as 10 and comes back negated.
int OffsetPixels(const SLayoutSize& s, int scale) {
    const int v = SLayoutSize{std::fabs(s.value), s.unit}.ToPixels(scale);
    return s.value < 0 ? -v : v;
}

// One coordinate of a "pos" item: start and end are the client's edges on
// the axis, prevNear and prevFar the previous sibling's (or the client start).
int Resolve(const SPosItem& item, int start, int end, int prevNear, int prevFar, int scale) {
    // Percent ignores the offset and rounds half up: percent 25 on start 10, end 110 gives 10 +
    // floor(25 + 0.5) = 35. Size here only measures from start; PlaceChild treats a Size far edge
    // itself.
    const int px = OffsetPixels(item.offset, scale);
    switch (item.kind) {
    case SPosItem::Kind::Normal:
        return item.fromEnd ? end - px : start + px;
    case SPosItem::Kind::PrevFar:
        return prevFar + px;
    case SPosItem::Kind::PrevNear:
        return prevNear + px;
    case SPosItem::Kind::Center:
        return (start + end) / 2 + px;
    case SPosItem::Kind::Percent:
        return start + static_cast<int>(std::floor(static_cast<float>(end - start) * item.percent / 100.0f + 0.5f));
    case SPosItem::Kind::Size:
        return start + px;
    }
    // Reached only for a kind the switch does not list; the start edge is the fallback.
    return start;
}

// A size from "size"/"width"/"height": fixed, wrap content, or the room
// left from `from` to the client's end.
int SizeOf(const SLayoutSize& size, bool set, int desired, int from, int end, int scale) {
    // Match parent gives the room left, never negative: from 150 with end 100 gives 0.
    if (!set || size.IsWrapContent())
        return desired;
    if (size.IsMatchParent())
        return std::max(0, end - from);
    return size.ToPixels(scale);
}

// The previous visible sibling's rectangle; any stays false until a sibling has been placed.
struct Placed {
    CRect rect;
    bool any = false;
};

CRect PlaceChild(SWindow* child, const CRect& client, const Placed& prev, int scale) {
    const SLayoutParam& lp = child->GetLayoutParam();
    // Before any sibling, the client's top-left point stands in as a zero-size reference, so both
    // previous-sibling kinds resolve from the client start.
    const CRect ref = prev.any ? prev.rect : CRect(client.left, client.top, client.left, client.top);
    CRect rc;
    if (lp.pos.size() == 4) {
        rc.left = Resolve(lp.pos[0], client.left, client.right, ref.left, ref.right, scale);
        rc.top = Resolve(lp.pos[1], client.top, client.bottom, ref.top, ref.bottom, scale);
        // A Size far edge is a width or height added to the near edge just resolved; any other
        // kind is an absolute coordinate.
        rc.right = lp.pos[2].kind == SPosItem::Kind::Size
                       ? rc.left + OffsetPixels(lp.pos[2].offset, scale)
                       : Resolve(lp.pos[2], client.left, client.right, ref.left, ref.right, scale);
        rc.bottom = lp.pos[3].kind == SPosItem::Kind::Size
                        ? rc.top + OffsetPixels(lp.pos[3].offset, scale)
                        : Resolve(lp.pos[3], client.top, client.bottom, ref.top, ref.bottom, scale);
        // Crossed edges collapse to an empty rectangle instead of a negative width or height.
        rc.right = std::max(rc.right, rc.left);
        rc.bottom = std::max(rc.bottom, rc.top);
        return rc;
    }
    if (lp.pos.size() == 2) {
        rc.left = Resolve(lp.pos[0], client.left, client.right, ref.left, ref.right, scale);
        rc.top = Resolve(lp.pos[1], client.top, client.bottom, ref.top, ref.bottom, scale);
    } else {
        // With no pos, or a count other than 2 or 4, the child starts at the client's top-left
        // corner.
        rc.left = client.left;
        rc.top = client.top;
    }
    const bool wrapW = !lp.widthSet || lp.width.IsWrapContent();
    const bool wrapH = !lp.heightSet || lp.height.IsWrapContent();
    // -1 marks a dimension still to be asked of the child; the unset case is already in
    // wrapW/wrapH, hence set=true.
    int w = wrapW ? -1 : SizeOf(lp.width, true, 0, rc.left, client.right, scale);
    int h = wrapH ? -1 : SizeOf(lp.height, true, 0, rc.top, client.bottom, scale);
    if (wrapW || wrapH) {
        // A wrapping width is offered the room to the client's right edge as its limit; the height
        // is passed fixed or as -1.
        const CSize d = child->GetDesiredSize(wrapW ? std::max(0, client.right - rc.left) : w, h);
        if (wrapW)
            w = d.cx;
        if (wrapH)
            h = d.cy;
    }
    rc.right = rc.left + w;
    rc.bottom = rc.top + h;
    // The offsets are fractions of the child's own size, rounded half up: offsetX -0.5 with w 101
    // gives floor(-50.5 + 0.5) = -50, a shift of 50 pixels left.
    const int dx = static_cast<int>(std::floor(lp.offsetX * static_cast<float>(w) + 0.5f));
    const int dy = static_cast<int>(std::floor(lp.offsetY * static_cast<float>(h) + 0.5f));
    rc.OffsetRect(dx, dy);
    return rc;
}

}  // namespace

void SAnchorLayout::Layout(SWindow* parent) {
    const CRect client = parent->GetClientRect();
    const int scale = parent->GetScale();
    Placed prev;
    for (size_t i = 0; i < parent->GetChildrenCount(); ++i) {
        SWindow* child = parent->GetChild(i);
        // Hidden children are skipped and never become the previous sibling.
        if (!child->IsVisible())
            continue;
        CRect rc = PlaceChild(child, client, prev, scale);
        child->Move(rc);
        prev.rect = rc;
        prev.any = true;
    }
}

CSize SAnchorLayout::Measure(SWindow* parent, int wid, int hei) {
    // Lay the children out in a client of the known size (or a large one) at
    // the origin and take the extent of those that do not hang on the far edges.
    const int scale = parent->GetScale();
    // A width or height that is not known (negative) makes that client dimension 0.
    const CRect client(0, 0, wid >= 0 ? wid : 0, hei >= 0 ? hei : 0);
    Placed prev;
    CSize extent;
    for (size_t i = 0; i < parent->GetChildrenCount(); ++i) {
        SWindow* child = parent->GetChild(i);
        if (!child->IsVisible())
            continue;
        const SLayoutParam& lp = child->GetLayoutParam();
        CRect rc = PlaceChild(child, client, prev, scale);
        prev.rect = rc;
        prev.any = true;
        // These items depend on where the client ends, which is not fixed while measuring, so
        // their placed edge says nothing about the needed room.
        auto dependsOnEnd = [](const SPosItem& item) {
            return item.fromEnd || item.kind == SPosItem::Kind::Center || item.kind == SPosItem::Kind::Percent;
        };
        // A match-parent size also floats on its axis, unless four pos items fix both edges.
        bool xFloats = lp.widthSet && lp.width.IsMatchParent() && lp.pos.size() != 4;
        bool yFloats = lp.heightSet && lp.height.IsMatchParent() && lp.pos.size() != 4;
        for (size_t k = 0; k < lp.pos.size(); ++k) {
            if (!dependsOnEnd(lp.pos[k]))
                continue;
            (k % 2 == 0 ? xFloats : yFloats) = true;
        }
        // The child is asked for its unconstrained size only when an axis floats; a floating axis
        // contributes that size instead of its placed far edge.
        const CSize own = xFloats || yFloats ? child->GetDesiredSize(-1, -1) : CSize();
        extent.cx = std::max(extent.cx, xFloats ? own.cx : rc.right);
        extent.cy = std::max(extent.cy, yFloats ? own.cy : rc.bottom);
    }
    return extent;
}

}  // namespace SOUI
