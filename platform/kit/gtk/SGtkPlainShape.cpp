/*
 * Builds the X shape of a translucent window from its picture. It takes one sample per GDK pixel
 * and keeps it when StaysOnPlainScreen accepts its alpha. Each row's kept samples are merged into
 * one-pixel-high rectangles, which cairo joins into a single region.
 */
#include "platform/kit/gtk/SGtkPlainShape.h"

#include <algorithm>
#include <vector>

#include <cairo.h>

namespace SOUI {

cairo_region_t* PlainScreenShape(cairo_surface_t* picture, int factor, const CRect* part) {
    const int f = std::max(1, factor);
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    std::vector<cairo_rectangle_int_t> runs;
    if (!data)
        return cairo_region_create();
    // The grid size rounds up: a 101-pixel-wide picture at factor 2 gives 51 columns.
    CRect area(0, 0, (width + f - 1) / f, (height + f - 1) / f);
    if (part)
        area = area & *part;
    const int columns = area.right;
    for (int y = area.top; y < area.bottom; ++y) {
        // The centre sample is clamped to the picture: row 50 at factor 2 would read device row
        // 101 of a 101-row picture, so it reads row 100.
        const int py = std::min(height - 1, y * f + f / 2);
        const auto* line = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(py) * stride);
        int start = -1;
        // x runs one past the last column, where the sample is never kept, so a run that reaches
        // the right edge is still closed.
        for (int x = area.left; x <= columns; ++x) {
            bool kept = false;
            if (x < columns) {
                const int px = std::min(width - 1, x * f + f / 2);
                kept = StaysOnPlainScreen(line[px] >> 24, false);
            }
            if (kept && start < 0)
                start = x;
            if (!kept && start >= 0) {
                runs.push_back({start, y, x - start, 1});
                start = -1;
            }
        }
    }
    return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

}  // namespace SOUI
