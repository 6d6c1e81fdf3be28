#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// Free functions between decoded images and kit bitmaps: decoding from
// memory, the circular cut of avatars, making images from raw pixel bits and
// saving them as PNG or JPEG.
//
// An "image" here is a kit bitmap of its own (ImageSurfacePtr), never shared
// with the bitmap it was made from: converting between the two is a copy, and
// a translucent picture keeps every pixel through any number of conversions.
// Safe on any thread for different images; a null or failed input gives
// null / false, never a crash.

using ImageSurfacePtr = BitmapPtr;

// Pixel layouts CreateBitmapFromBits accepts (32 bits a pixel, 0xAARRGGBB).
enum class ImagePixelFormat {
    Argb32,   // straight alpha
    PArgb32,  // premultiplied alpha
};

// The encoders SaveImageToFile can use.
enum class ImageEncoder { None, Png, Jpeg };

// A new image of the same size, transparent outside the ellipse inscribed in
// it (smooth edge) and equal to the image inside; null for a null image.
ImageSurfacePtr CreateCircleImage(const CKitBitmap* image);
// A copy of the kit bitmap as an image; null for a null bitmap.
ImageSurfacePtr SouiBitmapToGdiplus(const BitmapPtr& bitmap);
// A copy of the image as a kit bitmap; null for a null image.
BitmapPtr GdiplusToSouiBitmap(const CKitBitmap* image);
// The first frame of PNG, JPEG, GIF or BMP bytes; null when they decode to nothing.
ImageSurfacePtr LoadImageFromMemory(const void* bytes, size_t length);
BitmapPtr LoadSouiBitmapFromMemory(const void* bytes, size_t length);
// An image from width x height pixels of the given layout (straight alpha is
// premultiplied here); null for null bits or an invalid size.
ImageSurfacePtr CreateBitmapFromBits(const void* bits, int width, int height, ImagePixelFormat format);
// A kit bitmap from width x height premultiplied pixels.
BitmapPtr CreateSouiBitmap(const void* bits, int width, int height);
// Writes the image with the encoder the path's extension names (".png",
// ".jpg", ".jpeg"); quality 0..100 is the JPEG quality. False for a null
// image, an unknown extension or a failed write.
bool SaveImageToFile(const CKitBitmap* image, const std::wstring& path, int quality);
bool SaveBitmapToFile(const BitmapPtr& bitmap, const std::wstring& path, int quality);
// The encoder of a MIME type ("image/png", "image/jpeg"; exact case); false
// and ImageEncoder::None for any other.
bool GetEncoderClsid(const std::wstring& mimeType, ImageEncoder* encoder);
// The MIME type of the path's extension: ".jpg" and ".jpeg" give
// "image/jpeg", any other ".ext" gives "image/ext" (case kept). False for a
// path without a dot, or when the type and its terminating zero do not fit
// into length characters.
bool GetMimeTypeByPath(const std::wstring& path, wchar_t* buffer, size_t length);

}  // namespace SOUI
