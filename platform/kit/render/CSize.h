#pragma once

namespace SOUI {

// A width and a height in pixels.
struct CSize {
    int cx = 0;
    int cy = 0;

    constexpr CSize() = default;
    constexpr CSize(int cx_, int cy_) : cx(cx_), cy(cy_) {}

    friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

}  // namespace SOUI
