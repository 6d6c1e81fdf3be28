#include "ui/kit/ImageFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

bool IsImage(cairo_surface_t* image) {
    return image && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(image) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_width(image) > 0 &&
           cairo_image_surface_get_height(image) > 0;
}

ImageSurfacePtr NewSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > CKitBitmap::kMaxSide || height > CKitBitmap::kMaxSide ||
        int64_t(width) * height > CKitBitmap::kMaxPixels)
        return nullptr;
    ImageSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

// Copies width x 4 bytes a row from src (srcStride apart) into the surface.
ImageSurfacePtr SurfaceFromRows(const void* bits, int width, int height, int srcStride) {
    ImageSurfacePtr surface = NewSurface(width, height);
    if (!surface || !bits)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* dst = cairo_image_surface_get_data(surface.get());
    const int dstStride = cairo_image_surface_get_stride(surface.get());
    const auto* src = static_cast<const unsigned char*>(bits);
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + size_t(y) * dstStride, src + size_t(y) * srcStride, size_t(width) * 4);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

uint32_t Unpremultiply(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    if (a == 0 || a == 255)
        return a == 0 ? 0 : pixel;
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | div((pixel >> 16) & 0xFF) << 16 | div((pixel >> 8) & 0xFF) << 8 | div(pixel & 0xFF);
}

bool SaveJpeg(cairo_surface_t* image, const std::string& utf8Path, int quality) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // JPEG holds no alpha: the straight colour of each pixel, packed as RGB.
    std::vector<guchar> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = Unpremultiply(row[x]);
            guchar* out = &rgb[(size_t(y) * width + x) * 3];
            out[0] = guchar(px >> 16);
            out[1] = guchar(px >> 8);
            out[2] = guchar(px);
        }
    }
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr);
    if (!pixbuf)
        return false;
    const std::string q = std::to_string(std::clamp(quality, 0, 100));
    GError* error = nullptr;
    const gboolean saved = gdk_pixbuf_save(pixbuf, utf8Path.c_str(), "jpeg", &error, "quality", q.c_str(), nullptr);
    if (error)
        g_error_free(error);
    g_object_unref(pixbuf);
    return saved;
}

}  // namespace

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

ImageSurfacePtr CreateCircleImage(cairo_surface_t* image) {
    if (!IsImage(image))
        return nullptr;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    ImageSurfacePtr circle = NewSurface(width, height);
    if (!circle)
        return nullptr;
    cairo_t* cr = cairo_create(circle.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
    // Over a transparent surface, a pixel wholly inside the ellipse is the
    // source pixel itself: translucent pictures keep their values.
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(circle.get());
    return circle;
}

ImageSurfacePtr SouiBitmapToGdiplus(const BitmapPtr& bitmap) {
    if (!bitmap)
        return nullptr;
    return SurfaceFromRows(bitmap->GetBits(), bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetStride());
}

BitmapPtr GdiplusToSouiBitmap(cairo_surface_t* image) {
    if (!IsImage(image))
        return nullptr;
    cairo_surface_flush(image);
    return CKitBitmap::CreateFromBits(cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                                      cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
}

ImageSurfacePtr LoadImageFromMemory(const void* bytes, size_t length) {
    if (!bytes || length == 0)
        return nullptr;
    return SouiBitmapToGdiplus(CImageDecoder::Decode(bytes, length));
}

BitmapPtr LoadSouiBitmapFromMemory(const void* bytes, size_t length) {
    ImageSurfacePtr image = LoadImageFromMemory(bytes, length);
    return image ? GdiplusToSouiBitmap(image.get()) : nullptr;
}

ImageSurfacePtr CreateBitmapFromBits(const void* bits, int width, int height, ImagePixelFormat format) {
    if (!bits)
        return nullptr;
    if (format == ImagePixelFormat::PArgb32)
        return SurfaceFromRows(bits, width, height, width * 4);
    BitmapPtr premultiplied = CKitBitmap::CreateFromStraightBits(bits, width, height);
    return SouiBitmapToGdiplus(premultiplied);
}

BitmapPtr CreateSouiBitmap(const void* bits, int width, int height) {
    return CKitBitmap::CreateFromBits(bits, width, height);
}

bool SaveImageToFile(cairo_surface_t* image, const std::wstring& path, int quality) {
    if (!IsImage(image))
        return false;
    wchar_t mime[50] = {};
    if (!GetMimeTypeByPath(path, mime, 50))
        return false;
    ImageEncoder encoder = ImageEncoder::None;
    if (!GetEncoderClsid(mime, &encoder))
        return false;
    const std::string utf8Path = platform::WideToUtf8(path);
    if (encoder == ImageEncoder::Png)
        return CPngWriter::WriteFile(image, utf8Path);
    return SaveJpeg(image, utf8Path, quality);
}

bool SaveBitmapToFile(const BitmapPtr& bitmap, const std::wstring& path, int quality) {
    ImageSurfacePtr image = SouiBitmapToGdiplus(bitmap);
    return image && SaveImageToFile(image.get(), path, quality);
}

bool GetEncoderClsid(const std::wstring& mimeType, ImageEncoder* encoder) {
    ImageEncoder found = ImageEncoder::None;
    if (mimeType == L"image/png")
        found = ImageEncoder::Png;
    else if (mimeType == L"image/jpeg")
        found = ImageEncoder::Jpeg;
    if (encoder)
        *encoder = found;
    return found != ImageEncoder::None;
}

bool GetMimeTypeByPath(const std::wstring& path, wchar_t* buffer, size_t length) {
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || !buffer)
        return false;
    const std::wstring ext = path.substr(dot);
    const std::wstring mime = (ext == L".jpg" || ext == L".jpeg") ? L"image/jpeg" : L"image/" + ext.substr(1);
    if (mime.size() + 1 > length)
        return false;
    std::copy(mime.begin(), mime.end(), buffer);
    buffer[mime.size()] = L'\0';
    return true;
}

}  // namespace SOUI
