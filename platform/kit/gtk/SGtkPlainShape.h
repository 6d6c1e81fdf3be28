#pragma once

#include <cstdint>

#include "platform/kit/render/CRect.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace SOUI {

// How a translucent window shows on an X screen without a compositing manager, where a
// window's pixels are opaque: the window is shaped (X shape extension) to the pixels of its
// picture that stay, and paints them over white and over the pictures of its owners (a modal
// mask shows its owner dimmed, a dialog's soft edge blends with the mask). Where it lies over
// an owner's shape it keeps every pixel, so that it paints what shows there itself; elsewhere
// only its half-opaque pixels stay, and the rest shows whatever the screen shows below.

// Alpha from which a pixel stays anywhere (premultiplied ARGB's top byte).
constexpr uint32_t kPlainShapeAlpha = 0x80;

// Whether a pixel of a translucent picture stays.
constexpr bool StaysOnPlainScreen(uint32_t alpha, bool overOwner) { return alpha >= kPlainShapeAlpha || overOwner; }

// The half-opaque pixels of a picture (ARGB32 image surface, device pixels) in GDK pixels, one
// per `factor` device pixels each way, judged by the device pixel at its centre; with `part`
// (GDK pixels) only those inside it. The caller owns the region.
cairo_region_t* PlainScreenShape(cairo_surface_t* picture, int factor, const CRect* part = nullptr);

}  // namespace SOUI
