/*
 * Encodes cairo image surfaces as PNG, either into a file or into a byte vector, using cairo's own
 * PNG writer. The bitmap overloads pass the bitmap's surface on, and the wide-path overload
 * converts the path to UTF-8 first. Each surface is checked to be a working image surface and then
 * flushed, so drawing still pending in cairo reaches the pixels before they are encoded.
 */
#include "platform/kit/render/CPngWriter.h"

#include <cairo.h>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

// Receives each chunk that cairo writes and appends it, in order, to the vector passed as closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool IsImageSurface(cairo_surface_t* surface) {
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
}

}  // namespace

bool CPngWriter::WriteFile(const CKitBitmap& bitmap, const std::string& utf8Path) {
    return WriteFile(bitmap.GetSurface(), utf8Path);
}

bool CPngWriter::WriteFile(const CKitBitmap& bitmap, const std::wstring& path) {
    return WriteFile(bitmap.GetSurface(), platform::WideToUtf8(path));
}

bool CPngWriter::WriteFile(cairo_surface_t* imageSurface, const std::string& utf8Path) {
    if (!IsImageSurface(imageSurface) || utf8Path.empty())
        return false;
    cairo_surface_flush(imageSurface);
    return cairo_surface_write_to_png(imageSurface, utf8Path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> CPngWriter::Encode(const CKitBitmap& bitmap) { return Encode(bitmap.GetSurface()); }

std::vector<uint8_t> CPngWriter::Encode(cairo_surface_t* imageSurface) {
    std::vector<uint8_t> out;
    if (!IsImageSurface(imageSurface))
        return out;
    cairo_surface_flush(imageSurface);
    // A failed stream may leave partial bytes behind, so they are cleared to give the empty
    // answer.
    if (cairo_surface_write_to_png_stream(imageSurface, AppendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

}  // namespace SOUI
