/*
 * Implements the kit bitmap over a cairo ARGB32 image surface. Create checks the size and
 * allocates the surface; CreateFromBits copies rows into it, and CreateFromStraightBits then
 * premultiplies those pixels in place. Every pixel read flushes the surface first, and every write
 * through the factories ends with MarkDirty so cairo drops what it cached. Scale and Clone build
 * their results through the same factories.
 */
#include "platform/kit/render/CKitBitmap.h"

#include <cstring>

#include <cairo.h>

#include "platform/kit/render/CairoFilter.h"

namespace SOUI {

namespace {

// The product is taken in 64 bits so it cannot overflow: 32767 x 32767 passes the side limit but
// is about 1.07 billion pixels, above kMaxPixels (2^28), so it is refused.
bool IsValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= CKitBitmap::kMaxSide && height <= CKitBitmap::kMaxSide &&
           int64_t(width) * height <= CKitBitmap::kMaxPixels;
}

// Multiplies each colour channel by alpha / 255, rounded to nearest. For example, alpha 128 and
// red 200 give (200 x 128 + 127) / 255 = 100. Alpha 0 drops the colour entirely, giving 0.
uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

}  // namespace

CKitBitmap::CKitBitmap(cairo_surface_t* surface, int width, int height)
    : m_surface(surface),
      m_width(width),
      m_height(height) {}

CKitBitmap::~CKitBitmap() { cairo_surface_destroy(m_surface); }

BitmapPtr CKitBitmap::Create(int width, int height) {
    if (!IsValidSize(width, height))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // cairo pads rows to 4 bytes, which for 32-bit pixels is no padding: the
    // pixels are one block of width x height values, as callers copying
    // width x height x 4 bytes expect.
    return BitmapPtr(new CKitBitmap(surface, width, height));
}

BitmapPtr CKitBitmap::CreateFromBits(const void* bits, int width, int height, int stride) {
    if (!bits)
        return nullptr;
    BitmapPtr bitmap = Create(width, height);
    if (!bitmap)
        return nullptr;
    // A stride of 0 or less means the source rows are packed. A positive stride smaller than one
    // row would make rows overlap, so it is refused.
    const size_t rowBytes = size_t(width) * 4;
    const size_t srcStride = stride > 0 ? size_t(stride) : rowBytes;
    if (srcStride < rowBytes)
        return nullptr;
    auto* dst = reinterpret_cast<uint8_t*>(bitmap->GetBits());
    const auto* src = static_cast<const uint8_t*>(bits);
    // The destination is indexed with rowBytes, not GetStride, relying on cairo's stride equalling
    // width x 4 as noted in Create.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + y * rowBytes, src + y * srcStride, rowBytes);
    bitmap->MarkDirty();
    return bitmap;
}

BitmapPtr CKitBitmap::CreateFromStraightBits(const void* bits, int width, int height, int stride) {
    BitmapPtr bitmap = CreateFromBits(bits, width, height, stride);
    if (!bitmap)
        return nullptr;
    uint32_t* px = bitmap->GetBits();
    // Treats the pixels as one packed block of width x height values, which the same stride rule
    // makes true.
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i)
        px[i] = Premultiply(px[i]);
    bitmap->MarkDirty();
    return bitmap;
}

int CKitBitmap::GetStride() const { return cairo_image_surface_get_stride(m_surface); }

const uint32_t* CKitBitmap::GetBits() const {
    cairo_surface_flush(m_surface);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface));
}

uint32_t* CKitBitmap::GetBits() {
    cairo_surface_flush(m_surface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
}

void CKitBitmap::MarkDirty() { cairo_surface_mark_dirty(m_surface); }

uint32_t CKitBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return GetBits()[size_t(y) * m_width + x];
}

BitmapPtr CKitBitmap::Scale(int width, int height, uint32_t filter) const {
    BitmapPtr scaled = Create(width, height);
    if (!scaled)
        return nullptr;
    cairo_t* cr = cairo_create(scaled->m_surface);
    // Source coordinates are scaled to the target size. For example, 100 to 50 wide gives a factor
    // of 0.5, so filling the source's full rectangle covers the whole new bitmap.
    cairo_scale(cr, double(width) / m_width, double(height) / m_height);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CairoFilterFor(filter));
    // Pad, not none: edge pixels must not fade into transparency when scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // SOURCE replaces the target's pixels, alpha included, instead of blending them over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, m_width, m_height);
    cairo_fill(cr);
    cairo_destroy(cr);
    return scaled;
}

BitmapPtr CKitBitmap::Clone() const { return CreateFromBits(GetBits(), m_width, m_height, GetStride()); }

}  // namespace SOUI
