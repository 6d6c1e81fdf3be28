#include "platform/kit/render/CPngReader.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace SOUI {

namespace {

struct MemorySource {
    const png_byte* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t wanted) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (source->size - source->pos < wanted)
        png_error(png, "cut short");
    std::memcpy(out, source->data + source->pos, wanted);
    source->pos += wanted;
}

// libpng reports errors by longjmp back to the reading function's setjmp; nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The functions below hold only plain data between their setjmp and a longjmp out of libpng,
// which skips no destructor.

// Reads the header and sets the transforms that give straight BGRA; false for a kind this reader
// leaves to FFmpeg or a damaged header.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, width, height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE)
        return false;
    if (colorType == PNG_COLOR_TYPE_RGB) {
        // A tRNS colour makes its pixels transparent, as FFmpeg's decoder does.
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else if (colorType != PNG_COLOR_TYPE_RGB_ALPHA) {
        return false;
    }
    if (*width == 0 || *height == 0 || *width > png_uint_32(CKitBitmap::kMaxSide) ||
        *height > png_uint_32(CKitBitmap::kMaxSide) || int64_t(*width) * *height > CKitBitmap::kMaxPixels)
        return false;
    png_set_bgr(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(*width) * 4;
}

bool ReadPixels(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The rest of the file after the pixels (its end chunk, trailing bytes) is not read, as
    // FFmpeg's decoder does not need it either.
    png_read_image(png, rows);
    return true;
}

}  // namespace

BitmapPtr CPngReader::Read(const void* data, size_t size) {
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return nullptr;
    ReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!read.png)
        return nullptr;
    read.info = png_create_info_struct(read.png);
    if (!read.info)
        return nullptr;
    MemorySource source{static_cast<const png_byte*>(data), size, 0};
    png_set_read_fn(read.png, &source, ReadFromMemory);
    png_uint_32 width = 0, height = 0;
    if (!ReadHeader(read.png, read.info, &width, &height))
        return nullptr;
    const size_t stride = size_t(width) * 4;
    std::vector<png_byte> pixels(stride * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + stride * y;
    if (!ReadPixels(read.png, rows.data()))
        return nullptr;
    return CKitBitmap::CreateFromStraightBits(pixels.data(), int(width), int(height), int(stride));
}

std::optional<CSize> CPngReader::ReadSize(const void* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the first chunk: its length (13), "IHDR", the width and the height.
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto bigEndian = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    const uint32_t width = bigEndian(16), height = bigEndian(20);
    if (width == 0 || height == 0 || width > uint32_t(CKitBitmap::kMaxSide) ||
        height > uint32_t(CKitBitmap::kMaxSide) || int64_t(width) * height > CKitBitmap::kMaxPixels)
        return std::nullopt;
    return CSize(int(width), int(height));
}

}  // namespace SOUI
