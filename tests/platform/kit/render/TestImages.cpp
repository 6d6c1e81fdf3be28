/*
 * Builds image files in memory for decoder tests and measures ink in rendered bitmaps. GIF and BMP
 * bytes are written field by field with the little-endian helpers Put16 and Put32. GIF pixel data
 * goes through LzwLiterals, which makes a valid LZW stream without compressing. JPEG goes through
 * FFmpeg's MJPEG encoder and PNG through CPngWriter. InkBox and InkCount share Area, so an empty
 * area means the whole bitmap and any other area is cut to the bitmap.
 */
#include "TestImages.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "platform/kit/render/CPngWriter.h"

namespace kit_render_test {

namespace {

// Low byte first; for example, 300 gives bytes 0x2C, 0x01.
void Put16(std::string& out, int value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// Low half first, giving four little-endian bytes.
void Put32(std::string& out, uint32_t value) {
    Put16(out, int(value & 0xFFFF));
    Put16(out, int(value >> 16));
}

// LZW data that a decoder reads back as the given 2-bit indexes: a clear code
// before every two literal codes keeps the code width at 3 bits, so no
// compression is needed to make a valid stream.
std::string LzwLiterals(const std::vector<uint8_t>& indexes) {
    constexpr int kClear = 4, kEnd = 5, kWidth = 3;
    std::vector<int> codes;
    // For indexes {1, 2, 3} the codes are 4, 1, 2, 4, 3, 5.
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(kClear);
        codes.push_back(indexes[i] & 3);
    }
    codes.push_back(kEnd);
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed lowest bit first, and a byte is emitted once 8 bits are pending. For
    // example, codes 4, 1, 2 give 4 + 1·8 + 2·64 = 140 over 9 bits, so byte 140 goes out and one
    // zero bit stays pending.
    for (int code : codes) {
        bits |= uint32_t(code) << count;
        count += kWidth;
        while (count >= 8) {
            bytes += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    // Flushes the last partial byte, whose high bits are zero.
    if (count > 0)
        bytes += char(bits & 0xFF);
    std::string blocks;
    // GIF data goes in sub-blocks of up to 255 bytes, each led by its length. A zero-length block
    // then ends the data.
    for (size_t pos = 0; pos < bytes.size(); pos += 255) {
        const size_t n = std::min<size_t>(255, bytes.size() - pos);
        blocks += char(n);
        blocks += bytes.substr(pos, n);
    }
    blocks += '\0';
    return blocks;
}

}  // namespace

// Writes the header, the logical screen and the palette in R, G, B order. Each frame then gets a
// graphic control extension and an image descriptor covering the whole canvas, and 0x3B ends the
// file. Indexes are encoded as given.
std::string MakeGif(int width, int height, const uint32_t (&palette)[4], const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    Put16(out, width);
    Put16(out, height);
    out += char(0x91);  // global table of 4 entries, colour resolution 2 bits
    out += char(0);     // background index
    out += char(0);     // aspect
    for (uint32_t rgb : palette) {
        out += char((rgb >> 16) & 0xFF);
        out += char((rgb >> 8) & 0xFF);
        out += char(rgb & 0xFF);
    }
    for (const GifFrame& frame : frames) {
        // Graphic control extension introducer, label and block size 4.
        out += "\x21\xF9\x04";
        out += char(frame.transparentIndex >= 0 ? 0x05 : 0x04);  // disposal 1 (keep), transparency flag
        Put16(out, frame.delay);
        // Transparent index, written as 0 when the transparency flag is off.
        out += char(frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
        out += '\0';
        // Image descriptor placed at (0, 0).
        out += '\x2C';
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, width);
        Put16(out, height);
        out += '\0';    // no local table, not interlaced
        out += '\x02';  // minimum code size
        out += LzwLiterals(frame.indexes);
    }
    out += '\x3B';
    return out;
}

namespace {

// A bottom-up BMP of the given bits per pixel (24: B, G, R; 32: B, G, R, A).
std::string MakeBmpOfDepth(int width, int height, const std::vector<uint32_t>& pixels, int bits) {
    const int bytesPerPixel = bits / 8;
    // Rows are padded to a multiple of 4 bytes. For example, width 3 at 24 bits is 9 bytes, padded
    // to 12.
    const int rowBytes = (width * bytesPerPixel + 3) / 4 * 4;
    const uint32_t pixelBytes = uint32_t(rowBytes) * height;
    std::string out = "BM";
    // File size: 14-byte file header, 40-byte info header and the pixels.
    Put32(out, 14 + 40 + pixelBytes);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));  // positive: bottom-up
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // Rows go last to first because the positive height means bottom-up. Pixel bytes go lowest
    // first, so 0xRRGGBB becomes B, G, R, and 32 bits add A as the fourth byte.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t px = pixels[size_t(y) * width + x];
            for (int i = 0; i < bytesPerPixel; ++i)
                row += char((px >> (8 * i)) & 0xFF);
        }
        row.resize(size_t(rowBytes), '\0');
        out += row;
    }
    return out;
}

}  // namespace

std::string MakeBmp(int width, int height, const std::vector<uint32_t>& rgb) {
    return MakeBmpOfDepth(width, height, rgb, 24);
}

std::string MakeBmp32(int width, int height, const std::vector<uint32_t>& argb) {
    return MakeBmpOfDepth(width, height, argb, 32);
}

std::string MakeJpeg(int width, int height, uint32_t rgb) {
    struct CodecFree {
        void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    };
    struct FrameFree {
        void operator()(AVFrame* f) const { av_frame_free(&f); }
    };
    struct PacketFree {
        void operator()(AVPacket* p) const { av_packet_free(&p); }
    };
    // Every failure returns an empty string, so callers can test for it.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return {};
    std::unique_ptr<AVCodecContext, CodecFree> context(avcodec_alloc_context3(codec));
    context->width = width;
    context->height = height;
    // Full-range 4:4:4 has no chroma subsampling, so all three planes are width x height and
    // filled alike.
    context->pix_fmt = AV_PIX_FMT_YUVJ444P;
    context->time_base = {1, 25};
    // A fixed quantiser set from global_quality, which the frame's quality repeats.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return {};
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUVJ444P;
    frame->quality = context->global_quality;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    // Full-range BT.601, as JPEG stores colour.
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const auto clamp = [](double v) { return uint8_t(std::min(255.0, std::max(0.0, v + 0.5))); };
    const uint8_t Y = clamp(0.299 * r + 0.587 * g + 0.114 * b);
    const uint8_t U = clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
    const uint8_t V = clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
    // Each plane is addressed through its own linesize, since rows may be padded.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame->data[0][y * frame->linesize[0] + x] = Y;
            frame->data[1][y * frame->linesize[1] + x] = U;
            frame->data[2][y * frame->linesize[2] + x] = V;
        }
    }
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (avcodec_send_frame(context.get(), frame.get()) < 0)
        return {};
    // Sending null flushes the encoder so the packet can be received.
    avcodec_send_frame(context.get(), nullptr);
    if (avcodec_receive_packet(context.get(), packet.get()) < 0)
        return {};
    // Copies the bytes out before the unique_ptr frees the packet.
    return std::string(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
}

std::string MakePng(const SOUI::CKitBitmap& bitmap) {
    const std::vector<uint8_t> bytes = SOUI::CPngWriter::Encode(bitmap);
    return std::string(bytes.begin(), bytes.end());
}

namespace {

SOUI::CRect Area(const SOUI::CKitBitmap& bitmap, SOUI::CRect area) {
    const SOUI::CRect full(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    // An empty area means the whole bitmap. Otherwise the intersection drops any part outside it.
    return area.IsRectEmpty() ? full : (area & full);
}

}  // namespace

SOUI::CRect InkBox(const SOUI::CKitBitmap& bitmap, SOUI::CRect area, int minAlpha) {
    // Starts empty and is united with a one-pixel rect for each pixel that qualifies.
    SOUI::CRect box;
    const SOUI::CRect a = Area(bitmap, area);
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            if (A(bitmap.GetPixel(x, y)) >= minAlpha)
                box = box | SOUI::CRect(x, y, x + 1, y + 1);
    return box;
}

int InkCount(const SOUI::CKitBitmap& bitmap, SOUI::CRect area, int minAlpha) {
    int count = 0;
    const SOUI::CRect a = Area(bitmap, area);
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            count += A(bitmap.GetPixel(x, y)) >= minAlpha;
    return count;
}

}  // namespace kit_render_test
