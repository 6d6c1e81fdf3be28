#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CRect.h"

// Image files made by the tests themselves, byte by byte or with an encoder.
namespace kit_render_test {

// One GIF frame over the whole canvas: palette indexes row by row.
struct GifFrame {
    std::vector<uint8_t> indexes;
    int delay = 0;              // hundredths of a second, as stored
    int transparentIndex = -1;  // -1: none
};

// A GIF89a of width x height with a 4-colour global palette (0xRRGGBB each).
std::string MakeGif(int width, int height, const uint32_t (&palette)[4], const std::vector<GifFrame>& frames);
// A 24-bit bottom-up BMP of 0xRRGGBB pixels, row by row from the top.
std::string MakeBmp(int width, int height, const std::vector<uint32_t>& rgb);
// A 32-bit BMP (BI_RGB) of 0xAARRGGBB pixels, row by row from the top.
std::string MakeBmp32(int width, int height, const std::vector<uint32_t>& argb);
// A JPEG of one colour (0xRRGGBB), encoded by FFmpeg.
std::string MakeJpeg(int width, int height, uint32_t rgb);
// A PNG of the bitmap through CPngWriter.
std::string MakePng(const SOUI::CKitBitmap& bitmap);

// Channels of a premultiplied pixel.
inline int A(uint32_t px) { return int(px >> 24); }
inline int R(uint32_t px) { return int((px >> 16) & 0xFF); }
inline int G(uint32_t px) { return int((px >> 8) & 0xFF); }
inline int B(uint32_t px) { return int(px & 0xFF); }

// The smallest rectangle holding every pixel of alpha at least minAlpha
// inside area (the whole bitmap when area is empty); empty when there is none.
SOUI::CRect InkBox(const SOUI::CKitBitmap& bitmap, SOUI::CRect area = {}, int minAlpha = 1);
// How many pixels inside area have alpha at least minAlpha.
int InkCount(const SOUI::CKitBitmap& bitmap, SOUI::CRect area = {}, int minAlpha = 1);

}  // namespace kit_render_test
