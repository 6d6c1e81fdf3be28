#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

// One frame of a decoded image: its pixels and how long it shows, in hundredths
// of a second exactly as the file stores it (0 when the file gives none).
struct CImageFrame {
    BitmapPtr bitmap;
    int delay = 0;
};

// Decodes PNG, JPEG, GIF (every frame, with its delay) and BMP from bytes or
// files into premultiplied kit bitmaps, through FFmpeg's image decoders (the
// common PNGs through libpng, to the same pixels: CPngReader). The format is told
// by the first bytes, never by the file name.
//
// Safe on any thread; no state is shared between calls. Bytes that are no image
// of these formats, are cut short or are damaged give an empty result (null
// bitmap, no frames), never a crash; so do pictures over CKitBitmap's size limit.
class CImageDecoder {
public:
    enum class Format { Unknown, Png, Jpeg, Gif, Bmp };

    // The format the bytes start like; Unknown for anything else.
    static Format Sniff(const void* data, size_t size);

    // The first frame; null when nothing could be decoded.
    static BitmapPtr Decode(const void* data, size_t size);
    static BitmapPtr DecodeFile(const std::string& utf8Path);
    static BitmapPtr DecodeFile(const std::wstring& path);
    // The first frame as FFmpeg decodes it, PNGs included (what Decode gives).
    static BitmapPtr DecodeWithFfmpeg(const void* data, size_t size);

    // Every frame in order, each the full picture as it shows at that point
    // (earlier frames composed under it as the GIF asks). A still image gives one
    // frame with delay 0. A GIF damaged after some good frames gives those frames;
    // so does one whose frames together exceed kMaxAnimationPixels.
    static std::vector<CImageFrame> DecodeFrames(const void* data, size_t size);
    static std::vector<CImageFrame> DecodeFramesFile(const std::string& utf8Path);
    static std::vector<CImageFrame> DecodeFramesFile(const std::wstring& path);

    // All frames of one animation together hold at most this many pixels
    // (256 MiB of bitmaps); frames beyond are dropped.
    static constexpr int64_t kMaxAnimationPixels = int64_t(1) << 26;
    // Files larger than this are refused unread (bytes).
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;
};

}  // namespace SOUI
