/*
 * Converts between kit bitmaps and image surfaces, decodes image bytes, builds bitmaps from raw
 * pixels and saves images as PNG or JPEG. Image surfaces and kit bitmaps are the same type, so
 * each conversion is a Clone and never shares pixels with its input. Saving runs in this order:
 * GetMimeTypeByPath maps the path's extension to a MIME type, GetEncoderClsid picks the encoder,
 * and then either CPngWriter or SaveJpeg writes the file. SaveJpeg un-premultiplies each pixel
 * into RGB scanlines, and libjpeg errors jump back to it through setjmp/longjmp.
 */
#include "ui/kit/ImageFunctions.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CPngWriter.h"
#include "platform/kit/render/EllipseCut.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// Reverses premultiplied alpha on a 0xAARRGGBB pixel by setting each colour channel to c*255/a,
// rounded to the nearest value. A fully transparent pixel becomes 0 whatever its colour, and an
// opaque pixel comes back unchanged. Example: a=128, c=64 gives (16320+64)/128 = 128.
uint32_t Unpremultiply(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    if (a == 0 || a == 255)
        return a == 0 ? 0 : pixel;
    // The cap at 255 handles a channel larger than its alpha: a=100, c=200 would give 510 and is
    // clamped to 255.
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | div((pixel >> 16) & 0xFF) << 16 | div((pixel >> 8) & 0xFF) << 8 | div(pixel & 0xFF);
}

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the call that started the work.
struct JpegError {
    // The manager must stay the first member, because OnJpegError casts the pointer libjpeg holds
    // to the manager back to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Returns to the setjmp in WriteJpeg with the value 1, which sends that call to its cleanup
// branch, so it returns false.
[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Writes the straight colour of each pixel as RGB (JPEG holds no alpha).
bool WriteJpeg(std::FILE* file, const CKitBitmap& image, int quality) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int stride = image.GetStride();
    const auto* data = reinterpret_cast<const unsigned char*>(image.GetBits());
    // Holds one RGB scanline of 3 bytes per pixel and is reused for every row.
    std::vector<JSAMPLE> row(size_t(width) * 3);
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    // setjmp returns 0 on the first pass. After a libjpeg error it returns 1, and the compressor
    // is destroyed before returning false.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // The quality is clamped to 0..100 before it reaches libjpeg.
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        // Rows are found by stride rather than width*4, because a row may be longer than its
        // pixels.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = Unpremultiply(pixels[x]);
            // The JSAMPLE casts keep the low byte of each shift, which gives red, green and blue
            // in turn.
            row[size_t(x) * 3] = JSAMPLE(px >> 16);
            row[size_t(x) * 3 + 1] = JSAMPLE(px >> 8);
            row[size_t(x) * 3 + 2] = JSAMPLE(px);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool SaveJpeg(const CKitBitmap& image, const std::string& utf8Path, int quality) {
    std::FILE* file = std::fopen(utf8Path.c_str(), "wbe");
    if (!file)
        return false;
    const bool written = WriteJpeg(file, image, quality);
    // The result of fclose is checked as well, because buffered bytes can still fail to write when
    // the file closes.
    const bool closed = std::fclose(file) == 0;
    // A file that failed to write or to close is removed, so no truncated image remains at the
    // path.
    if (!written || !closed)
        std::remove(utf8Path.c_str());
    return written && closed;
}

}  // namespace

ImageSurfacePtr CreateCircleImage(const CKitBitmap* image) { return CutToEllipse(image); }

ImageSurfacePtr SouiBitmapToGdiplus(const BitmapPtr& bitmap) { return bitmap ? bitmap->Clone() : nullptr; }

BitmapPtr GdiplusToSouiBitmap(const CKitBitmap* image) { return image ? image->Clone() : nullptr; }

ImageSurfacePtr LoadImageFromMemory(const void* bytes, size_t length) {
    if (!bytes || length == 0)
        return nullptr;
    // The decoded bitmap is cloned once more on its way out.
    return SouiBitmapToGdiplus(CImageDecoder::Decode(bytes, length));
}

BitmapPtr LoadSouiBitmapFromMemory(const void* bytes, size_t length) {
    ImageSurfacePtr image = LoadImageFromMemory(bytes, length);
    return image ? GdiplusToSouiBitmap(image.get()) : nullptr;
}

ImageSurfacePtr CreateBitmapFromBits(const void* bits, int width, int height, ImagePixelFormat format) {
    if (!bits)
        return nullptr;
    // Premultiplied bits are taken as they are. Any other format goes through the straight-alpha
    // constructor.
    if (format == ImagePixelFormat::PArgb32)
        return CKitBitmap::CreateFromBits(bits, width, height);
    return CKitBitmap::CreateFromStraightBits(bits, width, height);
}

BitmapPtr CreateSouiBitmap(const void* bits, int width, int height) {
    return CKitBitmap::CreateFromBits(bits, width, height);
}

bool SaveImageToFile(const CKitBitmap* image, const std::wstring& path, int quality) {
    if (!image)
        return false;
    // Room for 49 characters plus the terminator. A longer MIME type makes GetMimeTypeByPath fail.
    wchar_t mime[50] = {};
    if (!GetMimeTypeByPath(path, mime, 50))
        return false;
    ImageEncoder encoder = ImageEncoder::None;
    if (!GetEncoderClsid(mime, &encoder))
        return false;
    const std::string utf8Path = platform::WideToUtf8(path);
    // Anything that is not PNG is JPEG here, because GetEncoderClsid succeeds only for those two.
    if (encoder == ImageEncoder::Png)
        return CPngWriter::WriteFile(*image, utf8Path);
    return SaveJpeg(*image, utf8Path, quality);
}

bool SaveBitmapToFile(const BitmapPtr& bitmap, const std::wstring& path, int quality) {
    return SaveImageToFile(bitmap.get(), path, quality);
}

bool GetEncoderClsid(const std::wstring& mimeType, ImageEncoder* encoder) {
    ImageEncoder found = ImageEncoder::None;
    if (mimeType == L"image/png")
        found = ImageEncoder::Png;
    else if (mimeType == L"image/jpeg")
        found = ImageEncoder::Jpeg;
    // A null encoder pointer is allowed; only the return value reports the result.
    if (encoder)
        *encoder = found;
    return found != ImageEncoder::None;
}

bool GetMimeTypeByPath(const std::wstring& path, wchar_t* buffer, size_t length) {
    // The last dot anywhere in the path counts as the start of the extension.
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || !buffer)
        return false;
    const std::wstring ext = path.substr(dot);
    // "a.png" gives "image/png". "a.JPG" gives "image/JPG", which GetEncoderClsid then rejects
    // because it compares case-sensitively.
    const std::wstring mime = (ext == L".jpg" || ext == L".jpeg") ? L"image/jpeg" : L"image/" + ext.substr(1);
    // The type needs one extra character for its terminator. For example, "image/png" needs length
    // 10 or more.
    if (mime.size() + 1 > length)
        return false;
    std::copy(mime.begin(), mime.end(), buffer);
    buffer[mime.size()] = L'\0';
    return true;
}

}  // namespace SOUI
