#pragma once

#include <algorithm>

#include "platform/kit/render/CPoint.h"
#include "platform/kit/render/CSize.h"

namespace SOUI {

// A rectangle in pixels: left and top inside, right and bottom just outside,
// as every rectangle of the window kit. A rectangle whose right is not beyond
// its left (or bottom beyond top) is empty.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x),
          top(topLeft.y),
          right(topLeft.x + size.cx),
          bottom(topLeft.y + size.cy) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(CPoint pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }

    constexpr void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void OffsetRect(CPoint d) { OffsetRect(d.x, d.y); }
    constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    constexpr void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    constexpr void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    constexpr void InflateRect(const CRect& by) { InflateRect(by.left, by.top, by.right, by.bottom); }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy, -dx, -dy); }
    constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    constexpr void DeflateRect(const CRect& by) { DeflateRect(by.left, by.top, by.right, by.bottom); }
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // The common part of the two; an empty result is set to all zeros, as the
    // kit's callers test IsRectEmpty or compare with an empty rectangle.
    constexpr CRect operator&(const CRect& o) const {
        CRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
        if (r.IsRectEmpty())
            return CRect();
        return r;
    }
    // The smallest rectangle holding both; an empty operand does not count.
    constexpr CRect operator|(const CRect& o) const {
        if (IsRectEmpty())
            return o;
        if (o.IsRectEmpty())
            return *this;
        return CRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                     std::max(bottom, o.bottom));
    }
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        *this = a & b;
        return !IsRectEmpty();
    }
    constexpr bool UnionRect(const CRect& a, const CRect& b) {
        *this = a | b;
        return !IsRectEmpty();
    }

    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

}  // namespace SOUI
