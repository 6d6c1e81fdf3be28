#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace SOUI {

class CKitBitmap;

// Writes kit bitmaps and cairo image surfaces as PNG (screenshots, saved
// images). Premultiplied pixels are written as straight alpha. Safe on any
// thread for different bitmaps. Failures answer false / an empty vector.
class CPngWriter {
public:
    static bool WriteFile(const CKitBitmap& bitmap, const std::string& utf8Path);
    static bool WriteFile(const CKitBitmap& bitmap, const std::wstring& path);
    static bool WriteFile(cairo_surface_t* imageSurface, const std::string& utf8Path);
    static std::vector<uint8_t> Encode(const CKitBitmap& bitmap);
    static std::vector<uint8_t> Encode(cairo_surface_t* imageSurface);
};

}  // namespace SOUI
