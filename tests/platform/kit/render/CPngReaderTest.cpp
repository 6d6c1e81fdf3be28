/*
 * Checks CPngReader, a PNG decoder that accepts only some kinds of PNG and returns an empty
 * pointer for the rest, which CImageDecoder::Decode still decodes. WritePng builds test pictures
 * in memory with libpng, and CImageDecoder::DecodeWithFfmpeg decodes them as the reference;
 * CPngReader::Read and CImageDecoder::Decode must then match it pixel for pixel. Other tests cut,
 * damage and patch the encoded bytes to check refusals and CPngReader::ReadSize, which takes the
 * size from the header. The last test reads every PNG in the resources folder under
 * TVC_TEST_BIN_DIR.
 */
#include "platform/kit/render/CPngReader.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/win/ReadWholeFile.h"

namespace SOUI {
namespace {

// Size of every generated picture; the ReadSize checks expect exactly these values.
constexpr int kWidth = 9;
constexpr int kHeight = 7;

// A PNG written by libpng: kWidth x kHeight samples of `depth` bits, each sample a different
// value with every alpha from 0 to 255 represented.
struct PngKind {
    const char* name;
    // A libpng PNG_COLOR_TYPE_ value, which WritePng maps to a channel count.
    int colorType;
    // Bits per sample, 8 or 16 here; WritePng divides it by 8 for the byte size of a sample.
    int depth;
    bool interlaced;
    bool transparentColor;  // a tRNS chunk (a colour of the picture, or palette alphas)
    bool readHere;          // CPngReader reads it; else it is left to FFmpeg
};

// libpng write callback: the io pointer given to png_set_write_fn is the output string, and each
// block of encoded bytes is appended to it.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string WritePng(const PngKind& kind) {
    int channels = 0;
    switch (kind.colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        channels = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    // The default covers RGB with alpha, at four channels.
    default:
        channels = 4;
    }
    const int bytesPerSample = kind.depth / 8;
    // One byte run per sample, for example 9 × 7 × 4 × 1 = 252 bytes for 8-bit RGBA.
    std::vector<png_byte> pixels(size_t(kWidth) * kHeight * channels * bytesPerSample);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = png_byte((i * 37 + i / 5) & 0xFF);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] %= 16;
    if (kind.colorType == PNG_COLOR_TYPE_RGB && kind.transparentColor)
        for (int pixel : {4, 20, 40})  // the tRNS colour, three times
            for (int c = 0; c < 3; ++c)
                pixels[size_t(pixel) * 3 + c] = png_byte(10 + c);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors with a longjmp back to this point; the struct is freed and an empty
    // string returned, which the callers assert against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    png_byte paletteAlpha[12];
    // 16 entries, but only the first 12 get a tRNS alpha (i × 23, from 0 to 253), so indices 12 to
    // 15 stay opaque under the PNG rules.
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 16; ++i)
            palette[i] = {png_byte(i * 16), png_byte(255 - i * 7), png_byte(i * 3)};
        png_set_PLTE(png, info, palette, 16);
        for (int i = 0; i < 12; ++i)
            paletteAlpha[i] = png_byte(i * 23);
        if (kind.transparentColor)
            png_set_tRNS(png, info, paletteAlpha, 12, nullptr);
    }
    png_color_16 colour{};
    colour.red = 10;
    colour.green = 11;
    colour.blue = 12;
    if (kind.colorType == PNG_COLOR_TYPE_RGB && kind.transparentColor)
        png_set_tRNS(png, info, nullptr, 0, &colour);
    png_write_info(png, info);
    // Row pointers into the packed buffer; one row is kWidth × channels × bytesPerSample bytes.
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y)
        rows[y] = pixels.data() + size_t(y) * kWidth * channels * bytesPerSample;
    // png_write_image makes the Adam7 passes itself when the header asks for interlacing.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Both pictures of the same size and the same premultiplied pixels, every one.
void ExpectSamePixels(const CKitBitmap& actual, const CKitBitmap& expected) {
    // An ASSERT leaves this void helper early, so pictures of different sizes are never compared
    // pixel by pixel.
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
    int different = 0;
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
            if (actual.GetPixel(x, y) != expected.GetPixel(x, y) && ++different <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual.GetPixel(x, y)
                              << " instead of FFmpeg's " << expected.GetPixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST(CPngReaderTest, GivesFfmpegsPixelsOrLeavesTheFileToIt) {
    // readHere holds only for non-interlaced 8-bit RGBA and RGB, with or without a tRNS colour;
    // every other kind must be refused by Read yet still decoded by Decode.
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"RGB with a tRNS colour", PNG_COLOR_TYPE_RGB, 8, false, true, true},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false},
        {"RGBA 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
        {"RGB 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string png = WritePng(kind);
        ASSERT_FALSE(png.empty());
        BitmapPtr reference = CImageDecoder::DecodeWithFfmpeg(png.data(), png.size());
        ASSERT_TRUE(reference);
        BitmapPtr read = CPngReader::Read(png.data(), png.size());
        // A refused kind gives an empty pointer, not a partial picture.
        EXPECT_EQ(bool(read), kind.readHere);
        if (read)
            ExpectSamePixels(*read, *reference);
        // Decode must give FFmpeg's pixels whichever decoder takes the file.
        BitmapPtr decoded = CImageDecoder::Decode(png.data(), png.size());
        ASSERT_TRUE(decoded);
        ExpectSamePixels(*decoded, *reference);
    }
}

TEST(CPngReaderTest, CutOrDamagedFilesAreLeftToFfmpeg) {
    const std::string png = WritePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true});
    ASSERT_TRUE(CPngReader::Read(png.data(), png.size()));
    // Lengths: empty, shorter than the 8-byte signature, the signature alone, 33 = signature plus
    // the 25-byte IHDR chunk, half the file, and the file short of its last 13 bytes.
    for (size_t length : {size_t(0), size_t(7), size_t(8), size_t(33), png.size() / 2, png.size() - 13}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(CPngReader::Read(png.data(), length));
    }
    std::string damaged = png;
    damaged[damaged.size() / 2] ^= 0x5A;  // inside the compressed pixels: their checksum fails
    EXPECT_FALSE(CPngReader::Read(damaged.data(), damaged.size()));
    // A null pointer with a nonzero length is refused.
    EXPECT_FALSE(CPngReader::Read(nullptr, 100));
}

TEST(CPngReaderTest, PicturesOverTheBitmapLimitAreRefusedUnread) {
    std::string png = WritePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true});
    // The width in the header becomes 40000 (its checksum is not checked here).
    png[16] = 0;
    png[17] = 0;
    png[18] = char(40000 >> 8);
    png[19] = char(40000 & 0xFF);
    EXPECT_FALSE(CPngReader::Read(png.data(), png.size()));
}

// The size comes from the header alone, of any kind of PNG, and of a file damaged after it.
TEST(CPngReaderTest, TheSizeIsReadFromTheHeaderAlone) {
    const std::string rgba = WritePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, true});
    const std::string grey = WritePng({"grey 16 interlaced", PNG_COLOR_TYPE_GRAY, 16, true, false, false});
    std::string damaged = rgba;
    damaged[damaged.size() / 2] ^= 0x5A;
    // Only the low two bytes change, since the high two are already 0 for a width of 9.
    std::string huge = rgba;  // 40000 wide
    huge[18] = char(40000 >> 8);
    huge[19] = char(40000 & 0xFF);
    std::string notPng = rgba;
    notPng[1] = 'Q';
    std::string otherChunk = rgba;
    // Byte 12 is the first letter of the first chunk's type, so the first chunk is no longer IHDR.
    otherChunk[12] = 'X';
    const struct {
        const char* name;
        std::string bytes;
        std::optional<CSize> want;
    } rows[] = {
        {"RGBA", rgba, CSize(kWidth, kHeight)},
        {"a kind left to FFmpeg", grey, CSize(kWidth, kHeight)},
        {"damaged past the header", damaged, CSize(kWidth, kHeight)},
        {"just the header", rgba.substr(0, 24), CSize(kWidth, kHeight)},
        {"cut inside the header", rgba.substr(0, 23), std::nullopt},
        {"over the bitmap limit", huge, std::nullopt},
        {"not a PNG signature", notPng, std::nullopt},
        {"no header chunk first", otherChunk, std::nullopt},
        {"nothing", std::string(), std::nullopt},
    };
    // A header of 24 bytes ends just after the width and height (16 + 8), which is all ReadSize
    // needs, and 23 bytes cut the height short.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CPngReader::ReadSize(row.bytes.data(), row.bytes.size()), row.want);
    }
    // A null pointer gives no size even with a nonzero length.
    EXPECT_EQ(CPngReader::ReadSize(nullptr, 100), std::nullopt);
}

// Every PNG of the program's resource folder (the SVGs rasterised by the build) reads here, to
// exactly FFmpeg's pixels.
TEST(CPngReaderTest, EveryResourceImageReadsToFfmpegsPixels) {
    // The variable names the build output folder; if it is unset the test fails instead of being
    // skipped.
    const char* binDir = std::getenv("TVC_TEST_BIN_DIR");
    ASSERT_TRUE(binDir);
    const std::filesystem::path folder = std::filesystem::path(binDir) / "resources";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::string bytes;
        // The file is read whole, with CImageDecoder::kMaxFileBytes passed as the size bound.
        ASSERT_TRUE(ReadWholeFile(entry.path().string(), bytes, CImageDecoder::kMaxFileBytes));
        BitmapPtr reference = CImageDecoder::DecodeWithFfmpeg(bytes.data(), bytes.size());
        ASSERT_TRUE(reference);
        BitmapPtr read = CPngReader::Read(bytes.data(), bytes.size());
        // Unlike some generated kinds, every resource PNG must be accepted by CPngReader itself.
        ASSERT_TRUE(read);
        ExpectSamePixels(*read, *reference);
        ++count;
    }
    // More than 100 files must be found, so an empty or wrong folder fails instead of passing with
    // no checks.
    EXPECT_GT(count, 100);
}

}  // namespace
}  // namespace SOUI
