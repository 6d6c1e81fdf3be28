#pragma once

#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// A new bitmap of the picture's size, transparent outside the ellipse
// inscribed in it (smooth edge) and equal to the picture inside: a pixel
// wholly inside keeps its value, so translucent pictures survive the cut.
// Null for a null picture or when no bitmap can be made. Safe on any thread
// for different pictures.
BitmapPtr CutToEllipse(const CKitBitmap* picture);

}  // namespace SOUI
