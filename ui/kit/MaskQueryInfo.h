#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

namespace SOUI {

// Sent to a dialog's owner before the mask is laid over it: wParam points to
// a bool (set it when answering), lParam to a MaskQueryInfo to fill in.
inline constexpr UINT WM_QUERY_MASK_INFO = 1175;

// How the mask over an owner is shaped.
struct MaskQueryInfo {
    int32_t radiusX = -1;  // corner radii; -1: square corners
    int32_t radiusY = -1;
    bool useMargins = false;  // grow the owner's rectangle by the margins below
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

}  // namespace SOUI
