#pragma once

#include <cstdint>

// How CRenderTarget::DrawBitmapEx and DrawBitmap9Patch fill a destination:
// the expand mode in the low 16 bits, the filter level in the high 16 bits
// (callers combine them as mode | filter << 16).
namespace SOUI {

inline constexpr uint32_t kExpandStretch = 0;   // scaled to the destination
inline constexpr uint32_t kExpandUnscaled = 1;  // at its own size from the top-left, cut to the destination
inline constexpr uint32_t kExpandTile = 2;      // repeated from the top-left

inline constexpr uint32_t kFilterNone = 0;    // nearest pixel
inline constexpr uint32_t kFilterLow = 1;     // bilinear
inline constexpr uint32_t kFilterMedium = 2;  // good
inline constexpr uint32_t kFilterHigh = 3;    // best

constexpr uint32_t MakeExpandMode(uint32_t mode, uint32_t filter) { return (mode & 0xFFFFu) | filter << 16; }
constexpr uint32_t ExpandModeOf(uint32_t expandMode) { return expandMode & 0xFFFFu; }
constexpr uint32_t FilterLevelOf(uint32_t expandMode) { return expandMode >> 16; }

// Line styles of CPen.
enum class PenStyle { Solid, Dash, Dot, DashDot };

// How a region or a clip combines with the one it meets (Win32 numbers).
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

}  // namespace SOUI
