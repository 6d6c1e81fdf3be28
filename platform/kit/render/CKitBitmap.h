#pragma once

#include <cstdint>

#include "platform/kit/render/CRefCounted.h"
#include "platform/kit/render/CRefPtr.h"
#include "platform/kit/render/CSize.h"

typedef struct _cairo_surface cairo_surface_t;

namespace SOUI {

class CKitBitmap;
using BitmapPtr = CRefPtr<CKitBitmap>;

// The window kit's bitmap: width x height pixels of 32-bit premultiplied ARGB
// (one uint32_t per pixel, 0xAARRGGBB in native byte order; B, G, R, A in memory),
// rows of GetStride() bytes, held in a cairo image surface so that render
// targets draw from it and into it without a copy.
//
// Reference counted (BitmapPtr); the count is atomic, so a bitmap made by a
// worker may be handed to the UI thread. The pixels themselves are not locked:
// whoever writes them (a render target over the bitmap, GetBits) must not share
// the bitmap with a reader at the same time. "Empty" is a null BitmapPtr:
// Create* answer null for a size of 0, a negative size or one too large
// (more than kMaxSide pixels a side or kMaxPixels in all).
class CKitBitmap final : public CRefCounted {
public:
    static constexpr int kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    // A transparent bitmap.
    static BitmapPtr Create(int width, int height);
    // A copy of width x height premultiplied ARGB pixels; stride: bytes from one
    // row of bits to the next (0: width x 4). Null bits give null.
    static BitmapPtr CreateFromBits(const void* bits, int width, int height, int stride = 0);
    // A copy of straight-alpha ARGB pixels (0xAARRGGBB per pixel), premultiplied here.
    static BitmapPtr CreateFromStraightBits(const void* bits, int width, int height, int stride = 0);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CSize GetSize() const { return {m_width, m_height}; }
    // Bytes per row; always width x 4.
    int GetStride() const;
    const uint32_t* GetBits() const;
    // Writable pixels; call MarkDirty after writing so cairo drops what it cached.
    uint32_t* GetBits();
    void MarkDirty();
    // The premultiplied ARGB value at (x, y); 0 outside the bitmap.
    uint32_t GetPixel(int x, int y) const;

    // A new bitmap of the given size drawn from this one at the filter level
    // (kFilterNone .. kFilterHigh); null for an invalid size.
    BitmapPtr Scale(int width, int height, uint32_t filter) const;
    // A new bitmap holding a copy of this one.
    BitmapPtr Clone() const;

    // The cairo image surface holding the pixels (owned by the bitmap).
    cairo_surface_t* GetSurface() const { return m_surface; }

private:
    CKitBitmap(cairo_surface_t* surface, int width, int height);
    ~CKitBitmap() override;

    cairo_surface_t* m_surface;
    int m_width;
    int m_height;
};

}  // namespace SOUI
