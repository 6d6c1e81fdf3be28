#include "tests/support/StandInGif.h"

#include <algorithm>

namespace {

void Put16(std::string& out, int v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

// Image data with a minimum code size of 7: every code is 8 bits wide as long
// as the decoder's table is cleared before it grows past 255 entries, so each
// pixel is one byte after a clear code every 100 pixels.
void PutImageData(std::string& out, const std::vector<uint8_t>& indices) {
    constexpr uint8_t kClear = 128, kEnd = 129;
    std::string codes;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 100 == 0)
            codes.push_back(char(kClear));
        codes.push_back(char(indices[i] & 0x7F));
    }
    codes.push_back(char(kEnd));
    out.push_back(char(7));
    for (size_t pos = 0; pos < codes.size(); pos += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - pos);
        out.push_back(char(n));
        out.append(codes, pos, n);
    }
    out.push_back(char(0));
}

}  // namespace

std::string MakeStandInGif(int width, int height, const std::vector<uint32_t>& palette,
                           const std::vector<StandInGifFrame>& frames) {
    std::string out = "GIF89a";
    Put16(out, width);
    Put16(out, height);
    out.push_back(char(0xF6));  // global table of 128 entries, 7 bits of colour resolution
    out.push_back(char(0));     // background index
    out.push_back(char(0));
    for (int i = 0; i < 128; ++i) {
        const uint32_t c = i < int(palette.size()) ? palette[i] : 0;
        out.push_back(char((c >> 16) & 0xFF));
        out.push_back(char((c >> 8) & 0xFF));
        out.push_back(char(c & 0xFF));
    }
    if (frames.size() > 1) {
        out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Put16(out, 0);
        out.push_back(char(0));
    }
    for (const StandInGifFrame& f : frames) {
        out += "\x21\xF9\x04";
        out.push_back(char((f.disposal & 7) << 2 | (f.transparentIndex >= 0 ? 1 : 0)));
        Put16(out, f.delay);
        out.push_back(char(f.transparentIndex >= 0 ? f.transparentIndex : 0));
        out.push_back(char(0));
        out.push_back(char(0x2C));
        Put16(out, f.left);
        Put16(out, f.top);
        Put16(out, f.width);
        Put16(out, f.height);
        out.push_back(char(0));
        PutImageData(out, f.indices);
    }
    out.push_back(char(0x3B));
    return out;
}

StandInGifFrame SolidGifFrame(int width, int height, uint8_t index, int delay) {
    StandInGifFrame f;
    f.width = width;
    f.height = height;
    f.indices.assign(size_t(width) * height, index);
    f.delay = delay;
    return f;
}
