#pragma once

#include <cstdint>

#include <cairo.h>

#include "platform/kit/render/DrawModes.h"

namespace SOUI {

// cairo's filter for a kit filter level (kFilterNone .. kFilterHigh).
inline cairo_filter_t CairoFilterFor(uint32_t filterLevel) {
    switch (filterLevel) {
    case kFilterNone:
        return CAIRO_FILTER_NEAREST;
    case kFilterLow:
        return CAIRO_FILTER_BILINEAR;
    case kFilterMedium:
        return CAIRO_FILTER_GOOD;
    default:
        return CAIRO_FILTER_BEST;
    }
}

}  // namespace SOUI
