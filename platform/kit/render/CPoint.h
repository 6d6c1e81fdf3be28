/*
 * A point in pixels with in-place offsetting and memberwise equality, all usable in constant
 * expressions.
 */
#pragma once

namespace SOUI {

// A point in pixels.
struct CPoint {
    int x = 0;
    int y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int x_, int y_) : x(x_), y(y_) {}

    constexpr void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

}  // namespace SOUI
