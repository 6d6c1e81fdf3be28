#pragma once

#include <cstddef>
#include <optional>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CSize.h"

namespace SOUI {

// Reads the common kinds of PNG with libpng: 8 bits a channel, RGB (with or without a tRNS
// colour) or RGBA, not interlaced, undamaged. These are the kit's own resource images, and
// reading them here spares the start FFmpeg's image decoder and the libraries libavcodec brings.
// The pixels are exactly those of FFmpeg's decoder: the samples as stored, no gamma or colour
// profile applied, premultiplied by CKitBitmap.
//
// Anything else (another depth or colour type, interlacing, a damaged or cut file, a picture over
// CKitBitmap's size limit) gives null, and the caller hands the bytes to FFmpeg, which decides as
// it always has. Safe on any thread; no state is shared between calls.
class CPngReader {
public:
    static BitmapPtr Read(const void* data, size_t size);
    // The width and height a PNG's header (its signature and IHDR chunk) gives, of any kind;
    // none for bytes that do not begin so, or a size outside CKitBitmap's limits. Nothing past
    // the header is read: the rest may still be damaged.
    static std::optional<CSize> ReadSize(const void* data, size_t size);
};

}  // namespace SOUI
