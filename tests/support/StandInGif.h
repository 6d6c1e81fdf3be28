#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small GIF files for tests, written here so that no test depends on a
// picture on disk. Each frame covers a rectangle of the logical screen with
// indices into one global palette of up to 128 colours (0xRRGGBB).
struct StandInGifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width x height, row by row
    int delay = 0;                 // hundredths of a second
    int disposal = 0;              // 0 none, 1 keep, 2 restore background, 3 restore previous
    int transparentIndex = -1;     // -1: none
};

// An animated GIF (a NETSCAPE loop block when there is more than one frame).
std::string MakeStandInGif(int width, int height, const std::vector<uint32_t>& palette,
                           const std::vector<StandInGifFrame>& frames);

// A frame of one colour index over the whole w x h screen.
StandInGifFrame SolidGifFrame(int width, int height, uint8_t index, int delay);
