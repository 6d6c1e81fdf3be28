// The shape of a translucent picture on a screen without a compositor: its half-opaque pixels.
#include "platform/kit/gtk/SGtkPlainShape.h"

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

namespace SOUI {
namespace {

// A 4x2 picture of the alphas (premultiplied black), its rows top first.
cairo_surface_t* Picture(const std::vector<uint32_t>& alphas) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    // The surface is flushed before its pixels are written directly and marked dirty afterwards,
    // so cairo sees the change.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (size_t i = 0; i < alphas.size(); ++i)
        reinterpret_cast<uint32_t*>(data + (i / 4) * stride)[i % 4] = alphas[i] << 24;
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The region as rows of '#' (in it) and '.' (not), one line per row of `height`.
std::string Drawn(cairo_region_t* region, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out += cairo_region_contains_point(region, x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(SGtkPlainShapeTest, KeepsTheHalfOpaquePixels) {
    const struct {
        const char* name;
        std::vector<uint32_t> alphas;
        int factor;
        const char* shape;
    } rows[] = {
        {"opaque and clear", {0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0}, 1, "##..\n.##.\n"},
        {"the half-way alpha stays, just under it goes", {0x80, 0x7F, 0x01, 0xFF, 0, 0, 0, 0}, 1, "#..#\n....\n"},
        {"twice the device pixels: the centre of each two by two judges", {0, 0, 0, 0, 0, 0xFF, 0, 0x40}, 2, "#.\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cairo_surface_t* picture = Picture(r.alphas);
        cairo_region_t* shape = PlainScreenShape(picture, r.factor);
        // The shape is in logical pixels, so factor 2 turns the 4 by 2 picture into 2 by 1. In the
        // third row, logical (0, 0) is '#' from device pixel (1, 1) at 0xFF, and logical (1, 0) is
        // '.' from (3, 1) at 0x40.
        EXPECT_EQ(Drawn(shape, 4 / r.factor, 2 / r.factor), r.shape);
        cairo_region_destroy(shape);
        cairo_surface_destroy(picture);
    }
}

TEST(SGtkPlainShapeTest, APartIsShapedAloneAndAClearPictureHasNoShape) {
    cairo_surface_t* picture = Picture({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const CRect part(1, 1, 3, 5);
    // Only the part, clipped to the 4 by 2 picture, is shaped: rows 1 and up, columns 1 and 2.
    // That gives "....\n.##.\n", even though every pixel is opaque.
    cairo_region_t* shape = PlainScreenShape(picture, 1, &part);
    EXPECT_EQ(Drawn(shape, 4, 2), "....\n.##.\n");
    cairo_region_destroy(shape);
    cairo_surface_destroy(picture);
    // The only non-zero pixel is 0x7F, just under half, so the shape is empty.
    picture = Picture({0, 0, 0, 0, 0x7F, 0, 0, 0});
    shape = PlainScreenShape(picture, 1);
    EXPECT_TRUE(cairo_region_is_empty(shape));
    cairo_region_destroy(shape);
    cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace SOUI
